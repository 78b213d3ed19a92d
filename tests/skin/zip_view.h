// A read-only view of a zip archive for checking the built skin: walks the central directory,
// cross-checks each local header and returns entry bytes (inflated and checksum-verified).
// Deliberately independent of the installer's own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipEntryInfo {
  std::string name;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
  std::uint32_t localOffset = 0;
};

class ZipView {
 public:
  // False with a reason in Error() when the file is not a well-formed archive.
  bool Open(const std::string& path);

  const std::vector<ZipEntryInfo>& Entries() const { return m_entries; }
  const ZipEntryInfo* Find(const std::string& name) const;

  // The entry's bytes; false when the local header disagrees with the directory, the data does
  // not inflate to the recorded size, or the checksum differs.
  bool Read(const ZipEntryInfo& entry, std::vector<std::uint8_t>& out);

  const std::string& Error() const { return m_error; }

 private:
  bool Fail(std::string message);

  std::vector<std::uint8_t> m_bytes;
  std::vector<ZipEntryInfo> m_entries;
  std::string m_error;
};
