// The hash pieces of the download: SHA-256 fed in any pieces and the "sha256" member of the
// address reply, read as valid, malformed (and then ignored) or absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/download_address.h"
#include "app/package_hash.h"
#include "app/product.h"
#include "app/sha256.h"
#include "app/stream_hasher.h"

namespace {

// An input and the lowercase hex SHA-256 digest expected for it.
struct KnownDigest {
  std::string input;
  const char* digest;
};

const std::vector<KnownDigest>& KnownDigests() {
  // The cases are built once on first call and shared by every test, so the million-byte input is
  // made only then. The empty input checks the digest of nothing fed at all.
  static const std::vector<KnownDigest> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return cases;
}

// Feeds each known input in pieces of the given sizes and compares the digests.
template <typename Hasher>
void ExpectKnownDigests(Hasher& hash, const std::vector<size_t>& pieces) {
  // The same hasher serves every piece size in turn, so this relies on Final leaving it ready to
  // start over.
  for (const auto& c : KnownDigests()) {
    for (size_t piece : pieces) {
      // The last piece is shortened to what is left. For example, 1000000 bytes in pieces of 7 end
      // with a piece of 1000000 - 7 × 142857 = 1 byte. An empty input makes no Update call at all.
      for (size_t at = 0; at < c.input.size(); at += piece) {
        hash.Update(c.input.data() + at, std::min(piece, c.input.size() - at));
      }
      EXPECT_EQ(Sha256::ToHex(hash.Final()), c.digest) << c.input.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256, KnownDigestsWhateverThePieces) {
  Sha256 hash;
  ASSERT_TRUE(hash.Valid());
  // Piece sizes run from one byte to 1 MiB. 64 matches SHA-256's block size, and 1 MiB is larger
  // than every input, so each input goes in with a single call.
  ExpectKnownDigests(hash, {1, 7, 64, size_t(1) << 20});
}

// The hashing thread sees the pieces in the order fed, also when the feeder waits for buffers
// (a megabyte in 7-byte pieces queues far more than the buffers hold).
TEST(StreamHasher, SameDigestsOnItsOwnThread) {
  StreamHasher hash;
  // The digests must equal those of the plain Sha256 for every piece size, including single-piece
  // and tiny-piece feeding.
  ExpectKnownDigests(hash, {7, 4096, 128 * 1024, size_t(1) << 20});
}

TEST(StreamHasher, ResetDropsWhatIsQueuedAndHashed) {
  StreamHasher hash;
  const std::string noise(300000, 'x');
  // 300 pieces of 1000 bytes, which may still be queued or already hashed when Reset runs; both
  // kinds must be dropped.
  for (size_t at = 0; at < noise.size(); at += 1000) hash.Update(noise.data() + at, 1000);
  hash.Reset();
  hash.Update("abc", 3);
  EXPECT_EQ(Sha256::ToHex(hash.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A Final with nothing fed since the last Final gives the empty-input digest, the first entry of
  // KnownDigests.
  EXPECT_EQ(Sha256::ToHex(hash.Final()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")
      << "Final starts over";
}

TEST(Sha256, ResetForgetsWhatWasFed) {
  Sha256 hash;
  // 16 bytes is the whole of "partial download".
  hash.Update("partial download", 16);
  hash.Reset();
  hash.Update("abc", 3);
  EXPECT_EQ(Sha256::ToHex(hash.Final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PackageHash, AddressReplyMember) {
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  std::string upper = abc;
  // The upper-case spelling of the same digest must be read as Valid, just like the lower-case
  // one.
  for (char& c : upper) c = static_cast<char>(toupper(c));
  struct Case {
    const char* name;
    std::string member;  // the text after "sha256": inside data, empty for none
    PackageHash::State state;
  };
  // Only a missing member or null counts as Absent. Wrong length, a non-hex digit, padding spaces,
  // empty text, a number and an object are all Malformed.
  const std::vector<Case> cases = {
      {"absent", "", PackageHash::State::Absent},
      {"null", "null", PackageHash::State::Absent},
      {"lower case", "\"" + abc + "\"", PackageHash::State::Valid},
      {"upper case", "\"" + upper + "\"", PackageHash::State::Valid},
      {"63 digits", "\"" + abc.substr(1) + "\"", PackageHash::State::Malformed},
      {"65 digits", "\"" + abc + "0\"", PackageHash::State::Malformed},
      {"not hexadecimal", "\"" + abc.substr(1) + "g\"", PackageHash::State::Malformed},
      {"spaces around", "\" " + abc + " \"", PackageHash::State::Malformed},
      {"empty text", "\"\"", PackageHash::State::Malformed},
      {"a number", "12", PackageHash::State::Malformed},
      {"an object", "{}", PackageHash::State::Malformed},
  };
  for (const auto& c : cases) {
    std::string data = R"({"onlineUrl":"https://h/on.exe","offlineUrl":"https://h/off.exe")";
    if (!c.member.empty()) data += R"(,"sha256":)" + c.member;
    data += "}";
    wchar_t online[kAddressChars], offline[kAddressChars];
    // The hash starts Valid for "abc", so each case shows the reply replacing it. An absent or
    // null member sets Absent rather than leaving the old digest in place.
    PackageHash hash = PackageHash::FromText(abc);
    // Both shapes of "data" carry the member alike; a malformed value keeps the addresses.
    std::string asText;
    // Escapes every quote so that the same data can also be sent as a JSON string inside "data".
    for (char ch : data) asText += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    for (const std::string& reply : {R"({"state":0,"data":)" + data + "}", R"({"state":0,"data":")" + asText + "\"}"}) {
      // A malformed member does not make the reply unusable: parsing still succeeds and the online
      // address is still written.
      ASSERT_TRUE(ParseAddressReply(reply, online, offline, &hash)) << c.name << " " << reply;
      EXPECT_EQ(hash.GetState(), c.state) << c.name;
      EXPECT_EQ(std::wstring(online), L"https://h/on.exe") << c.name;
    }
    if (c.state == PackageHash::State::Valid) {
      Sha256 sha;
      sha.Update("abc", 3);
      // Only a Valid hash is checked against a real digest: here, the digest of "abc" that both
      // letter cases spelled out.
      EXPECT_TRUE(hash.Matches(sha.Final())) << c.name;
    }
  }
}

TEST(PackageHash, UnusableReplyLeavesTheHash) {
  // 64 'a' characters form a well-formed hex digest, giving a Valid starting hash to compare
  // against.
  const PackageHash before = PackageHash::FromText(std::string(64, 'a'));
  PackageHash hash = before;
  wchar_t online[kAddressChars], offline[kAddressChars];
  // State 1 rejects the reply, and its malformed sha256 member must not touch the hash: the
  // earlier Valid state and digest stay as they were.
  EXPECT_FALSE(ParseAddressReply(R"({"state":1,"data":{"onlineUrl":"a","offlineUrl":"b","sha256":"x"}})", online,
                                 offline, &hash));
  EXPECT_EQ(hash.GetState(), PackageHash::State::Valid);
  EXPECT_EQ(hash.Digest(), before.Digest());
  // A default-constructed hash is Absent and its Matches returns false, so an absent hash never
  // passes a check.
  EXPECT_FALSE(PackageHash().Matches(Sha256::Digest{})) << "an absent hash matches nothing";
}

}  // namespace
