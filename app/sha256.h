// SHA-256 of a byte stream fed in pieces: the package is hashed as it is written, so the check
// needs no second pass over the file. OpenSSL's EVP interface on Linux, CNG (BCrypt) on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

class Sha256 {
 public:
  using Digest = std::array<unsigned char, 32>;

  Sha256();
  ~Sha256();

  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  // False when the platform gave no hashing context; Update then does nothing and Final gives a
  // digest of zeros, which matches no expected value a service would send.
  bool Valid() const;

  void Update(const void* data, size_t size);
  // The digest of everything fed since construction or the last Reset; starts over afterwards.
  Digest Final();
  // Drops what was fed so far.
  void Reset();

  // Lower-case hexadecimal, 64 digits.
  static std::string ToHex(const Digest& digest);

 private:
  struct State;
  std::unique_ptr<State> m_state;
};
