/*
 * Open reads the whole file into memory, checks the end record and walks the central directory
 * into a list of entries. Read then goes back into the same bytes for one entry: it checks the
 * local header against the directory record, copies or inflates the data, and verifies the CRC-32.
 * Every failure stores a message through Fail, which Error() returns. Read uses m_bytes and the
 * offsets that Open recorded, so it relies on a successful Open.
 */
#include "zip_view.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace {

// Zip fields are little-endian: bytes 0x50 0x4B at `at` give 0x4B50. There is no bounds check;
// callers check the range first.
std::uint32_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace

// Returning false lets callers write `return Fail(...)`; the new message replaces any earlier one.
bool ZipView::Fail(std::string message) {
  m_error = std::move(message);
  return false;
}

bool ZipView::Open(const std::string& path) {
  // Cleared first so that a failed reopen leaves no stale entries behind.
  m_entries.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot open " + path);
  m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

  // The skin has no archive comment, so the end record is the last 22 bytes.
  if (m_bytes.size() < 22) return Fail("too short for a zip archive");
  const std::size_t end = m_bytes.size() - 22;
  if (Get32(m_bytes, end) != 0x06054b50)
    return Fail("no end-of-central-directory record at the end");
  const std::uint32_t count = Get16(m_bytes, end + 10);
  const std::uint32_t dirSize = Get32(m_bytes, end + 12);
  const std::uint32_t dirOffset = Get32(m_bytes, end + 16);
  // The entries on this disk must equal the total, which rules out split archives. The directory
  // must also end where the end record starts: a 1000-byte file has end 978, so a 300-byte
  // directory must start at 678.
  if (Get16(m_bytes, end + 8) != count || static_cast<std::size_t>(dirOffset) + dirSize != end)
    return Fail("end record does not describe the directory in front of it");

  std::size_t at = dirOffset;
  for (std::uint32_t i = 0; i < count; ++i) {
    // 46 is the fixed part of a central record and is checked before any field is read.
    if (at + 46 > end || Get32(m_bytes, at) != 0x02014b50)
      return Fail("bad central directory record " + std::to_string(i));
    ZipEntryInfo e;
    e.method = static_cast<std::uint16_t>(Get16(m_bytes, at + 10));
    e.crc = Get32(m_bytes, at + 16);
    e.compressedSize = Get32(m_bytes, at + 20);
    e.size = Get32(m_bytes, at + 24);
    const std::uint32_t nameLen = Get16(m_bytes, at + 28);
    const std::uint32_t extraLen = Get16(m_bytes, at + 30);
    const std::uint32_t commentLen = Get16(m_bytes, at + 32);
    e.localOffset = Get32(m_bytes, at + 42);
    // Only the name is bounds-checked here; overlong extra or comment lengths are caught by the
    // next record's check or by the final size check.
    if (at + 46 + nameLen > end) return Fail("name runs past the directory");
    e.name.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(at + 46),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameLen));
    m_entries.push_back(std::move(e));
    at += 46 + nameLen + extraLen + commentLen;
  }
  if (at != end) return Fail("directory size does not match its records");
  return true;
}

// A linear scan; when names repeat, the first entry wins.
const ZipEntryInfo* ZipView::Find(const std::string& name) const {
  for (const ZipEntryInfo& e : m_entries)
    if (e.name == name) return &e;
  return nullptr;
}

bool ZipView::Read(const ZipEntryInfo& entry, std::vector<std::uint8_t>& out) {
  const std::size_t at = entry.localOffset;
  // 30 is the fixed size of a local header.
  if (at + 30 > m_bytes.size() || Get32(m_bytes, at) != 0x04034b50)
    return Fail(entry.name + ": no local header at its offset");
  const std::uint32_t nameLen = Get16(m_bytes, at + 26);
  const std::uint32_t extraLen = Get16(m_bytes, at + 28);
  // Flag bit 3 means the real sizes follow the data, so the header values compared below would not
  // be meaningful.
  if ((Get16(m_bytes, at + 6) & 0x8) != 0)
    return Fail(entry.name + ": sizes deferred to a data descriptor");
  if (Get16(m_bytes, at + 8) != entry.method || Get32(m_bytes, at + 14) != entry.crc ||
      Get32(m_bytes, at + 18) != entry.compressedSize || Get32(m_bytes, at + 22) != entry.size)
    return Fail(entry.name + ": local header disagrees with the directory");
  const std::string localName(m_bytes.begin() + static_cast<std::ptrdiff_t>(at + 30),
                              m_bytes.begin() + static_cast<std::ptrdiff_t>(at + 30 + nameLen));
  if (localName != entry.name) return Fail(entry.name + ": local header names " + localName);
  // The local extra field can differ in length from the central one, so the data offset uses the
  // local lengths.
  const std::size_t data = at + 30 + nameLen + extraLen;
  if (data + entry.compressedSize > m_bytes.size())
    return Fail(entry.name + ": data runs past the archive");
  const std::uint8_t* packed = m_bytes.data() + data;

  // On any later failure, `out` keeps whatever was written so far.
  out.assign(entry.size, 0);
  if (entry.method == 0) {
    if (entry.compressedSize != entry.size)
      return Fail(entry.name + ": stored entry with differing sizes");
    std::copy(packed, packed + entry.size, out.begin());
  } else if (entry.method == 8) {
    z_stream z{};
    // Negative window bits select raw deflate, which has no zlib header, as zip stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail("inflateInit2 failed");
    z.next_in = const_cast<Bytef*>(packed);
    z.avail_in = entry.compressedSize;
    z.next_out = out.data();
    z.avail_out = entry.size;
    const int rc = inflate(&z, Z_FINISH);
    // The data must end its stream, produce exactly the recorded size and use up all input;
    // trailing bytes count as failure.
    const bool whole = rc == Z_STREAM_END && z.total_out == entry.size && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return Fail(entry.name + ": does not inflate to its recorded size");
  } else {
    return Fail(entry.name + ": unexpected method " + std::to_string(entry.method));
  }
  // crc32(0, nullptr, 0) gives zlib's starting value for a fresh checksum.
  const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), out.data(), entry.size));
  if (crc != entry.crc) return Fail(entry.name + ": checksum mismatch");
  return true;
}
