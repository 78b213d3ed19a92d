// HTML-like text: tags for links, bold, colours, fonts, images, line breaks, paragraphs, raw
// text, selection, underline and offsets. When drawing, each line is measured first (its height
// is its tallest font, spacing or image) and then drawn with everything on the line's bottom.
#include <algorithm>
#include <cwchar>
#include <vector>

#include "ui/host/paint_manager.h"
#include "ui/render/descriptor_pairs.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

using render::SelectedObject;
using render::ToColorRef;

namespace {

bool IsCloser(TCHAR ch) { return ch == L'>' || ch == L'}'; }
bool IsBracket(TCHAR ch) { return ch == L'<' || ch == L'{'; }
bool IsAsciiLetter(TCHAR ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

// Registering a font under an id in use replaces the older one; every font derived by HTML text
// goes under this one id.
constexpr int kDerivedFontId = 30000;

// A font on the stack: a copy of the record with its metrics for the target DC.
struct StackFont {
  HFONT hFont = nullptr;
  int id = -1;
  CDuiString face;
  int size = 0;
  bool bold = false;
  bool underline = false;
  bool italic = false;
  TEXTMETRICW tm = {};
};

// The fonts of one call: copies of registered records, and the font copies this call owns.
class HtmlFonts {
 public:
  HtmlFonts(HDC hDC, CPaintManagerUI* pManager) : m_hDC(hDC), m_pManager(pManager) {}
  ~HtmlFonts() {
    for (HFONT h : m_owned) ::DeleteObject(h);
  }
  HtmlFonts(const HtmlFonts&) = delete;
  HtmlFonts& operator=(const HtmlFonts&) = delete;

  StackFont FromRecord(const TFontInfo* info) {
    StackFont f;
    if (info == nullptr) return f;
    f.hFont = info->hFont;
    f.id = info->id;
    f.face = info->sFontName;
    f.size = info->iSize;
    f.bold = info->bBold;
    f.underline = info->bUnderline;
    f.italic = info->bItalic;
    f.tm = info->tm;
    Measure(f);
    return f;
  }

  // A registered font with these properties, or a new one registered under the id for fonts
  // derived by HTML text.
  StackFont FindOrMake(const CDuiString& face, int size, bool bold, bool underline, bool italic) {
    HFONT h = m_pManager->GetFont(face, size, bold, underline, italic);
    if (h == nullptr) {
      h = m_pManager->AddFont(kDerivedFontId, face, size, bold, underline, italic, false);
    }
    if (h == nullptr) return FromRecord(m_pManager->GetDefaultFontInfo());
    return FromRecord(m_pManager->GetFontInfo(h));
  }

  // The next derived font replaces (and deletes) the one registered under the derived id, which
  // may still be on this call's stack: such a font is drawn from a copy that lives as long as
  // the call.
  StackFont Kept(StackFont f) {
    if (f.hFont == nullptr || f.id != kDerivedFontId) return f;
    LOGFONTW lf = {};
    if (::GetObjectW(f.hFont, sizeof(lf), &lf) == 0) return f;
    HFONT copy = ::CreateFontIndirectW(&lf);
    if (copy == nullptr) return f;
    m_owned.push_back(copy);
    f.hFont = copy;
    return f;
  }

 private:
  void Measure(StackFont& f) {
    if (f.hFont == nullptr || f.tm.tmHeight != 0) return;
    HGDIOBJ old = ::SelectObject(m_hDC, f.hFont);
    ::GetTextMetricsW(m_hDC, &f.tm);
    ::SelectObject(m_hDC, old);
  }

  HDC m_hDC;
  CPaintManagerUI* m_pManager;
  std::vector<HFONT> m_owned;
};

// Selects a region back and deletes both regions at the end of the call.
struct ClipState {
  HDC hDC = nullptr;
  HRGN hOld = nullptr;
  HRGN hRgn = nullptr;
  bool restore = false;
  ~ClipState() {
    if (restore) ::SelectClipRgn(hDC, hOld);
    if (hOld != nullptr) ::DeleteObject(hOld);
    if (hRgn != nullptr) ::DeleteObject(hRgn);
  }
};

int ReadInt(LPCTSTR& p) {
  LPTSTR end = nullptr;
  const long v = wcstol(p, &end, 10);
  p = end;
  return static_cast<int>(v);
}

void SkipSpaces(LPCTSTR& p) {
  while (*p > 0 && *p <= L' ') ++p;
}

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText,
                                 DWORD dwTextColor, RECT* prcLinks, CDuiString* sLinks,
                                 int& nLinkRects, int iFont, UINT uStyle) {
  if (pstrText == nullptr || pManager == nullptr || hDC == nullptr) return;
  if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  if (prcLinks == nullptr || sLinks == nullptr) nLinkRects = 0;
  const bool bDraw = (uStyle & DT_CALCRECT) == 0;

  ClipState clip;
  clip.hDC = hDC;
  RECT rcClip = {0, 0, 0, 0};
  ::GetClipBox(hDC, &rcClip);
  clip.hOld = ::CreateRectRgnIndirect(&rcClip);
  clip.hRgn = ::CreateRectRgnIndirect(&rc);
  if (bDraw) {
    ::ExtSelectClipRgn(hDC, clip.hRgn, RGN_AND);
    clip.restore = true;
  }

  HtmlFonts fonts(hDC, pManager);
  const StackFont base = fonts.Kept(fonts.FromRecord(pManager->GetFontInfo(iFont)));
  SelectedObject selected(hDC, base.hFont, false);
  TEXTMETRICW tm = base.tm;
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(dwTextColor));
  ::SetBkColor(hDC, ToColorRef(pManager->GetDefaultSelectedBkColor()));

  if (bDraw && (uStyle & (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM)) != 0) {
    RECT rcText = {0, 0, 9999, 100};
    int nLinks = 0;
    DrawHtmlText(hDC, pManager, rcText, pstrText, dwTextColor, nullptr, nullptr, nLinks, iFont,
                 uStyle | DT_CALCRECT);
    const LONG mw = rcText.right - rcText.left;
    const LONG mh = rcText.bottom - rcText.top;
    if (uStyle & DT_SINGLELINE) {
      if (uStyle & DT_CENTER) {
        rc.left = rc.left + (rc.right - rc.left) / 2 - mw / 2;
        rc.right = rc.left + mw;
      }
      if (uStyle & DT_RIGHT) rc.left = rc.right - mw;
    }
    if (uStyle & DT_VCENTER) {
      rc.top = rc.top + (rc.bottom - rc.top) / 2 - mh / 2;
      rc.bottom = rc.top + mh;
    }
    if (uStyle & DT_BOTTOM) rc.top = rc.bottom - mh;
  }

  bool bHoverLink = false;
  CDuiString sHoverLink;
  const POINT ptMouse = pManager->GetMousePos();
  for (int i = 0; !bHoverLink && i < nLinkRects; ++i) {
    if (::PtInRect(&prcLinks[i], ptMouse)) {
      sHoverLink = sLinks[i];
      bHoverLink = true;
    }
  }

  std::vector<StackFont> fontStack;
  std::vector<DWORD> colorStack;
  std::vector<int> spacingStack;
  fontStack.reserve(10);
  colorStack.reserve(10);
  spacingStack.reserve(10);
  auto topFont = [&]() -> const StackFont& { return fontStack.empty() ? base : fontStack.back(); };
  auto topColor = [&]() { return colorStack.empty() ? dwTextColor : colorStack.back(); };
  auto topSpacing = [&]() { return spacingStack.empty() ? 0 : spacingStack.back(); };

  POINT pt = {rc.left, rc.top};
  int cyLine = tm.tmHeight + tm.tmExternalLeading;
  int cyMeasured = cyLine;  // the height the measure found, used while the line is drawn
  LONG cxMaxWidth = 0;
  LONG cyMinHeight = 0;
  int iLinkIndex = 0;
  bool bInRaw = false;
  bool bInLink = false;
  bool bInSelected = false;
  bool bLineEnd = false;
  bool bLineDraw = false;  // false: measuring the line; true: drawing it
  POINT ptLinkStart = pt;

  std::vector<StackFont> lineFontStack;
  std::vector<DWORD> lineColorStack;
  std::vector<int> lineSpacingStack;
  LPCTSTR pstrLineBegin = pstrText;
  bool bLineInRaw = false;
  bool bLineInSelected = false;
  int iLineLinkIndex = 0;
  bool bLineInLink = false;

  auto selectFont = [&](const StackFont& f) {
    ::SelectObject(hDC, f.hFont);
    tm = f.tm;
    cyLine = std::max(cyLine, static_cast<int>(topSpacing() + tm.tmHeight + tm.tmExternalLeading));
  };
  auto pushFont = [&](const StackFont& f) {
    fontStack.push_back(fonts.Kept(f));
    selectFont(fontStack.back());
  };
  auto popFont = [&]() {
    const StackFont old = topFont();
    ABC abc = {};
    if (old.tm.tmItalic) ::GetCharABCWidthsW(hDC, L' ', L' ', &abc);
    if (!fontStack.empty()) fontStack.pop_back();
    const StackFont& now = topFont();
    selectFont(now);
    // the italic overhang of the text before
    if (old.tm.tmItalic && !now.tm.tmItalic) pt.x += abc.abcC / 2;
  };
  auto derived = [&](bool bold, bool underline, bool italic) {
    const StackFont& cur = topFont();
    return fonts.FindOrMake(cur.face, cur.size, bold, underline, italic);
  };
  auto lineY = [&]() {
    return pt.y + (bLineDraw ? cyMeasured : cyLine) - tm.tmHeight - tm.tmExternalLeading;
  };

  LPCTSTR p = pstrText;
  while (*p != L'\0') {
    if (pt.x < rc.right && *p != L'\n' && !bLineEnd) {
      if (!bInRaw && IsBracket(*p) &&
          ((p[1] >= L'a' && p[1] <= L'z' && (p[2] == L' ' || IsCloser(p[2]))) || p[1] == L'/')) {
        if (p[1] == L'/') {
          // closing tag
          const TCHAR tag = p[2];
          p += 2;
          switch (tag) {
            case L'a':
              if (iLinkIndex < nLinkRects) {
                if (!bLineDraw) {
                  prcLinks[iLinkIndex] = RECT{ptLinkStart.x, ptLinkStart.y, pt.x,
                                              pt.y + tm.tmHeight + tm.tmExternalLeading};
                }
                ++iLinkIndex;
              }
              if (!colorStack.empty()) colorStack.pop_back();
              ::SetTextColor(hDC, ToColorRef(topColor()));
              bInLink = false;
              popFont();
              break;
            case L'b':
            case L'f':
            case L'i':
            case L'u':
              popFont();
              break;
            case L'c':
              if (!colorStack.empty()) colorStack.pop_back();
              ::SetTextColor(hDC, ToColorRef(topColor()));
              break;
            case L'p':
              if (pt.x > rc.left) bLineEnd = true;
              if (!spacingStack.empty()) spacingStack.pop_back();
              break;
            case L's':
              bInSelected = !bInSelected;
              if (bLineDraw) ::SetBkMode(hDC, bInSelected ? OPAQUE : TRANSPARENT);
              break;
            default:
              break;
          }
          while (*p != L'\0' && !IsCloser(*p)) ++p;
          if (*p != L'\0') ++p;
        } else {
          // opening tag
          LPCTSTR pstrTag = p;
          const TCHAR tag = p[1];
          p += 2;
          SkipSpaces(p);
          bool bSkipTag = true;
          switch (tag) {
            case L'a': {
              LPCTSTR start = p;
              while (*p != L'\0' && !IsCloser(*p)) ++p;
              if (iLinkIndex < nLinkRects && !bLineDraw) {
                sLinks[iLinkIndex] = CDuiString(start, static_cast<int>(p - start));
              }
              DWORD clr = dwTextColor != 0 ? dwTextColor : pManager->GetDefaultLinkFontColor();
              if (bHoverLink && iLinkIndex < nLinkRects && sHoverLink == sLinks[iLinkIndex]) {
                clr = pManager->GetDefaultLinkHoverFontColor();
              }
              colorStack.push_back(clr);
              ::SetTextColor(hDC, ToColorRef(clr));
              const StackFont& cur = topFont();
              if (!cur.underline) pushFont(derived(cur.bold, true, cur.italic));
              ptLinkStart = pt;
              bInLink = true;
              break;
            }
            case L'b': {
              const StackFont& cur = topFont();
              if (!cur.bold) pushFont(derived(true, cur.underline, cur.italic));
              break;
            }
            case L'c': {
              if (*p == L'#') ++p;
              const DWORD clr = static_cast<DWORD>(wcstoul(p, nullptr, 16));
              colorStack.push_back(clr);
              ::SetTextColor(hDC, ToColorRef(clr));
              break;
            }
            case L'f': {
              if (*p >= L'0' && *p <= L'9') {
                pushFont(fonts.FromRecord(pManager->GetFontInfo(ReadInt(p))));
              } else {
                LPCTSTR start = p;
                while (*p != L'\0' && *p != L' ' && !IsCloser(*p)) ++p;
                const CDuiString face(start, static_cast<int>(p - start));
                SkipSpaces(p);
                int size = 10;
                if (*p >= L'0' && *p <= L'9') size = ReadInt(p);
                start = p;
                while (*p != L'\0' && !IsCloser(*p)) ++p;
                CDuiString words(start, static_cast<int>(p - start));
                words.MakeLower();
                pushFont(fonts.FindOrMake(face, size, words.Find(L"bold") >= 0,
                                          words.Find(L"underline") >= 0,
                                          words.Find(L"italic") >= 0));
              }
              break;
            }
            case L'i': {
              LPCTSTR pArg = p;
              while (*p != L'\0' && *p != L' ' && !IsCloser(*p)) ++p;
              const CDuiString name(pArg, static_cast<int>(p - pArg));
              if (name.IsEmpty()) {
                const StackFont& cur = topFont();
                if (!cur.italic) pushFont(derived(cur.bold, cur.underline, true));
                break;
              }
              SkipSpaces(p);
              int count = 1;
              int index = 0;
              if (*p >= L'0' && *p <= L'9') count = ReadInt(p);
              SkipSpaces(p);
              if (*p >= L'0' && *p <= L'9') index = ReadInt(p);
              const TImageInfo* image = nullptr;
              if (wcsstr(pArg, L"file='") != nullptr || wcsstr(pArg, L"res='") != nullptr) {
                CDuiString file;
                CDuiString type;
                ForEachDescriptorPair(pArg, [&](const CDuiString& key, const CDuiString& value) {
                  if (key == L"file" || key == L"res") file = value;
                  if (key == L"restype") type = value;
                });
                image = pManager->GetImageEx(file, type.IsEmpty() ? nullptr : type.GetData());
              } else {
                image = pManager->GetImageEx(name);
              }
              if (image == nullptr) break;
              const int w = count > 1 ? image->nX / count : image->nX;
              const int h = image->nY;
              if (pt.x + w > rc.right && pt.x > rc.left && (uStyle & DT_SINGLELINE) == 0) {
                bLineEnd = true;
                p = pstrTag;  // read again on the next line
                bSkipTag = false;
                break;
              }
              if (bLineDraw) {
                const int cyPlace = cyMeasured;
                RECT rcImage = {pt.x, pt.y + cyPlace - h, pt.x + w, pt.y + cyPlace};
                if (h < cyPlace) ::OffsetRect(&rcImage, 0, -(cyPlace - h) / 2);
                const RECT rcBmpPart = {index * w, 0, (index + 1) * w, h};
                const RECT rcCorner = {0, 0, 0, 0};
                DrawImage(hDC, image->hBitmap, rcImage, rc, rcBmpPart, rcCorner, image->bAlpha,
                          255);
              }
              pt.x += w;
              cyMinHeight = pt.y + h;
              cxMaxWidth = std::max(cxMaxWidth, pt.x);
              cyLine = std::max(cyLine, h);
              break;
            }
            case L'n':
              if ((uStyle & DT_SINGLELINE) == 0) bLineEnd = true;
              break;
            case L'p':
              if (pt.x > rc.left) bLineEnd = true;
              spacingStack.push_back(ReadInt(p));
              break;
            case L'r':
              bInRaw = true;
              break;
            case L's':
              bInSelected = !bInSelected;
              if (bLineDraw) ::SetBkMode(hDC, bInSelected ? OPAQUE : TRANSPARENT);
              break;
            case L'u': {
              const StackFont& cur = topFont();
              if (!cur.underline) pushFont(derived(cur.bold, true, cur.italic));
              break;
            }
            case L'x':
              pt.x += ReadInt(p);
              cxMaxWidth = std::max(cxMaxWidth, pt.x);
              break;
            case L'y':
              cyLine = ReadInt(p);
              break;
            default:
              break;
          }
          if (bSkipTag) {
            while (*p != L'\0' && !IsCloser(*p)) ++p;
            if (*p != L'\0') ++p;
          }
        }
      } else if (!bInRaw && ((p[0] == L'<' && (p[1] == L'{' || p[1] == L'}') && p[2] == L'>') ||
                             (p[0] == L'{' && (p[1] == L'<' || p[1] == L'>') && p[2] == L'}'))) {
        // an escaped bracket
        SIZE szChar = {0, 0};
        ::GetTextExtentPoint32W(hDC, p + 1, 1, &szChar);
        if (bLineDraw) ::TextOutW(hDC, pt.x, lineY(), p + 1, 1);
        pt.x += szChar.cx;
        cxMaxWidth = std::max(cxMaxWidth, pt.x);
        p += 3;
      } else if (!bInRaw && *p == L' ') {
        SIZE szSpace = {0, 0};
        ::GetTextExtentPoint32W(hDC, L" ", 1, &szSpace);
        if (bLineDraw) ::TextOutW(hDC, pt.x, lineY(), L" ", 1);
        pt.x += szSpace.cx;
        cxMaxWidth = std::max(cxMaxWidth, pt.x);
        ++p;
      } else {
        // a run of text
        LPCTSTR run = p;
        int cchChars = 0;
        int cchLastGoodWord = 0;
        SIZE szText = {0, 0};
        bool bEllipsis = false;
        if (IsBracket(*p)) {
          ++p;
          ++cchChars;
        }
        auto rawEnd = [](LPCTSTR q) {
          return IsBracket(q[0]) && q[1] == L'/' && q[2] == L'r' && IsCloser(q[3]);
        };
        while (*p != L'\0' && *p != L'\n') {
          if (!bInRaw && IsBracket(*p)) break;
          if (bInRaw && rawEnd(p)) {
            bInRaw = false;
            break;
          }
          const TCHAR ch = *p;
          ++p;
          ++cchChars;
          szText.cx = cchChars * tm.tmMaxCharWidth;
          if (pt.x + szText.cx >= rc.right) ::GetTextExtentPoint32W(hDC, run, cchChars, &szText);
          if (pt.x + szText.cx > rc.right) {
            if (pt.x != rc.left) {
              --cchChars;
              --p;
            }
            if ((uStyle & DT_WORDBREAK) != 0 && cchLastGoodWord > 0) {
              cchChars = cchLastGoodWord;
              p = run + cchChars;
            }
            if ((uStyle & DT_END_ELLIPSIS) != 0 && cchChars > 0) {
              cchChars -= cchChars >= 2 ? 2 : 1;
              p = run + cchChars;
              bEllipsis = true;
            }
            bLineEnd = true;
            cxMaxWidth = std::max(cxMaxWidth, pt.x);
            break;
          }
          if (!IsAsciiLetter(ch) || ch == L' ') cchLastGoodWord = cchChars;
        }
        ::GetTextExtentPoint32W(hDC, run, cchChars, &szText);
        if (bLineDraw) {
          LONG x = pt.x;
          if ((uStyle & DT_SINGLELINE) == 0) {
            if (uStyle & DT_CENTER) {
              x += (rc.right - rc.left - szText.cx) / 2;
            } else if (uStyle & DT_RIGHT) {
              x += rc.right - rc.left - szText.cx;
            }
          }
          ::TextOutW(hDC, x, lineY(), run, cchChars);
          // NOTE: the dots go at the line's top, so on a line made taller by a bigger font or
          // an image they do not share the run's baseline.
          if (bEllipsis) ::TextOutW(hDC, x + szText.cx, pt.y, L"...", 3);
        }
        pt.x += szText.cx;
        if (bEllipsis) pt.x = std::max(pt.x, rc.right);
        cxMaxWidth = std::max(cxMaxWidth, pt.x);
      }
    } else {
      // end of a line (or of one phase of it)
      if (*p == L'\n') ++p;
      if (!bLineDraw) {
        if (bInLink && iLinkIndex < nLinkRects) {
          prcLinks[iLinkIndex] = RECT{ptLinkStart.x, ptLinkStart.y, std::min(pt.x, rc.right),
                                      pt.y + cyLine};
          if (iLinkIndex + 1 < nLinkRects) sLinks[iLinkIndex + 1] = sLinks[iLinkIndex];
          ++iLinkIndex;
        }
        for (int i = iLineLinkIndex; i < iLinkIndex; ++i) prcLinks[i].bottom = pt.y + cyLine;
        if (bDraw) {
          iLinkIndex = iLineLinkIndex;
          bInLink = bLineInLink;
        }
      } else {
        if (bInLink && iLinkIndex < nLinkRects) ++iLinkIndex;
        iLineLinkIndex = iLinkIndex;
        bLineInLink = bInLink;
      }
      if ((uStyle & DT_SINGLELINE) != 0 && (!bDraw || bLineDraw)) break;
      if (bDraw) bLineDraw = !bLineDraw;
      pt.x = rc.left;
      if (!bLineDraw) pt.y += cyLine;
      if (bDraw && pt.y > rc.bottom) break;
      ptLinkStart = pt;
      cyLine = topSpacing() + tm.tmHeight + tm.tmExternalLeading;
      if (bLineDraw) cyLine = cyMeasured;
      bLineEnd = false;
      if (pt.x >= rc.right) break;
    }

    if (bDraw && (pt.x >= rc.right || *p == L'\n' || *p == L'\0' || bLineEnd)) {
      bLineEnd = true;
      if (!bLineDraw) {
        fontStack = lineFontStack;
        colorStack = lineColorStack;
        spacingStack = lineSpacingStack;
        bInRaw = bLineInRaw;
        bInSelected = bLineInSelected;
        p = pstrLineBegin;
        cyMeasured = cyLine;
        const StackFont& f = topFont();
        ::SelectObject(hDC, f.hFont);
        tm = f.tm;
        ::SetTextColor(hDC, ToColorRef(topColor()));
        ::SetBkMode(hDC, bInSelected ? OPAQUE : TRANSPARENT);
      } else {
        lineFontStack = fontStack;
        lineColorStack = colorStack;
        lineSpacingStack = spacingStack;
        bLineInRaw = bInRaw;
        bLineInSelected = bInSelected;
        pstrLineBegin = p;
      }
    }
  }

  nLinkRects = iLinkIndex;
  if (!bDraw) {
    rc.bottom = std::max(cyMinHeight, pt.y + cyLine);
    rc.right = std::min(rc.right, cxMaxWidth);
  }
}

}  // namespace Lattice
