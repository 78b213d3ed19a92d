// The clip guard: narrows a device context's clip while a control and its children paint.
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

// Cuts rgn down to the DC's clip region itself (not its box), so a rounded parent keeps its
// corners, and selecting the guard's region again later stays inside what the parent allowed.
void IntersectWithClip(HDC hDC, HRGN rgn) {
  HRGN current = ::CreateRectRgn(0, 0, 0, 0);
  if (current == nullptr) return;
  if (::GetClipRgn(hDC, current) == 1) ::CombineRgn(rgn, rgn, current, RGN_AND);
  ::DeleteObject(current);
}

// Saves the clip box in force for the destructor, then selects rc cut to `shape` (when given)
// and to the DC's clip.
void Generate(HDC hDC, RECT rc, HRGN shape, CRenderClip& clip) {
  RECT rcClip = {0, 0, 0, 0};
  ::GetClipBox(hDC, &rcClip);
  clip.hOldRgn = ::CreateRectRgnIndirect(&rcClip);
  clip.hRgn = ::CreateRectRgnIndirect(&rc);
  if (shape != nullptr) ::CombineRgn(clip.hRgn, clip.hRgn, shape, RGN_AND);
  IntersectWithClip(hDC, clip.hRgn);
  ::SelectClipRgn(hDC, clip.hRgn);
  clip.hDC = hDC;
  clip.rcItem = rc;
}

}  // namespace

CRenderClip::~CRenderClip() {
  if (hDC != nullptr) ::SelectClipRgn(hDC, hOldRgn);
  if (hOldRgn != nullptr) ::DeleteObject(hOldRgn);
  if (hRgn != nullptr) ::DeleteObject(hRgn);
}

void CRenderClip::GenerateClip(HDC hDC, RECT rc, CRenderClip& clip) {
  Generate(hDC, rc, nullptr, clip);
}

void CRenderClip::GenerateRoundClip(HDC hDC, RECT rc, RECT rcItem, int width, int height,
                                    CRenderClip& clip) {
  HRGN round = ::CreateRoundRectRgn(rcItem.left, rcItem.top, rcItem.right + 1, rcItem.bottom + 1,
                                    width, height);
  Generate(hDC, rc, round, clip);
  if (round != nullptr) ::DeleteObject(round);
}

void CRenderClip::UseOldClipBegin(HDC hDC, CRenderClip& clip) {
  ::SelectClipRgn(hDC, clip.hOldRgn);
}

void CRenderClip::UseOldClipEnd(HDC hDC, CRenderClip& clip) { ::SelectClipRgn(hDC, clip.hRgn); }

}  // namespace Lattice
