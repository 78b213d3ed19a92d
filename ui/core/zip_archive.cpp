#include "ui/core/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Lattice {

namespace {

constexpr uint32_t kLocalHeaderSig = 0x04034b50;
constexpr uint32_t kCentralHeaderSig = 0x02014b50;
constexpr uint32_t kEndOfDirSig = 0x06054b50;
constexpr size_t kLocalHeaderSize = 30;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kEndOfDirSize = 22;
constexpr size_t kMaxCommentSize = 0xFFFF;
constexpr size_t kEncryptionHeaderSize = 12;
constexpr size_t kMaxFindableName = 255;
// Deflate cannot expand one input byte into more than 1032 output bytes (a 258-byte match per two
// bits); the slack covers block headers of tiny streams.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;

constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;

inline uint16_t Rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t Rd64(const uint8_t* p) {
  return static_cast<uint64_t>(Rd32(p)) | (static_cast<uint64_t>(Rd32(p + 4)) << 32);
}

// True when [offset, offset + length) lies inside a block of size bytes (no overflow).
inline bool Fits(uint64_t offset, uint64_t length, uint64_t size) {
  return length <= size && offset <= size - length;
}

inline uint8_t AsciiLower(uint8_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// Traditional PKWARE stream cipher.
class PkCipher {
 public:
  explicit PkCipher(const std::string& password) {
    for (unsigned char c : password) Update(c);
  }
  uint8_t Decrypt(uint8_t c) {
    const uint32_t temp = (m_keys[2] & 0xFFFF) | 2;
    const uint8_t plain = c ^ static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
    Update(plain);
    return plain;
  }
  void Decrypt(const uint8_t* in, uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = Decrypt(in[i]);
  }

 private:
  void Update(uint8_t c) {
    m_keys[0] = Crc(m_keys[0], c);
    m_keys[1] = (m_keys[1] + (m_keys[0] & 0xFF)) * 134775813u + 1;
    m_keys[2] = Crc(m_keys[2], static_cast<uint8_t>(m_keys[1] >> 24));
  }
  static uint32_t Crc(uint32_t crc, uint8_t c) {
    static const z_crc_t* table = get_crc_table();
    return table[(crc ^ c) & 0xFF] ^ (crc >> 8);
  }
  uint32_t m_keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

uint32_t Crc32(const uint8_t* p, size_t n) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (n > 0) {
    const uInt chunk = static_cast<uInt>(std::min<size_t>(n, UINT_MAX));
    crc = crc32(crc, p, chunk);
    p += chunk;
    n -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

// Ends an inflate stream on every path.
struct InflateGuard {
  z_stream* stream;
  ~InflateGuard() { inflateEnd(stream); }
};

}  // namespace

std::unique_ptr<CZipArchive> CZipArchive::Open(const void* data, size_t size,
                                               const char* password) {
  if (data == nullptr) return nullptr;
  std::unique_ptr<CZipArchive> zip(new CZipArchive());
  zip->m_data = static_cast<const uint8_t*>(data);
  zip->m_size = size;
  if (password != nullptr) zip->m_password = password;
  if (!zip->Parse()) return nullptr;
  return zip;
}

std::unique_ptr<CZipArchive> CZipArchive::Open(std::vector<uint8_t>&& bytes,
                                               const char* password) {
  std::unique_ptr<CZipArchive> zip(new CZipArchive());
  zip->m_owned = std::move(bytes);
  zip->m_data = zip->m_owned.data();
  zip->m_size = zip->m_owned.size();
  if (password != nullptr) zip->m_password = password;
  if (!zip->Parse()) return nullptr;
  return zip;
}

CZipArchive::~CZipArchive() = default;

bool CZipArchive::Parse() {
  if (m_size < kEndOfDirSize) return false;
  // The end record is the last thing in the archive, followed only by its comment.
  size_t eocd = m_size - kEndOfDirSize;
  const size_t lowest = m_size > kEndOfDirSize + kMaxCommentSize
                            ? m_size - kEndOfDirSize - kMaxCommentSize
                            : 0;
  for (;; --eocd) {
    if (Rd32(m_data + eocd) == kEndOfDirSig &&
        Fits(eocd + kEndOfDirSize, Rd16(m_data + eocd + 20), m_size)) {
      break;
    }
    if (eocd == lowest) return false;
  }
  const uint8_t* end = m_data + eocd;
  const uint16_t thisDisk = Rd16(end + 4);
  const uint16_t dirDisk = Rd16(end + 6);
  const uint16_t totalEntries = Rd16(end + 10);
  const uint32_t dirSize = Rd32(end + 12);
  const uint32_t dirOffset = Rd32(end + 16);
  if (thisDisk != 0 || dirDisk != 0) return false;
  // Bytes in front of the archive (a self-extracting stub) shift every stored offset.
  if (uint64_t(dirOffset) + dirSize > eocd) return false;
  const uint64_t base = eocd - (uint64_t(dirOffset) + dirSize);
  const uint64_t dirStart = base + dirOffset;
  const uint64_t dirEnd = dirStart + dirSize;
  // Each header is at least 46 bytes, so the count cannot make us reserve beyond the block.
  if (uint64_t(totalEntries) * kCentralHeaderSize > dirSize) return false;
  m_entries.reserve(totalEntries);

  uint64_t pos = dirStart;
  for (int i = 0; i < totalEntries; ++i) {
    if (!Fits(pos, kCentralHeaderSize, dirEnd)) return false;
    const uint8_t* h = m_data + pos;
    if (Rd32(h) != kCentralHeaderSig) return false;
    const uint16_t nameLength = Rd16(h + 28);
    const uint16_t extraLength = Rd16(h + 30);
    const uint16_t commentLength = Rd16(h + 32);
    const uint64_t recordLength = kCentralHeaderSize + uint64_t(nameLength) + extraLength +
                                  commentLength;
    if (!Fits(pos, recordLength, dirEnd)) return false;

    Entry e{};
    e.flags = Rd16(h + 8);
    e.method = Rd16(h + 10);
    e.modTime = Rd16(h + 12);
    e.crc = Rd32(h + 16);
    e.compressedSize = Rd32(h + 20);
    e.uncompressedSize = Rd32(h + 24);
    uint64_t localOffset = Rd32(h + 42);
    e.nameOffset = pos + kCentralHeaderSize;
    e.nameLength = nameLength;

    // 64-bit sizes live in extra field 1, in this order, for each 32-bit field that is all ones.
    const uint8_t* extra = h + kCentralHeaderSize + nameLength;
    for (size_t x = 0; x + 4 <= extraLength;) {
      const uint16_t id = Rd16(extra + x);
      const uint16_t len = Rd16(extra + x + 2);
      if (x + 4 + len > extraLength) break;
      if (id == 0x0001) {
        const uint8_t* f = extra + x + 4;
        size_t left = len;
        auto take = [&](uint64_t& field) {
          if (field == 0xFFFFFFFFu && left >= 8) {
            field = Rd64(f);
            f += 8;
            left -= 8;
          }
        };
        take(e.uncompressedSize);
        take(e.compressedSize);
        take(localOffset);
        break;
      }
      x += 4 + len;
    }

    // The entry's data must sit inside the block and in front of the directory.
    const uint64_t local = base + std::min<uint64_t>(localOffset, m_size);
    bool usable = localOffset < m_size && Fits(local, kLocalHeaderSize, dirStart) &&
                  Rd32(m_data + local) == kLocalHeaderSig;
    if (usable) {
      const uint64_t dataOffset =
          local + kLocalHeaderSize + Rd16(m_data + local + 26) + Rd16(m_data + local + 28);
      usable = Fits(dataOffset, e.compressedSize, dirStart);
      e.dataOffset = dataOffset;
    }
    if (usable && (e.flags & kFlagStrongEncryption)) usable = false;
    if (usable) {
      const uint64_t header = (e.flags & kFlagEncrypted) ? kEncryptionHeaderSize : 0;
      if (e.compressedSize < header) {
        usable = false;
      } else if (e.method == kMethodStored) {
        usable = e.uncompressedSize == e.compressedSize - header;
      } else {
        usable = e.uncompressedSize <= (e.compressedSize - header) * kMaxInflateRatio +
                                           kInflateSlack;
      }
    }
    e.usable = usable;
    m_entries.push_back(e);
    pos += recordLength;
  }
  return true;
}

std::string CZipArchive::GetEntryName(int index) const {
  if (index < 0 || index >= GetEntryCount()) return std::string();
  const Entry& e = m_entries[index];
  return std::string(reinterpret_cast<const char*>(m_data + e.nameOffset), e.nameLength);
}

int CZipArchive::FindEntry(const char* name, size_t* uncompressedSize) const {
  if (name == nullptr) return -1;
  const size_t length = strlen(name);
  if (length > kMaxFindableName) return -1;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries[i];
    if (!e.usable || e.nameLength != length) continue;
    const uint8_t* stored = m_data + e.nameOffset;
    size_t k = 0;
    while (k < length && AsciiLower(stored[k]) == AsciiLower(static_cast<uint8_t>(name[k]))) ++k;
    if (k != length) continue;
    if (uncompressedSize != nullptr) {
      if (e.uncompressedSize > SIZE_MAX) return -1;
      *uncompressedSize = static_cast<size_t>(e.uncompressedSize);
    }
    return static_cast<int>(i);
  }
  return -1;
}

bool CZipArchive::ReadEntry(int index, void* buffer, size_t size) const {
  if (index < 0 || index >= GetEntryCount() || (buffer == nullptr && size != 0)) return false;
  const Entry& e = m_entries[index];
  if (!e.usable) return false;
  const uint8_t* data = m_data + e.dataOffset;
  uint64_t length = e.compressedSize;
  const size_t outSize = static_cast<size_t>(std::min<uint64_t>(size, e.uncompressedSize));
  auto* out = static_cast<uint8_t*>(buffer);

  std::unique_ptr<PkCipher> cipher;
  if (e.flags & kFlagEncrypted) {
    if (m_password.empty()) return false;
    cipher = std::make_unique<PkCipher>(m_password);
    uint8_t header[kEncryptionHeaderSize];
    cipher->Decrypt(data, header, kEncryptionHeaderSize);
    // The last header byte repeats the high byte of the CRC, or of the time when the CRC
    // follows the data.
    const uint8_t check = (e.flags & kFlagDataDescriptor) ? static_cast<uint8_t>(e.modTime >> 8)
                                                          : static_cast<uint8_t>(e.crc >> 24);
    if (header[kEncryptionHeaderSize - 1] != check) return false;
    data += kEncryptionHeaderSize;
    length -= kEncryptionHeaderSize;
  }

  bool ok = false;
  if (e.method == kMethodStored) {
    if (cipher) {
      cipher->Decrypt(data, out, outSize);
      ok = true;
    } else {
      ok = ReadStored(e, data, length, out, outSize);
    }
  } else if (e.method == kMethodDeflated) {
    ok = ReadDeflated(e, data, length, out, outSize, cipher.get());
  }
  if (!ok) return false;
  // A whole entry is checked against its CRC; a partial read has nothing to check against.
  if (outSize == e.uncompressedSize) return Crc32(out, outSize) == e.crc;
  return true;
}

bool CZipArchive::ReadStored(const Entry&, const uint8_t* data, uint64_t length, uint8_t* out,
                             size_t outSize) const {
  if (outSize > length) return false;
  if (outSize != 0) memcpy(out, data, outSize);
  return true;
}

bool CZipArchive::ReadDeflated(const Entry& e, const uint8_t* data, uint64_t length,
                               uint8_t* out, size_t outSize, void* cipherState) const {
  if (length == 0) return outSize == 0;  // an empty entry may carry no stream at all
  auto* cipher = static_cast<PkCipher*>(cipherState);
  z_stream zs{};
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  InflateGuard guard{&zs};

  // Encrypted input is decrypted a chunk at a time; plain input is read in place.
  std::vector<uint8_t> plain(cipher ? std::min<uint64_t>(length, 64 * 1024) : 0);
  uint64_t consumed = 0;
  // Gives inflate the next chunk of the entry's data; false when the data is used up.
  auto refill = [&]() {
    if (consumed == length) return false;
    const uint64_t chunk = std::min<uint64_t>(length - consumed, cipher ? plain.size() : UINT_MAX);
    if (cipher) {
      cipher->Decrypt(data + consumed, plain.data(), static_cast<size_t>(chunk));
      zs.next_in = plain.data();
    } else {
      zs.next_in = const_cast<Bytef*>(data + consumed);
    }
    zs.avail_in = static_cast<uInt>(chunk);
    consumed += chunk;
    return true;
  };

  size_t produced = 0;
  while (produced < outSize) {
    if (zs.avail_in == 0 && !refill()) return false;  // data ended before the entry did
    const size_t room = std::min<size_t>(outSize - produced, UINT_MAX);
    zs.next_out = out + produced;
    zs.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&zs, Z_NO_FLUSH);
    produced += room - zs.avail_out;
    if (rc == Z_STREAM_END) return produced == outSize;
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0)) return false;
  }
  if (outSize != e.uncompressedSize) return true;  // a partial read stops where the buffer does

  // The declared size is the bound: a stream that would inflate past it fails the entry, and
  // what it would add goes no further than one byte of scratch.
  uint8_t beyond = 0;
  for (;;) {
    if (zs.avail_in == 0 && !refill()) return false;
    zs.next_out = &beyond;
    zs.avail_out = 1;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    if (zs.avail_out == 0) return false;
    if (rc == Z_STREAM_END) return true;
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && zs.avail_in == 0)) return false;
  }
}

}  // namespace Lattice
