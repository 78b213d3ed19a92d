// Plain text through the platform's formatted text drawing.
#include <cwchar>

#include "ui/host/paint_manager.h"
#include "ui/render/render_engine.h"

namespace Lattice {

namespace {

COLORREF ToColorRef(DWORD argb) {
  return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

}  // namespace

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle) {
  if (pstrText == nullptr || pManager == nullptr) return;
  // FIXME: layered windows and the GDI+ text switch want GDI+ text rendering; the platform has
  // no GDI+ text yet, so they take the GDI path as well.
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(dwTextColor));
  HGDIOBJ hOldFont = ::SelectObject(hDC, pManager->GetFont(iFont));
  if (LPCTSTR entity = wcsstr(pstrText, L"&#x")) {
    // One character written as a hexadecimal entity (an icon font's glyph) replaces the text.
    CDuiString code = CDuiString(entity + 3).Left(4);
    if (!code.IsEmpty() && code.GetAt(code.GetLength() - 1) == L' ') {
      code = code.Left(code.GetLength() - 1);
    }
    if (!code.IsEmpty() && code.GetAt(code.GetLength() - 1) == L';') {
      code = code.Left(code.GetLength() - 1);
    }
    const WCHAR ch[2] = {static_cast<WCHAR>(wcstoul(code, nullptr, 16) & 0xFFFF), 0};
    ::DrawTextW(hDC, ch, 1, &rc, uStyle);
  } else {
    ::DrawTextW(hDC, pstrText, -1, &rc, uStyle);
  }
  if (hOldFont != nullptr) ::SelectObject(hDC, hOldFont);
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                             DWORD dwTextColor, int iFont, UINT uStyle, DWORD dwTextBKColor) {
  DrawColor(hDC, rc, dwTextBKColor);
  DrawText(hDC, pManager, rc, pstrText, dwTextColor, iFont, uStyle);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont,
                                UINT) {
  SIZE size = {0, 0};
  if (pstrText == nullptr || pManager == nullptr) return size;
  HGDIOBJ hOldFont = ::SelectObject(hDC, pManager->GetFont(iFont));
  ::GetTextExtentPoint32W(hDC, pstrText, static_cast<int>(wcslen(pstrText)), &size);
  if (hOldFont != nullptr) ::SelectObject(hDC, hOldFont);
  return size;
}

}  // namespace Lattice
