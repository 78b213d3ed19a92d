// One computed-shadow case as the shadow fuzzer feeds it: settings through CShadowUI's range
// checks, a window size and a window region decoded from bytes, the picture painted into a buffer
// of exactly its size, and the properties every picture must have. The unit tests replay kept
// inputs through the same path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "port/win32.h"
#include "ui/host/shadow.h"
#include "ui/host/shadow_painter.h"

namespace fuzz_input {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
  int Signed() { return static_cast<int8_t>(Byte()); }
  unsigned Word() { return Byte() | static_cast<unsigned>(Byte()) << 8; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

// A region in window coordinates that may reach outside the window, or null (no region).
inline HRGN MakeRegion(ByteReader& in, int width, int height) {
  auto coord = [&](int extent) { return static_cast<int>(in.Byte()) * (extent + 80) / 255 - 40; };
  const int kind = in.Byte() % 6;
  const int x1 = coord(width), y1 = coord(height), x2 = coord(width), y2 = coord(height);
  const int cx = in.Byte() % 64, cy = in.Byte() % 64;
  switch (kind) {
    case 1: return ::CreateRectRgn(x1, y1, x2, y2);
    case 2: return ::CreateRoundRectRgn(x1, y1, x2, y2, cx, cy);
    case 3: return ::CreateEllipticRgn(x1, y1, x2, y2);
    case 4:
    case 5: {
      // Two pieces: apart (rows and columns without inside pixels) or one cut out of the other.
      HRGN first = ::CreateRectRgn(x1, y1, x2, y2);
      HRGN second = ::CreateRoundRectRgn(x1 + cx, y1 + cy, x2 - cx / 2, y2 + cy, cx, cx);
      ::CombineRgn(first, first, second, kind == 4 ? RGN_OR : RGN_DIFF);
      ::DeleteObject(second);
      return first;
    }
    default: return NULL;
  }
}

struct ShadowRun {
  bool painted = false;
  bool valid = true;  // every property held
};

inline ShadowRun RunShadowCase(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  Lattice::CShadowUI shadow;
  shadow.SetSize(in.Signed());
  shadow.SetSharpness(in.Byte());
  shadow.SetDarkness(in.Word() % 300);
  shadow.SetPosition(in.Signed(), in.Signed());
  shadow.SetColor(in.Byte() << 16 | in.Byte() << 8 | in.Byte());
  const int width = static_cast<int>(in.Word() % 161);
  const int height = static_cast<int>(in.Word() % 161);

  Lattice::TShadowParams params;
  params.size = shadow.GetSize();
  params.sharpness = static_cast<int>(shadow.GetSharpness());
  params.darkness = static_cast<int>(shadow.GetDarkness());
  params.color = shadow.GetColor();
  params.xOffset = shadow.GetPosition().x;
  params.yOffset = shadow.GetPosition().y;

  HRGN region = MakeRegion(in, width, height);
  const std::vector<Lattice::TShadowSpan> outline =
      Lattice::CShadowPainter::ScanOutline(region, width, height);
  if (region != NULL) ::DeleteObject(region);

  ShadowRun run;
  const SIZE picture = Lattice::CShadowPainter::PictureSize(width, height, params.size);
  const size_t count = static_cast<size_t>(picture.cx) * static_cast<size_t>(picture.cy);
  // Exactly the picture, so that any write outside it is caught.
  std::unique_ptr<DWORD[]> bits(count != 0 ? new DWORD[count]() : nullptr);
  run.painted = Lattice::CShadowPainter::Paint(bits.get(), width, outline, params);
  if (run.painted != (count != 0)) run.valid = false;
  if (!run.painted) return run;

  const int s = params.size;
  for (int i = 0; i < picture.cy; ++i) {
    const DWORD* row = bits.get() + static_cast<size_t>(picture.cy - 1 - i) * picture.cx;
    for (int x = 0; x < picture.cx; ++x) {
      const DWORD p = row[x];
      const DWORD alpha = p >> 24;
      // Premultiplied, and never darker than the darkness.
      if (((p >> 16) & 0xFF) > alpha || ((p >> 8) & 0xFF) > alpha || (p & 0xFF) > alpha ||
          alpha > static_cast<DWORD>(params.darkness)) {
        run.valid = false;
      }
    }
    // Transparent wherever the parent covers the picture.
    const int q = i - s + params.yOffset;
    if (q < 0 || q >= height) continue;
    for (int x = std::max(outline[q].left + s - params.xOffset, 0);
         x < std::min(outline[q].right + s - params.xOffset, static_cast<int>(picture.cx)); ++x) {
      if (row[x] != 0) run.valid = false;
    }
  }
  return run;
}

}  // namespace fuzz_input
