/*
 * Computes SHA-256 through a private State with one branch per platform: a reusable CNG hash
 * object on Windows, an OpenSSL EVP context elsewhere. Each public method checks Valid first, so a
 * State whose setup failed makes Update and Reset do nothing and Final return an all-zero digest.
 * Both branches start the hash over after Final, so one hasher can produce several digests in
 * turn.
 */
#include "app/sha256.h"

#ifdef _WIN32
#include "port/win32.h"
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

#ifdef _WIN32

// One algorithm provider and one reusable hash object per hasher.
struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;

  State() {
    // When the provider cannot be opened, hash stays null as well, so Valid is false and the
    // destructor has nothing to close.
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_HASH_REUSABLE_FLAG) < 0) {
      algorithm = nullptr;
      return;
    }
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, BCRYPT_HASH_REUSABLE_FLAG) < 0) hash = nullptr;
  }
  ~State() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
  bool Valid() const { return hash != nullptr; }
  void Update(const void* data, size_t size) {
    // BCryptHashData takes a 32-bit length.
    auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
      // Each piece is at most 0x40000000 bytes, which fits a ULONG; 3 GiB, for example, goes in as
      // three such pieces.
      const ULONG piece = size > 0x40000000u ? 0x40000000u : static_cast<ULONG>(size);
      BCryptHashData(hash, const_cast<PUCHAR>(bytes), piece, 0);
      bytes += piece;
      size -= piece;
    }
  }
  // A reusable hash object starts over by itself once finished.
  bool Final(Digest& digest) { return BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) >= 0; }
  void Reset() {
    // A reusable CNG hash is cleared by finishing it into a digest that is then thrown away.
    Digest discard{};
    Final(discard);
  }
};

#else

struct Sha256::State {
  // EVP_MD_CTX_new may return null; the constructor then skips initialisation and Valid stays
  // false.
  EVP_MD_CTX* context = EVP_MD_CTX_new();

  State() {
    if (context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) {
      EVP_MD_CTX_free(context);
      context = nullptr;
    }
  }
  ~State() { EVP_MD_CTX_free(context); }
  bool Valid() const { return context != nullptr; }
  void Update(const void* data, size_t size) { EVP_DigestUpdate(context, data, size); }
  bool Final(Digest& digest) {
    unsigned int length = 0;
    const bool ok = EVP_DigestFinal_ex(context, digest.data(), &length) == 1 && length == digest.size();
    // The context is re-initialised after every finish, whether it failed or not, so it behaves
    // like the Windows branch, where finishing starts the hash over.
    Reset();
    return ok;
  }
  void Reset() { EVP_DigestInit_ex(context, EVP_sha256(), nullptr); }
};

#endif

Sha256::Sha256() : m_state(std::make_unique<State>()) {}

Sha256::~Sha256() = default;

bool Sha256::Valid() const { return m_state->Valid(); }

void Sha256::Update(const void* data, size_t size) {
  if (Valid() && size > 0) m_state->Update(data, size);
}

Sha256::Digest Sha256::Final() {
  Digest digest{};
  if (Valid() && !m_state->Final(digest)) digest.fill(0);
  return digest;
}

void Sha256::Reset() {
  if (Valid()) m_state->Reset();
}

std::string Sha256::ToHex(const Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (unsigned char byte : digest) {
    // The high nibble comes first: byte 0xA7 gives "a7".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}
