// Font creation.
#include <cwchar>
#include <memory>

#include "port/gdi/font_object.h"
#include "port/win32.h"

using port::gdi::FontObject;
using port::gdi::GdiObjects;

// A null LOGFONTW fails with ERROR_INVALID_PARAMETER; otherwise the FontObject keeps its own copy,
// so the caller's structure may go away.
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HFONT>(GdiObjects::Insert(std::make_shared<FontObject>(*lplf)));
}

// Width, escapement, orientation, charset, precisions and pitch are kept only in the LOGFONTW for
// GetObjectW; RequestOf reads none of them.
HFONT WINAPI CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic != 0);
  lf.lfUnderline = static_cast<BYTE>(bUnderline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // lf is zeroed and at most LF_FACESIZE - 1 characters are copied, so the face stays terminated;
  // a null face leaves it empty, which selects the default face.
  if (pszFaceName != nullptr) std::wcsncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}
