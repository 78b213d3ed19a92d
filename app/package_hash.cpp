/*
 * Turns the announced hexadecimal text into a digest, two digits per byte, with the high digit
 * first.
 */
#include "app/package_hash.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

PackageHash PackageHash::FromText(const std::string& text) {
  PackageHash hash(State::Malformed);
  // Any other length, or a non-hexadecimal character in any position, gives Malformed; for
  // example, "0A" becomes byte 10.
  if (text.size() != hash.m_digest.size() * 2) return hash;
  for (size_t i = 0; i < hash.m_digest.size(); ++i) {
    const int high = HexValue(text[2 * i]);
    const int low = HexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return PackageHash(State::Malformed);
    hash.m_digest[i] = static_cast<unsigned char>(high << 4 | low);
  }
  hash.m_state = State::Valid;
  return hash;
}
