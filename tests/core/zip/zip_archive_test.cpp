/*
 * Checks CZipArchive, an in-memory zip reader, against archives built at run time by the zip tool
 * and by Python's zipfile, and against damaged copies of them. ZipArchiveTest writes a fixed set
 * of files into a temporary folder, Make runs a shell command there and returns the archive's
 * bytes, and Read looks an entry up with FindEntry and extracts it with ReadEntry. HostileZipTest
 * truncates or patches a good archive and counts readable entries with ReadAll. The expectation is
 * that bad headers either stop Open or make reads fail without reading past the block. A last test
 * replays fuzzer inputs kept in the source tree.
 */
#include "ui/core/zip_archive.h"

#include <cstring>
#include <map>

#include "zip_fixture.h"

namespace fs = std::filesystem;
using Lattice::CZipArchive;
using namespace zip_test;

namespace {

// A function-local static built once and shared by every test. It mixes markup, a large text,
// pseudo-random bytes that deflate poorly, and an empty file, so archives hold deflated, barely
// compressible and zero-length entries, plus one name with folder separators.
const std::map<std::string, std::string>& Files() {
  static const std::map<std::string, std::string> files = {
      {"MainFrame.xml", "<?xml version=\"1.0\"?><Window size=\"600,400\"></Window>"},
      {"Lang/English/MainFrame.lng", "<Language><Text id=\"1\" text=\"Install\"/></Language>"},
      {"big.xml", BigText(300000)},
      {"noise.png", Noise(20000, 7)},
      {"empty.txt", ""},
  };
  return files;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp writes the files under src/, so archive commands run from there store relative names.
    for (const auto& [name, bytes] : Files()) WriteBytes(dir_.path() / "src" / name, bytes);
  }
  // Runs a command in the source folder and returns the archive it made.
  std::vector<uint8_t> Make(const std::string& cmd, const std::string& out) {
    // The output path is written as ../name, so the archive lands in the test folder beside src/
    // and is not swept into itself. The tool's output is discarded.
    const std::string full = "cd '" + (dir_.path() / "src").string() + "' && (" + cmd +
                             ") >/dev/null 2>&1";
    // EXPECT rather than ASSERT, because the function returns a value. A failed command shows up
    // as an empty or stale file that the caller checks.
    EXPECT_EQ(Shell(full), 0) << full;
    return ReadBytes(dir_.path() / out);
  }
  // Failures come back as "<missing>" or "<unreadable>", so EXPECT_EQ prints a readable mismatch
  // instead of aborting the loop.
  static std::string Read(const CZipArchive& zip, const char* name) {
    size_t size = 0;
    const int i = zip.FindEntry(name, &size);
    if (i < 0) return "<missing>";
    std::string out(size, '\0');
    if (!zip.ReadEntry(i, out.data(), out.size())) return "<unreadable>";
    return out;
  }
  testsupport::TempDir dir_{"zip"};
};

// Every producer's archive gives back every file byte for byte.
TEST_F(ZipArchiveTest, ReadsArchivesOfEveryProducer) {
  // The script takes 's' for stored or anything else for deflated, then the output name, and adds
  // every file under the current folder by its relative path.
  const std::string py =
      "python3 -c \"import zipfile,os,sys\n"
      "m=zipfile.ZIP_STORED if sys.argv[1]=='s' else zipfile.ZIP_DEFLATED\n"
      "with zipfile.ZipFile(sys.argv[2],'w',m) as z:\n"
      "  [z.write(os.path.join(r,f),os.path.relpath(os.path.join(r,f))) for r,_,fs in os.walk('.') for f in fs]\" ";
  const struct {
    const char* label;
    std::string cmd;
    const char* out;
    const char* password;
  } cases[] = {
      {"zip deflate", "zip -r -9 ../a.zip .", "a.zip", nullptr},
      {"zip stored", "zip -r -0 ../b.zip .", "b.zip", nullptr},
      {"zip -P", "zip -r -P s3cret ../c.zip .", "c.zip", "s3cret"},
      {"zip -P stored", "zip -r -0 -P s3cret ../d.zip .", "d.zip", "s3cret"},
      {"python deflate", py + "d ../e.zip", "e.zip", nullptr},
      {"python stored", py + "s ../f.zip", "f.zip", nullptr},
      {"self-extractor stub", "zip -r ../g.zip . && cd .. && (printf 'MZstub%.0s' $(seq 100); cat g.zip) > g2.zip && zip -A g2.zip", "g2.zip", nullptr},
  };
  // The cases cover deflated and stored archives, encrypted ones with the matching password, both
  // producers, and an archive behind 100 six-byte stub copies (600 bytes) whose offsets zip -A
  // adjusts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto bytes = Make(c.cmd, c.out);
    ASSERT_FALSE(bytes.empty());
    // A null password is passed for unencrypted archives.
    auto zip = CZipArchive::Open(bytes.data(), bytes.size(), c.password);
    ASSERT_TRUE(zip);
    for (const auto& [name, content] : Files()) EXPECT_EQ(Read(*zip, name.c_str()), content) << name;
  }
}

TEST_F(ZipArchiveTest, FindIgnoresAsciiCaseOnly) {
  const auto bytes = Make("zip -r ../a.zip .", "a.zip");
  auto zip = CZipArchive::Open(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(zip);
  size_t size = 0;
  // Names match regardless of ASCII case, and the size returned is the entry's uncompressed
  // length.
  EXPECT_GE(zip->FindEntry("mainframe.XML", &size), 0);
  EXPECT_EQ(size, Files().at("MainFrame.xml").size());
  EXPECT_GE(zip->FindEntry("LANG/english/mainframe.lng", nullptr), 0);
  // Separators are the caller's business: the reader compares names as stored.
  EXPECT_EQ(zip->FindEntry("Lang\\English\\MainFrame.lng", nullptr), -1);
  // A prefix of a stored name does not match, and an empty name matches nothing.
  EXPECT_EQ(zip->FindEntry("MainFrame.xm", nullptr), -1);
  EXPECT_EQ(zip->FindEntry("", nullptr), -1);
}

TEST_F(ZipArchiveTest, NonAsciiNamesAndOverlongNames) {
  const std::string longName(255, 'n');
  const std::string tooLong(256, 'n');
  WriteBytes(dir_.path() / "u" / "\xe7\x9a\xae\xe8\x82\xa4.xml", "skin");  // UTF-8 name
  WriteBytes(dir_.path() / "u" / longName, "long");
  // The folder (200) plus '/' plus the file (55) makes a 256-character stored name, one more than
  // the 255 that is still found on the line before.
  WriteBytes(dir_.path() / "u" / (tooLong.substr(0, 200)) / tooLong.substr(0, 55), "tooLong");
  ASSERT_EQ(Shell("cd '" + (dir_.path() / "u").string() + "' && zip -r ../u.zip . >/dev/null"), 0);
  const auto bytes = ReadBytes(dir_.path() / "u.zip");
  auto zip = CZipArchive::Open(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(zip);
  EXPECT_EQ(Read(*zip, "\xe7\x9a\xae\xe8\x82\xa4.xml"), "skin");
  EXPECT_EQ(Read(*zip, longName.c_str()), "long");
  EXPECT_EQ(zip->FindEntry((tooLong.substr(0, 200) + "/" + tooLong.substr(0, 55)).c_str(), nullptr), -1);
}

TEST_F(ZipArchiveTest, WrongOrMissingPasswordFails) {
  const auto bytes = Make("zip -r -P s3cret ../c.zip .", "c.zip");
  // Open still succeeds and big.xml is still listed for null, empty and wrong passwords, because
  // only entry data is encrypted. Reading that data is what must fail.
  for (const char* pwd : {static_cast<const char*>(nullptr), "", "wrong"}) {
    SCOPED_TRACE(pwd ? pwd : "(null)");
    auto zip = CZipArchive::Open(bytes.data(), bytes.size(), pwd);
    ASSERT_TRUE(zip);
    size_t size = 0;
    const int i = zip->FindEntry("big.xml", &size);
    ASSERT_GE(i, 0);
    std::string out(size, '\0');
    EXPECT_FALSE(zip->ReadEntry(i, out.data(), out.size()));
  }
}

TEST_F(ZipArchiveTest, SmallBufferIsAFullReadLargerBufferGetsOnlyTheEntry) {
  const auto bytes = Make("zip -r ../a.zip .", "a.zip");
  auto zip = CZipArchive::Open(bytes.data(), bytes.size(), nullptr);
  ASSERT_TRUE(zip);
  size_t size = 0;
  const int i = zip->FindEntry("big.xml", &size);
  ASSERT_GE(i, 0);
  // A buffer smaller than the entry is filled with its first 1000 bytes, and the read still
  // reports success.
  std::string part(1000, '\0');
  ASSERT_TRUE(zip->ReadEntry(i, part.data(), part.size()));
  EXPECT_EQ(part, Files().at("big.xml").substr(0, 1000));
  // With one extra byte of room, ReadEntry writes exactly size bytes and leaves the trailing '#'
  // untouched.
  std::string more(size + 1, '#');
  ASSERT_TRUE(zip->ReadEntry(i, more.data(), more.size()));
  EXPECT_EQ(more.back(), '#');
}

// Corrupt archives: a copy of exactly the archive's size, so a read past it is caught by the
// address sanitizer, and each case must neither crash nor claim sizes the block cannot back.
class HostileZipTest : public ZipArchiveTest {
 protected:
  void SetUp() override {
    ZipArchiveTest::SetUp();
    // Only three files, at -9, make the good archive that every hostile case starts from. The size
    // check guards against an empty result before the patching.
    good_ = Make("zip -r -9 ../a.zip MainFrame.xml big.xml noise.png", "a.zip");
    ASSERT_GT(good_.size(), 100u);
  }
  // Reads every entry the archive still lists; returns how many were read successfully.
  static int ReadAll(const std::vector<uint8_t>& bytes, const char* pwd = nullptr) {
    auto copy = std::make_unique<uint8_t[]>(bytes.size());
    // memcpy is skipped for an empty vector, whose data() may be null, so Open then gets a
    // zero-size block.
    if (!bytes.empty()) memcpy(copy.get(), bytes.data(), bytes.size());
    auto zip = CZipArchive::Open(copy.get(), bytes.size(), pwd);
    // -1 separates "did not open" from 0, "opened but nothing readable".
    if (!zip) return -1;
    int ok = 0;
    for (const char* name : {"MainFrame.xml", "big.xml", "noise.png"}) {
      size_t size = 0;
      const int i = zip->FindEntry(name, &size);
      if (i < 0) continue;
      // Every size the reader admits is backed by the block (deflate's expansion limit).
      EXPECT_LE(size, bytes.size() * 1032 + 1024) << name;
      std::vector<uint8_t> out(size);
      ok += zip->ReadEntry(i, out.data(), out.size()) ? 1 : 0;
    }
    return ok;
  }
  // Scans for the signature as four little-endian bytes starting at from, and returns npos when
  // there is none.
  static size_t FindSig(const std::vector<uint8_t>& b, uint32_t sig, size_t from = 0) {
    for (size_t i = from; i + 4 <= b.size(); ++i) {
      if (b[i] == (sig & 0xFF) && b[i + 1] == ((sig >> 8) & 0xFF) &&
          b[i + 2] == ((sig >> 16) & 0xFF) && b[i + 3] == (sig >> 24)) {
        return i;
      }
    }
    return std::string::npos;
  }
  // Writes v little-endian, the byte order of zip header fields.
  static void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  std::vector<uint8_t> good_;
};

TEST_F(HostileZipTest, EveryTruncationFailsCleanly) {
  ASSERT_EQ(ReadAll(good_), 3);
  // Cutting the end record away leaves nothing to open; cutting inside data never over-reads.
  for (size_t n = 0; n < good_.size(); n += (n < 256 ? 1 : 97)) {
    // Prefixes are tried byte by byte up to 256 and every 97 bytes after that, starting from an
    // empty one. Each must either fail to open or read nothing.
    std::vector<uint8_t> cut(good_.begin(), good_.begin() + n);
    EXPECT_LE(ReadAll(cut), 0) << n;
  }
}

TEST_F(HostileZipTest, LyingHeadersAreRejected) {
  // cd is the first central directory header, and the end record is searched for after it. The
  // patched offsets follow the zip header layout: end record +10 entry count, +12 directory size,
  // +16 directory offset, and central header +8 flags, +10 method, +16 CRC, +20 compressed size,
  // +24 uncompressed size, +42 local header offset.
  const size_t cd = FindSig(good_, 0x02014b50);
  const size_t eocd = FindSig(good_, 0x06054b50, cd);
  ASSERT_NE(cd, std::string::npos);
  ASSERT_NE(eocd, std::string::npos);
  const struct {
    const char* label;
    size_t at;
    uint32_t value;
    int maxReadable;  // entries that may still be read; -1 = the archive must not open
  } cases[] = {
      {"directory offset past end", eocd + 16, 0x7FFFFFF0, -1},
      {"directory size past end", eocd + 12, 0x7FFFFFF0, -1},
      {"entry count beyond directory", eocd + 10, 0xFFFF, -1},
      {"huge uncompressed size", cd + 24, 0xFFFFFFF0, 2},
      {"uncompressed size too large for its data", cd + 24, 0x10000000, 2},
      {"uncompressed size smaller", cd + 24, 3, 3},  // a full buffer counts as a read
      {"compressed size past the data", cd + 20, 0x7FFFFFF0, 2},
      {"local offset out of range", cd + 42, 0x7FFFFFF0, 2},
      {"local offset into the directory", cd + 42, static_cast<uint32_t>(cd), 2},
      {"zip64 markers without extra field", cd + 20, 0xFFFFFFFF, 2},
      {"unknown method", cd + 10, 0x0063, 2},
      {"strong encryption flag", cd + 8, 0x0041, 2},
      {"encrypted flag on plain data", cd + 8, 0x0001, 2},
      {"wrong CRC", cd + 16, 0x12345678, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto bad = good_;
    if (c.at + 4 <= bad.size()) {
      // The count, method and flag fields are two bytes wide, so those cases write 16 bits and
      // leave the neighbouring field alone. The others write 32 bits.
      if (std::string(c.label).find("count") != std::string::npos ||
          std::string(c.label).find("method") != std::string::npos ||
          std::string(c.label).find("flag") != std::string::npos) {
        bad[c.at] = static_cast<uint8_t>(c.value);
        bad[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
      } else {
        Put32(bad, c.at, c.value);
      }
    }
    const int readable = ReadAll(bad);
    // A negative maxReadable means Open itself must refuse the archive.
    if (c.maxReadable < 0) {
      EXPECT_EQ(readable, -1);
    } else {
      EXPECT_GE(readable, 0);
      EXPECT_LE(readable, c.maxReadable);
    }
  }
}

TEST_F(HostileZipTest, OverlappingEntriesStayWithinTheirOwnData) {
  // Point every directory entry at the first local header: each entry then reads the first
  // entry's data under its own sizes, which must fail its checks rather than over-read.
  std::vector<uint8_t> bad = good_;
  for (size_t at = FindSig(bad, 0x02014b50); at != std::string::npos;
       at = FindSig(bad, 0x02014b50, at + 4)) {
    // Local header offset 0 is where the first entry's header begins.
    Put32(bad, at + 42, 0);
  }
  // At most one entry, the one whose data really sits at offset 0, may read successfully.
  EXPECT_LE(ReadAll(bad), 1);
}

TEST_F(HostileZipTest, CorruptDeflateDataFails) {
  std::vector<uint8_t> bad = good_;
  // Searching from 1 skips the first local header at offset 0, so the next match belongs to the
  // second file given to zip.
  const size_t local = FindSig(bad, 0x04034b50, 1);  // second entry: big.xml
  ASSERT_NE(local, std::string::npos);
  // The bytes from 60 to 399 past that header are flipped, which damages its compressed data,
  // while the other two entries stay intact and readable.
  for (size_t i = local + 60; i < local + 400 && i < bad.size(); ++i) bad[i] ^= 0x5A;
  EXPECT_EQ(ReadAll(bad), 2);
}

}  // namespace

namespace {

// Inputs kept by the fuzzer's script: seeds must open and read; regressions must not crash.
TEST(ZipFuzzInputs, SeedsAndRegressionsReplay) {
  // Inputs are read from tests/fuzz under the source folder, and a kind with no folder is skipped.
  const fs::path base = fs::path(LATTICE_SOURCE_DIR) / "tests" / "fuzz";
  int seeds = 0;
  for (const char* kind : {"seeds", "regressions"}) {
    const fs::path dir = base / kind / "fuzz_zip_archive";
    if (!fs::is_directory(dir)) continue;
    for (const auto& file : fs::directory_iterator(dir)) {
      SCOPED_TRACE(file.path().string());
      const auto bytes = ReadBytes(file.path());
      // A fixed password is passed, so encrypted inputs can be read too.
      auto zip = CZipArchive::Open(bytes.data(), bytes.size(), "pw");
      if (std::string(kind) == "seeds") {
        ++seeds;
        // Seeds must open; regression inputs only have to be handled without crashing.
        ASSERT_TRUE(zip);
      }
      for (int i = 0; zip && i < zip->GetEntryCount(); ++i) {
        size_t size = 0;
        // Each listed entry is looked up by its own name. Only for seeds must the read succeed.
        const int found = zip->FindEntry(zip->GetEntryName(i).c_str(), &size);
        std::vector<uint8_t> out(size);
        if (found >= 0 && std::string(kind) == "seeds") {
          EXPECT_TRUE(zip->ReadEntry(found, out.data(), out.size()));
        }
      }
    }
  }
  // At least one seed must exist, so a missing seed folder fails instead of passing with nothing
  // checked.
  EXPECT_GT(seeds, 0);
}

}  // namespace
