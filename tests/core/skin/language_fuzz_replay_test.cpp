// Inputs the language fuzzer keeps: each is read as a window's language file and as the string
// table without a fault; the seeds (the skin's own files) are read as both.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/fuzz/language_input.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/skin_folder.h"

namespace {

class LanguageFuzzReplayTest : public testsupport::SkinFolderTest {
 protected:
  void TearDown() override {
    Lattice::CLangManagerUI::SetLanguage(L"", L"");
    SkinFolderTest::TearDown();
  }
};

TEST_F(LanguageFuzzReplayTest, KeptInputsLoad) {
  int replayed = 0;
  int tables = 0;
  ForEachKeptInput("fuzz_language", [&](const std::vector<char>& bytes) {
    const fuzz_input::LanguageRun run = fuzz_input::LoadLanguage(
        root_ / "skin", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_TRUE(run.package) << "a package exists even for a file that does not read";
    tables += run.table ? 1 : 0;
    ++replayed;
  });
  EXPECT_GE(replayed, 6);
  EXPECT_GE(tables, 6);
}

}  // namespace
