// Image descriptors and HTML-like text as their fuzzers feed them: a paint manager that knows one
// small image ("img", 32 x 16), and each input drawn into a small surface. The unit tests replay
// kept inputs through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "port/win32.h"
#include "tests/fuzz/fuzz_text.h"
#include "tests/support/canvas.h"
#include "ui/host/paint_manager.h"
#include "ui/render/draw_info.h"
#include "ui/render/render_engine.h"

namespace fuzz_input {

inline constexpr int kSurfaceWidth = 128;
inline constexpr int kSurfaceHeight = 48;
inline constexpr int kImageWidth = 32;
inline constexpr int kImageHeight = 16;

// Registers "img" with the manager, which owns the bitmap from then on.
inline bool AddFuzzImage(Lattice::CPaintManagerUI& manager) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kImageWidth;
  info.bmiHeader.biHeight = -kImageHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return false;
  auto* px = static_cast<uint32_t*>(bits);
  for (int i = 0; i < kImageWidth * kImageHeight; ++i) {
    px[i] = (i % 3 == 0) ? 0x80400020u : 0xFF00FF00u;  // premultiplied, some translucent
  }
  if (manager.AddImage(L"img", bitmap, kImageWidth, kImageHeight, true) == nullptr) {
    ::DeleteObject(bitmap);
    return false;
  }
  return true;
}

struct DescriptorRun {
  Lattice::TDrawInfo info;
  bool drawn = false;
};

// Byte 0 picks the scale (96 or 144 DPI); the rest is the descriptor, then after the first line
// break the override text. The descriptor is parsed, then drawn from the manager's cache.
inline DescriptorRun DrawDescriptor(Lattice::CPaintManagerUI& manager, const uint8_t* data,
                                    size_t size) {
  DescriptorRun run;
  if (size == 0) return run;
  const int dpi = (data[0] & 1) != 0 ? 144 : 96;
  // A new scale drops the window's images (to find scaled variants); the known one comes back.
  if (static_cast<int>(manager.GetDPIObj()->GetDPI()) != dpi) manager.SetDPI(dpi);
  if (manager.GetImage(L"img") == nullptr && !AddFuzzImage(manager)) return run;
  const std::wstring text = WidenBytes(data + 1, size - 1);
  const size_t brk = text.find(L'\n');
  const std::wstring image = text.substr(0, brk);
  const std::wstring modify = brk == std::wstring::npos ? L"" : text.substr(brk + 1);
  run.info.Parse(image.c_str(), modify.c_str(), &manager);

  Canvas canvas(kSurfaceWidth, kSurfaceHeight);
  const RECT item = {8, 4, kSurfaceWidth - 8, kSurfaceHeight - 4};
  const RECT paint = {0, 0, kSurfaceWidth, kSurfaceHeight};
  run.drawn = Lattice::CRenderEngine::DrawImageString(canvas.dc(), &manager, item, paint,
                                                      image.c_str(), modify.c_str());
  manager.RemoveAllDrawInfos();
  return run;
}

struct HtmlRun {
  int links = 0;
  RECT rc = {0, 0, 0, 0};
};

// Byte 0 picks the format flags, byte 1 the width of the rectangle; the rest is the text. It is
// measured (DT_CALCRECT) and drawn, twice, so the second pass finds the links of the first.
inline HtmlRun DrawHtml(Lattice::CPaintManagerUI& manager, const uint8_t* data, size_t size) {
  HtmlRun run;
  if (size < 2) return run;
  static constexpr UINT kFlags[] = {DT_SINGLELINE, DT_WORDBREAK, DT_END_ELLIPSIS, DT_CENTER,
                                    DT_RIGHT,      DT_VCENTER,   DT_BOTTOM,       DT_NOPREFIX};
  UINT style = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((data[0] >> bit) & 1) style |= kFlags[bit];
  }
  const int width = 1 + data[1] % kSurfaceWidth;
  const std::wstring text = WidenBytes(data + 2, size - 2);

  Canvas canvas(kSurfaceWidth, kSurfaceHeight);
  RECT links[4] = {};
  Lattice::CDuiString targets[4];
  RECT measured = {0, 0, width, kSurfaceHeight};
  int count = 0;
  Lattice::CRenderEngine::DrawHtmlText(canvas.dc(), &manager, measured, text.c_str(), 0xFF000000,
                                       nullptr, nullptr, count, -1, style | DT_CALCRECT);
  for (int pass = 0; pass < 2; ++pass) {
    run.rc = RECT{0, 0, width, kSurfaceHeight};
    run.links = 4;
    Lattice::CRenderEngine::DrawHtmlText(canvas.dc(), &manager, run.rc, text.c_str(), 0xFF000000,
                                         links, targets, run.links, -1, style);
  }
  return run;
}

}  // namespace fuzz_input
