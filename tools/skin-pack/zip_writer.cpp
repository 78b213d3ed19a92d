/*
 * Builds a zip archive in one growing byte buffer. AddFolder and AddFile check the name and work
 * out the CRC-32 and uncompressed size; for deflated files they also compress the data. AddEntry
 * then appends a local header, the name and the payload, and keeps a CentralRecord with that
 * header's offset. Finish writes one central directory header per record, in the order entries
 * were added, then the end record, and sets m_finished so any later add or second Finish fails.
 * Each failure returns false with its reason in m_error; bytes already appended stay in the
 * buffer.
 */
#include "zip_writer.h"

#include "little_endian.h"

#include <zlib.h>

#include <limits>

namespace skinpack {

namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// Written as both "version needed" and "made by"; the zero high byte of "made by" names MS-DOS, so
// readers take the external attributes as DOS attribute bits.
constexpr std::uint16_t kVersionStored = 10;    // 1.0: stored entries and folders
constexpr std::uint16_t kVersionDeflated = 20;  // 2.0: deflate
// General purpose bit 11 marks the name as UTF-8; IsAscii sets it only for names holding a byte of
// 0x80 or above.
constexpr std::uint16_t kFlagUtf8Names = 0x0800;
// DOS attribute bits: directory for folder entries, archive for file entries.
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kDosArchive = 0x20;

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Raw deflate (no zlib header), as zip method 8 stores it.
bool Deflate(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
  z_stream z{};
  // Negative window bits give raw deflate with no zlib header or trailer; level 9 and memory level
  // 9.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  // deflateBound sizes the buffer so the whole input can finish in one Z_FINISH call; any result
  // other than Z_STREAM_END counts as failure.
  out.resize(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  const uLong produced = z.total_out;
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return false;
  // Shrinks the buffer from the bound to the bytes actually produced.
  out.resize(produced);
  return true;
}

}  // namespace

// The DOS date keeps the year offset from 1980 in bits 9-15, the month in bits 5-8 and the day in
// bits 0-4. Time 0 is midnight, so only the date comes from the caller.
ZipWriter::ZipWriter(int year, int month, int day)
    : m_dosTime(0),
      m_dosDate(static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day)) {}

bool ZipWriter::Fail(std::string message) {
  m_error = std::move(message);
  return false;
}

bool ZipWriter::AddFolder(const std::string& name) {
  if (name.empty() || name.back() != '/') return Fail("folder name must end in '/': " + name);
  return AddEntry(name, {}, static_cast<std::uint16_t>(Method::Stored), 0, 0, kDosDirectory);
}

bool ZipWriter::AddFile(const std::string& name, const std::vector<std::uint8_t>& data,
                        Method method) {
  // A name ending in '/' would be read as a folder, so file names must not end in one.
  if (name.empty() || name.back() == '/') return Fail("bad file entry name: " + name);
  if (data.size() > std::numeric_limits<std::uint32_t>::max())
    return Fail("entry too large: " + name);
  // CRC and size always describe the uncompressed data, whichever method stores it.
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  const auto size = static_cast<std::uint32_t>(data.size());
  if (method == Method::Stored)
    return AddEntry(name, data, static_cast<std::uint16_t>(method), crc, size, kDosArchive);
  std::vector<std::uint8_t> packed;
  if (!Deflate(data, packed)) return Fail("deflate failed: " + name);
  return AddEntry(name, packed, static_cast<std::uint16_t>(method), crc, size, kDosArchive);
}

bool ZipWriter::AddEntry(const std::string& name, const std::vector<std::uint8_t>& payload,
                         std::uint16_t method, std::uint32_t crc, std::uint32_t size,
                         std::uint32_t externalAttributes) {
  if (m_finished) return Fail("archive already finished");
  if (name.size() > 0xffff) return Fail("entry name too long");
  // 30 is the fixed local header length; the check keeps this entry's end, and so the next local
  // offset, within 32 bits.
  if (m_bytes.size() + 30 + name.size() + payload.size() >
      std::numeric_limits<std::uint32_t>::max())
    return Fail("archive too large");

  CentralRecord rec{name,
                    method,
                    crc,
                    static_cast<std::uint32_t>(payload.size()),
                    size,
                    static_cast<std::uint32_t>(m_bytes.size()),
                    externalAttributes};
  const std::uint16_t version = method == 8 ? kVersionDeflated : kVersionStored;
  const std::uint16_t flags = IsAscii(name) ? 0 : kFlagUtf8Names;

  // Local header fields in PKZIP order: signature, version, flags, method, time, date, CRC,
  // compressed size, uncompressed size, name length, extra length.
  Put32(m_bytes, kLocalSignature);
  Put16(m_bytes, version);
  Put16(m_bytes, flags);
  Put16(m_bytes, method);
  Put16(m_bytes, m_dosTime);
  Put16(m_bytes, m_dosDate);
  Put32(m_bytes, crc);
  Put32(m_bytes, rec.compressedSize);
  Put32(m_bytes, size);
  Put16(m_bytes, static_cast<std::uint32_t>(name.size()));
  Put16(m_bytes, 0);  // no extra field
  m_bytes.insert(m_bytes.end(), name.begin(), name.end());
  m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
  m_central.push_back(std::move(rec));
  return true;
}

bool ZipWriter::Finish() {
  if (m_finished) return Fail("archive already finished");
  // The end record counts entries in 16 bits.
  if (m_central.size() > 0xffff) return Fail("too many entries");
  // The directory starts right after the last payload; this offset goes into the end record.
  const auto directoryOffset = static_cast<std::uint32_t>(m_bytes.size());
  for (const CentralRecord& rec : m_central) {
    const std::uint16_t version = rec.method == 8 ? kVersionDeflated : kVersionStored;
    Put32(m_bytes, kCentralSignature);
    Put16(m_bytes, version);  // made by: MS-DOS attribute semantics
    Put16(m_bytes, version);
    Put16(m_bytes, IsAscii(rec.name) ? 0 : kFlagUtf8Names);
    Put16(m_bytes, rec.method);
    Put16(m_bytes, m_dosTime);
    Put16(m_bytes, m_dosDate);
    Put32(m_bytes, rec.crc);
    Put32(m_bytes, rec.compressedSize);
    Put32(m_bytes, rec.size);
    Put16(m_bytes, static_cast<std::uint32_t>(rec.name.size()));
    Put16(m_bytes, 0);  // extra
    Put16(m_bytes, 0);  // comment
    Put16(m_bytes, 0);  // disk
    Put16(m_bytes, 0);  // internal attributes
    Put32(m_bytes, rec.externalAttributes);
    Put32(m_bytes, rec.localOffset);
    m_bytes.insert(m_bytes.end(), rec.name.begin(), rec.name.end());
  }
  // Checked after the directory is appended, because the directory size is taken from the buffer
  // end.
  if (m_bytes.size() > std::numeric_limits<std::uint32_t>::max()) return Fail("archive too large");
  const auto directorySize = static_cast<std::uint32_t>(m_bytes.size()) - directoryOffset;
  // End record: two zero disk numbers, the entry count twice (this disk and total), directory
  // size, directory offset, then no comment.
  Put32(m_bytes, kEndSignature);
  Put16(m_bytes, 0);
  Put16(m_bytes, 0);
  Put16(m_bytes, static_cast<std::uint32_t>(m_central.size()));
  Put16(m_bytes, static_cast<std::uint32_t>(m_central.size()));
  Put32(m_bytes, directorySize);
  Put32(m_bytes, directoryOffset);
  Put16(m_bytes, 0);  // comment length
  m_finished = true;
  return true;
}

}  // namespace skinpack
