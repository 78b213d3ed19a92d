// Typing into the rich-text services and repainting what they ask for, against copying a whole
// 600 x 400 window with memcpy in the same run:
//   - one character typed into a single-line box holding 300 characters, the box repainted;
//   - one character inserted at the start of a multi-line text of about 1,000 wrapped lines
//     (32,000 characters), the visible part repainted.
// Each timed step is followed by an untimed Backspace, so the text keeps its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/memcpy_baseline.h"
#include "port/win32.h"
#include "tests/support/text_host.h"

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

// A host that draws into a 600 x 400 DIB and collects what the services invalidate.
class BenchHost final : public TextHost {
 public:
  BenchHost(RECT client_rect, DWORD properties) : TextHost(kWidth, kHeight, client_rect) {
    props = properties;
    max_length = 100000;
    format.crTextColor = RGB(0x44, 0x44, 0x44);  // as the install box's font
  }

  // Draws what was invalidated since the last repaint, as a paint pass would.
  void Repaint(ITextServices* services) {
    if (IsRectEmpty(&dirty_)) return;
    RECTL bounds{client.left, client.top, client.right, client.bottom};
    services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, canvas.dc(), nullptr, &bounds,
                     nullptr, &dirty_, nullptr, 0, TXTVIEW_ACTIVE);
    GdiFlush();
    SetRectEmpty(&dirty_);
  }

  void TxInvalidateRect(LPCRECT prc, BOOL) override {
    const RECT area = prc != nullptr ? *prc : client;
    UnionRect(&dirty_, &dirty_, &area);
  }

 private:
  RECT dirty_{0, 0, 0, 0};
};

// Words of mixed length, so lines wrap at word boundaries.
std::wstring Words(size_t count) {
  static const wchar_t* kWords[] = {L"install", L"the", L"package", L"into", L"folder",
                                    L"Vexla",   L"for", L"iOS",     L"now",  L"directory"};
  std::wstring text;
  for (size_t i = 0; text.size() < count; ++i) {
    if (!text.empty()) text += L' ';
    text += kWords[i % 10];
  }
  text.resize(count);
  return text;
}

void TypeAndRepaint(benchmark::State& state, BenchHost& host, ITextServices* services,
                    LONG caret) {
  LRESULT result = 0;
  CHARRANGE at{caret, caret};
  services->TxSendMessage(WM_SETFOCUS, 0, 0, &result);
  services->TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&at), &result);
  host.Repaint(services);
  for (auto _ : state) {
    services->TxSendMessage(WM_CHAR, L'x', 0, &result);
    host.Repaint(services);
    state.PauseTiming();
    services->TxSendMessage(WM_CHAR, L'\b', 0, &result);
    host.Repaint(services);
    state.ResumeTiming();
  }
  GETTEXTLENGTHEX length{GTL_NUMCHARS, 1200};
  services->TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0, &result);
  state.counters["chars"] = static_cast<double>(result);
  services->TxSendMessage(EM_GETLINECOUNT, 0, 0, &result);
  state.counters["lines"] = static_cast<double>(result);
}

void BM_TypeIntoSingleLineBox300(benchmark::State& state) {
  // The install box: a single line 396 pixels wide and 30 high.
  BenchHost host(RECT{9, 20, 405, 50}, TXTBIT_HIDESELECTION | TXTBIT_WORDWRAP);
  ITextServices* services = MakeTextServices(&host);
  if (services == nullptr) {
    state.SkipWithError("no text services");
    return;
  }
  services->OnTxInPlaceActivate(nullptr);
  services->TxSetText(Words(300).c_str());
  TypeAndRepaint(state, host, services, 300);
  services->Release();
}
BENCHMARK(BM_TypeIntoSingleLineBox300);

void BM_InsertAtStartOf1000WrappedLines(benchmark::State& state) {
  // 100 paragraphs of 320 characters wrapping into about ten lines each.
  BenchHost host(RECT{0, 0, 190, kHeight}, TXTBIT_MULTILINE | TXTBIT_WORDWRAP |
                                               TXTBIT_HIDESELECTION);
  ITextServices* services = MakeTextServices(&host);
  if (services == nullptr) {
    state.SkipWithError("no text services");
    return;
  }
  services->OnTxInPlaceActivate(nullptr);
  std::wstring text;
  for (int p = 0; p < 100; ++p) {
    if (p != 0) text += L'\r';
    text += Words(319);
  }
  services->TxSetText(text.c_str());
  TypeAndRepaint(state, host, services, 0);
  services->Release();
}
BENCHMARK(BM_InsertAtStartOf1000WrappedLines);

BENCHMARK(BM_Memcpy600x400);

}  // namespace

BENCHMARK_MAIN();
