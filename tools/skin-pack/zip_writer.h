// Writes a PKZIP archive in memory: entries keep the order in which they are added, each stored or
// deflated as asked. No encryption, no ZIP64 (a skin is far below the 4 GiB limits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skinpack {

class ZipWriter {
 public:
  enum class Method : std::uint16_t { Stored = 0, Deflated = 8 };

  // Every entry gets this DOS time stamp, so the archive is the same on every build.
  ZipWriter(int year, int month, int day);

  // A folder entry: its name ends in "/", no data, stored.
  bool AddFolder(const std::string& name);
  bool AddFile(const std::string& name, const std::vector<std::uint8_t>& data, Method method);

  // Appends the central directory and the end record; the writer takes no more entries.
  bool Finish();

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  const std::string& Error() const { return m_error; }

 private:
  struct CentralRecord {
    std::string name;
    std::uint16_t method;
    std::uint32_t crc;
    std::uint32_t compressedSize;
    std::uint32_t size;
    std::uint32_t localOffset;
    std::uint32_t externalAttributes;
  };

  bool AddEntry(const std::string& name, const std::vector<std::uint8_t>& payload,
                std::uint16_t method, std::uint32_t crc, std::uint32_t size,
                std::uint32_t externalAttributes);
  bool Fail(std::string message);

  std::vector<std::uint8_t> m_bytes;
  std::vector<CentralRecord> m_central;
  std::uint16_t m_dosTime;
  std::uint16_t m_dosDate;
  bool m_finished = false;
  std::string m_error;
};

}  // namespace skinpack
