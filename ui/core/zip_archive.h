// Reader for PKZIP archives held in memory: stored and deflated entries, traditional PKWARE
// decryption. A memory archive is read in place; the caller keeps the block alive while it is open.
//
// Every offset and size from the archive is checked against the block when the archive is opened;
// an entry whose numbers do not fit (data outside the block or overlapping the directory, a stored
// size that differs from its data, a declared size beyond what deflate can produce from its data)
// is never found, so nobody allocates for a size the archive cannot back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lattice {

class CZipArchive {
 public:
  // Opens an archive over a memory block without copying it. Null when the block is not a
  // readable archive. password may be null or empty (no password).
  static std::unique_ptr<CZipArchive> Open(const void* data, size_t size, const char* password);
  // Opens an archive over bytes the archive keeps (a file read whole).
  static std::unique_ptr<CZipArchive> Open(std::vector<uint8_t>&& bytes, const char* password);

  CZipArchive(const CZipArchive&) = delete;
  CZipArchive& operator=(const CZipArchive&) = delete;
  ~CZipArchive();

  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  // Stored name of entry i (UTF-8 or the archive's code page, as stored); empty when out of range.
  std::string GetEntryName(int index) const;

  // Index of the first entry, in directory order, whose stored name equals name ignoring the case
  // of ASCII letters; -1 when none. Names of 256 bytes or more are never found.
  int FindEntry(const char* name, size_t* uncompressedSize) const;

  // Unpacks entry index into buffer. Writes min(size, uncompressed size) bytes and succeeds when
  // all of them were produced (a buffer smaller than the entry counts as a full read). A whole
  // entry must also match its CRC. Fails for encrypted entries without the right password.
  bool ReadEntry(int index, void* buffer, size_t size) const;

 private:
  struct Entry {
    uint64_t nameOffset;  // into the block
    uint16_t nameLength;
    uint16_t method;
    uint16_t flags;
    uint16_t modTime;
    uint32_t crc;
    uint64_t compressedSize;
    uint64_t uncompressedSize;
    uint64_t dataOffset;  // first byte after the local header
    bool usable;          // numbers consistent with the block
  };

  CZipArchive() = default;
  bool Parse();
  bool ReadStored(const Entry& e, const uint8_t* data, uint64_t length, uint8_t* out,
                  size_t outSize) const;
  bool ReadDeflated(const Entry& e, const uint8_t* data, uint64_t length, uint8_t* out,
                    size_t outSize, void* cipher) const;

  std::vector<uint8_t> m_owned;
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  std::string m_password;
  std::vector<Entry> m_entries;
};

// The archive handle kept by the process-wide skin settings.
typedef CZipArchive* HZIP;

}  // namespace Lattice
