// Global memory blocks and the clipboard on the headless backend (its in-process store): opening
// rules, ownership of the blocks handed over, text round trips and text another program left.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "port/backend/headless/headless_backend.h"
#include "recorder.h"

using port::testing::Harness;

namespace {

// Copies text into a moveable block; with terminated false the block holds exactly text.size()
// characters and no null.
HGLOBAL TextBlock(const std::wstring& text, bool terminated = true) {
  const size_t n = text.size() + (terminated ? 1 : 0);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(h));
  // c_str() ends in a null, so for n = size + 1 the terminator is copied too.
  std::memcpy(chars, text.c_str(), n * sizeof(wchar_t));
  GlobalUnlock(h);
  return h;
}

// Reads up to the first null and returns a marker when the lock fails, for example for a null or
// freed handle.
std::wstring TextIn(HANDLE h) {
  const auto* chars = static_cast<const wchar_t*>(GlobalLock(h));
  if (!chars) return L"<no block>";
  std::wstring text(chars);
  GlobalUnlock(h);
  return text;
}

TEST(GlobalMemory, MoveableBlocksCountLocksAndStaleHandlesFail) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h) << "a moveable handle is not its address";
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << "GHND zeroes";
  // Locking twice raises the lock count to two, which the following unlocks count back down.
  EXPECT_EQ(GlobalLock(h), p) << "the block does not move while locked";
  EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
  // This unlock takes the count to zero: FALSE with NO_ERROR, unlike the next call's FALSE with
  // ERROR_NOT_LOCKED.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed handle is its address";

  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  // GlobalFree returns the handle itself when it cannot free it.
  EXPECT_EQ(GlobalFree(h), h) << "freed twice";
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalSize(h), 0u);
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Harness::Backend(), nullptr);
    // Withdraws any text offered as another program's, so each test starts with only in-process
    // contents.
    Harness::Backend()->OfferClipboardText(nullptr);
  }
  void TearDown() override {
    // Emptying at the end frees blocks the clipboard still owns, so nothing carries into the next
    // test.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenOnThisThread) {
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  HGLOBAL h = TextBlock(L"x");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), nullptr);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  // SetClipboardData refused the block, so freeing it here is the caller's job.
  GlobalFree(h);  // refused, so still ours

  ASSERT_TRUE(OpenClipboard(nullptr));
  std::atomic<int> other{-1};
  // The attempt on another thread fails at once with FALSE while this thread holds the clipboard.
  std::thread([&] { other = OpenClipboard(nullptr); }).join();
  EXPECT_EQ(other, FALSE) << "another thread waits until it is closed";
  ASSERT_TRUE(CloseClipboard());
  std::thread([&] {
    other = OpenClipboard(nullptr);
    CloseClipboard();
  }).join();
  EXPECT_EQ(other, TRUE);
}

TEST_F(ClipboardTest, TextRoundTripsAndTheClipboardOwnsWhatItWasGiven) {
  const std::wstring text = L"C:\\Program Files\\Vexla 安装 👍🏽 e\u0301";
  HGLOBAL h = TextBlock(text);
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "emptied";
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), h) << "our own text comes back as the same block";
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "without opening";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(TextIn(GetClipboardData(CF_UNICODETEXT)), text);
  // Setting again frees the block the clipboard had; emptying frees the new one.
  HGLOBAL second = TextBlock(L"second");
  EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, second), second);
  // GlobalSize returns 0 for a freed handle, as the GlobalMemory test shows.
  EXPECT_EQ(GlobalSize(h), 0u) << "the first block was freed";
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

TEST_F(ClipboardTest, TextAnotherProgramLeftIsReadIntoABlockOfTheClipboard) {
  // A block without a terminator ends with the block.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  // The unterminated block is handed over directly; the clipboard owns it from here.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, TextBlock(L"ours", false)), nullptr);
  ASSERT_TRUE(CloseClipboard());

  const std::wstring theirs = L"粘帖 from elsewhere";
  // After the offer, GetClipboardData returns a block holding the other text, not the block set
  // above.
  Harness::Backend()->OfferClipboardText(&theirs);  // what another program's copy does
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(TextIn(h), theirs);
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), h) << "asked again, the same block";
  ASSERT_TRUE(CloseClipboard());

  // Formats other than text stay in the process.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 8);
  // Any non-text format value is kept as the very block given.
  EXPECT_EQ(SetClipboardData(0xC123, mine), mine);
  EXPECT_EQ(GetClipboardData(0xC123), mine);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(0xC123));
  EXPECT_FALSE(IsClipboardFormatAvailable(0xC124));
}

}  // namespace
