// The computed shadow, step by step: outline, working spans, erosion, kernel, blurred border, then
// fill and cut-out.
//
// NOTE: the steps are followed literally, in double precision. With size 5 and sharpness 5 the
// kernel's full darkness lies on the outline itself, which the cut-out then clears, so the band
// outside runs from about 5/6 of the darkness at its inner edge down to 1/6 at the outer one, and
// no pixel outside the window reaches the full darkness.
//
// Every write is clipped to the picture: for sensible settings the steps stay inside it by
// construction, but offsets, negative sizes and odd regions must not take them outside.
#include "ui/host/shadow_painter.h"

#include <algorithm>
#include <cmath>

namespace Lattice {

namespace {

DWORD Premultiply(DWORD color, DWORD alpha) {
  const DWORD r = ((color >> 16) & 0xFF) * alpha / 255;
  const DWORD g = ((color >> 8) & 0xFF) * alpha / 255;
  const DWORD b = (color & 0xFF) * alpha / 255;
  return r << 16 | g << 8 | b;
}

DWORD ShadowPixel(DWORD color, DWORD alpha) { return alpha << 24 | Premultiply(color, alpha); }

// Picture rows counted from the top over bottom-up storage.
class PictureRows {
 public:
  PictureRows(DWORD* pBits, int width, int height)
      : m_pBits(pBits), m_nWidth(width), m_nHeight(height) {}
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  DWORD* Row(int y) const {
    return m_pBits + static_cast<size_t>(m_nHeight - 1 - y) * static_cast<size_t>(m_nWidth);
  }
  // Sets columns [from, to) of row y, clipped to the picture.
  void Fill(int y, int from, int to, DWORD value) const {
    from = std::max(from, 0);
    to = std::min(to, m_nWidth);
    if (y < 0 || y >= m_nHeight || from >= to) return;
    std::fill(Row(y) + from, Row(y) + to, value);
  }

 private:
  DWORD* m_pBits;
  int m_nWidth;
  int m_nHeight;
};

// The blur kernel: (2K + 1) squared pixels, K = max(size, sharpness).
class Kernel {
 public:
  explicit Kernel(const TShadowParams& p) : m_nRadius(std::max(p.size, p.sharpness)) {
    const int core = p.size > p.sharpness ? p.size - p.sharpness : 0;
    const int side = 2 * m_nRadius + 1;
    m_aPixels.resize(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    for (int dy = -m_nRadius; dy <= m_nRadius; ++dy) {
      for (int dx = -m_nRadius; dx <= m_nRadius; ++dx) {
        const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
        DWORD alpha = 0;
        if (r < core) {
          alpha = static_cast<DWORD>(p.darkness);
        } else if (r <= m_nRadius) {
          const double fade = 1.0 - (r - core) / (p.sharpness + 1);
          alpha = static_cast<DWORD>(fade * p.darkness);  // truncation toward zero
        }
        m_aPixels[static_cast<size_t>(dy + m_nRadius) * side + (dx + m_nRadius)] =
            alpha == 0 ? 0 : ShadowPixel(p.color, alpha);
      }
    }
  }
  int Radius() const { return m_nRadius; }

  // Each covered pixel keeps the larger of itself and the kernel (as unsigned 32-bit values).
  void Stamp(const PictureRows& picture, int cx, int cy) const {
    const int side = 2 * m_nRadius + 1;
    const int y0 = std::max(cy - m_nRadius, 0);
    const int y1 = std::min(cy + m_nRadius, picture.Height() - 1);
    const int x0 = std::max(cx - m_nRadius, 0);
    const int x1 = std::min(cx + m_nRadius, picture.Width() - 1);
    for (int y = y0; y <= y1; ++y) {
      DWORD* row = picture.Row(y);
      const DWORD* k = &m_aPixels[static_cast<size_t>(y - cy + m_nRadius) * side];
      for (int x = x0; x <= x1; ++x) {
        row[x] = std::max(row[x], k[x - cx + m_nRadius]);
      }
    }
  }

 private:
  int m_nRadius;
  std::vector<DWORD> m_aPixels;
};

}  // namespace

std::vector<TShadowSpan> CShadowPainter::ScanOutline(HRGN hRgn, int width, int height) {
  std::vector<TShadowSpan> outline(static_cast<size_t>(std::max(height, 0)),
                                   TShadowSpan{width, 0});
  for (int y = 0; y < height; ++y) {
    if (hRgn == NULL) {
      outline[y] = {0, width};
      continue;
    }
    int left = 0;
    while (left < width && !::PtInRegion(hRgn, left, y)) ++left;
    if (left == width) continue;
    int right = width;
    while (right > left && !::PtInRegion(hRgn, right - 1, y)) --right;
    outline[y] = {left, right};
  }
  return outline;
}

SIZE CShadowPainter::PictureSize(int width, int rows, int size) {
  const int w = width + 2 * size;
  const int h = rows + 2 * size;
  if (w <= 0 || h <= 0) return {0, 0};
  return {w, h};
}

bool CShadowPainter::Paint(DWORD* pBits, int width, const std::vector<TShadowSpan>& outline,
                           const TShadowParams& params) {
  const int h = static_cast<int>(outline.size());
  const int s = params.size;
  const SIZE picture = PictureSize(width, h, s);
  if (pBits == nullptr || picture.cx == 0 || params.sharpness < 0 || params.darkness < 0 ||
      params.darkness > 255) {
    return false;
  }
  const PictureRows rows(pBits, picture.cx, picture.cy);
  const int W = picture.cx;
  const int H = picture.cy;

  // Working spans: table entry i + 1 is picture row i; the first and last entries are borders.
  const int entries = std::max(h, H) + 2;
  std::vector<TShadowSpan> spans(static_cast<size_t>(entries), TShadowSpan{width, 0});
  for (int y = 0; y < h; ++y) {
    const int t = y + s + 1;
    if (t < 1 || t > entries - 2) continue;
    spans[t] = {outline[y].left + s, outline[y].right + s};
  }

  // Erosion: each pass shrinks the outline by one pixel on every side.
  std::vector<TShadowSpan> before;
  for (int pass = 0; pass < params.sharpness - s; ++pass) {
    before = spans;
    for (int t = 1; t < entries - 1; ++t) {
      spans[t].left = std::max({before[t - 1].left, before[t].left, before[t + 1].left}) + 1;
      spans[t].right = std::min({before[t - 1].right, before[t].right, before[t + 1].right}) - 1;
    }
  }

  // Blurred border: only the left and right boundary stretches of each row, following the
  // outline's slope between the rows above and below.
  const Kernel kernel(params);
  const int K = kernel.Radius();
  for (int i = K; i < H - K; ++i) {
    const TShadowSpan& span = spans[i + 1];
    if (span.left >= span.right) continue;
    const TShadowSpan& above = spans[i];
    const TShadowSpan& below = spans[i + 2];
    int x = span.left;
    for (const int stop = std::min(std::max(above.left, below.left) + 1, span.right); x < stop;
         ++x) {
      kernel.Stamp(rows, x, i);
    }
    for (x = std::max(x, std::min(above.right, below.right) - 1); x < span.right; ++x) {
      kernel.Stamp(rows, x, i);
    }
  }

  // Fill at full darkness, and cut out what lies under the parent (shifted by the offsets).
  const DWORD full = ShadowPixel(params.color, static_cast<DWORD>(params.darkness));
  const int first = std::max(std::min(K, std::max(s - params.yOffset, 0)), 0);
  const int last = std::min(std::max(H - K, std::min(h + s - params.yOffset, h + 2 * s)), H);
  for (int i = first; i < last; ++i) {
    const TShadowSpan& span = spans[i + 1];
    const int q = i - s + params.yOffset;
    if (q < 0 || q >= h) {
      rows.Fill(i, span.left, span.right, full);
      continue;
    }
    const int pl = outline[q].left + s - params.xOffset;
    const int pr = outline[q].right + s - params.xOffset;
    rows.Fill(i, span.left, std::min(pl, span.right), full);
    rows.Fill(i, std::max(pl, 0), std::min(pr, W), 0);
    rows.Fill(i, std::max(pr, span.left), span.right, full);
  }
  return true;
}

}  // namespace Lattice
