/*
 * Scales an int by a fraction using a 64-bit product, so the multiply itself cannot overflow; a
 * zero denominator or a result outside int gives -1.
 */
#include <climits>
#include <cstdint>

#include "port/win32.h"

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator) {
  if (nDenominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
  const int64_t den = nDenominator;
  // Rounds half away from zero, as the platform's does.
  const bool negative = (product < 0) != (den < 0);
  const int64_t magnitude = (product < 0 ? -product : product);
  const int64_t divisor = den < 0 ? -den : den;
  // Adding half the divisor before dividing rounds the magnitude, and the sign is put back
  // afterwards: MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4, and MulDiv(-7, 1, 2) gives -4.
  const int64_t quotient = (magnitude + divisor / 2) / divisor;
  const int64_t result = negative ? -quotient : quotient;
  if (result > INT_MAX || result < INT_MIN) return -1;
  return static_cast<int>(result);
}
