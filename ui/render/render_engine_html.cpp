// HTML-like text: tags for links, bold, colours, fonts, images, line breaks, paragraphs, raw
// text, selection, underline and offsets. The markup is read by html_markup; here each line is
// measured (its height is its tallest font, spacing or image, and its links get their
// rectangles) and then, from the state saved at the line's start, painted with everything on the
// line's bottom.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/render/html_markup.h"
#include "ui/render/render_context.h"
#include "ui/render/render_engine.h"
#include "ui/render/render_gdi.h"

namespace Lattice {

using render::SelectedObject;
using render::ToColorRef;

namespace {

// Registering a font under an id in use replaces the older one; every font derived by HTML text
// goes under this one id.
constexpr int kDerivedFontId = 30000;

// Tags nested deeper than this on one stack (font, colour or spacing) change nothing and their
// closers undo nothing: no skin nests more than a few, and a hostile text of 100,000 nested tags
// would otherwise copy an ever deeper stack at each line.
constexpr size_t kMaxHtmlNesting = 64;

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
  HtmlFonts(HDC hDC, IRenderContextUI* pManager) : m_hDC(hDC), m_pManager(pManager) {}
  ~HtmlFonts() {
    for (const OwnedFont& owned : m_owned) ::DeleteObject(owned.hFont);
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
    // One copy per distinct font, however many tags ask for it.
    for (const OwnedFont& owned : m_owned) {
      if (std::memcmp(&owned.lf, &lf, sizeof(lf)) == 0) {
        f.hFont = owned.hFont;
        return f;
      }
    }
    HFONT copy = ::CreateFontIndirectW(&lf);
    if (copy == nullptr) return f;
    m_owned.push_back(OwnedFont{lf, copy});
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

  struct OwnedFont {
    LOGFONTW lf;
    HFONT hFont;
  };

  HDC m_hDC;
  IRenderContextUI* m_pManager;
  std::vector<OwnedFont> m_owned;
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

// One call's walk over the text. Without DT_CALCRECT each line is walked twice: a measuring
// phase, then a painting phase that starts again from the state saved at the line's start; with
// it every line is only measured.
class HtmlTextWalk {
 public:
  HtmlTextWalk(HDC hDC, IRenderContextUI* pManager, RECT& rc, DWORD dwTextColor, RECT* prcLinks,
               CDuiString* sLinks, int nLinkRects, UINT uStyle, HtmlFonts& fonts,
               const StackFont& base)
      : m_hDC(hDC), m_pManager(pManager), m_rc(rc), m_dwTextColor(dwTextColor),
        m_prcLinks(prcLinks), m_sLinks(sLinks), m_nLinkRects(nLinkRects), m_uStyle(uStyle),
        m_bDraw((uStyle & DT_CALCRECT) == 0), m_fonts(fonts), m_base(base), m_tm(base.tm) {
    m_fontStack.reserve(10);
    m_colorStack.reserve(10);
    m_spacingStack.reserve(10);
  }

  // Walks the whole text; returns the number of links found.
  int Walk(LPCTSTR pstrText) {
    FindHoverLink();
    m_pt = {m_rc.left, m_rc.top};
    m_cyLine = m_tm.tmHeight + m_tm.tmExternalLeading;
    m_cyMeasured = m_cyLine;
    m_ptLinkStart = m_pt;
    m_pLineBegin = pstrText;
    m_pLineStart = pstrText;
    m_p = pstrText;
    while (*m_p != L'\0') {
      if (m_pt.x < m_rc.right && *m_p != L'\n' && !m_bLineEnd) {
        Step();
      } else if (!EndLine()) {
        break;
      }
      if (m_bDraw && (m_pt.x >= m_rc.right || *m_p == L'\n' || *m_p == L'\0' || m_bLineEnd)) {
        m_bLineEnd = true;
        SwitchPhase();
      }
    }
    if (!m_bDraw) {
      m_rc.bottom = std::max(m_cyMinHeight, m_pt.y + m_cyLine);
      m_rc.right = std::min(m_rc.right, m_cxMaxWidth);
    }
    return m_iLinkIndex;
  }

 private:
  // --- reading: one token and what its tag changes ---

  void Step() {
    switch (html::Classify(m_p, m_bInRaw)) {
      case html::Token::kCloseTag:
        CloseTag();
        break;
      case html::Token::kOpenTag:
        OpenTag();
        break;
      case html::Token::kEscapedBracket:
        Character(m_p + 1);
        m_p += 3;
        break;
      case html::Token::kSpace:
        Character(L" ");
        ++m_p;
        break;
      case html::Token::kText:
        TextRun();
        break;
    }
  }

  void CloseTag() {
    const TCHAR tag = m_p[2];
    m_p += 2;
    switch (tag) {
      case L'a':
        if (m_iLinkIndex < m_nLinkRects) {
          if (!m_bLineDraw) {
            m_prcLinks[m_iLinkIndex] = RECT{m_ptLinkStart.x, m_ptLinkStart.y, m_pt.x,
                                            m_pt.y + m_tm.tmHeight + m_tm.tmExternalLeading};
          }
          ++m_iLinkIndex;
        }
        PopColor();
        m_bInLink = false;
        PopFont();
        break;
      case L'b':
      case L'f':
      case L'i':
      case L'u':
        PopFont();
        break;
      case L'c':
        PopColor();
        break;
      case L'p':
        if (m_pt.x > m_rc.left) m_bLineEnd = true;
        if (m_nestedTooDeep.spacing > 0) {
          --m_nestedTooDeep.spacing;
        } else if (!m_spacingStack.empty()) {
          m_spacingStack.pop_back();
        }
        break;
      case L's':
        ToggleSelected();
        break;
      default:
        break;
    }
    html::SkipTagRest(m_p);
  }

  void OpenTag() {
    LPCTSTR pstrTag = m_p;
    const TCHAR tag = m_p[1];
    m_p += 2;
    html::SkipSpaces(m_p);
    switch (tag) {
      case L'a': {
        const CDuiString target = html::ReadLinkTarget(m_p);
        if (m_iLinkIndex < m_nLinkRects && !m_bLineDraw) m_sLinks[m_iLinkIndex] = target;
        DWORD clr = m_dwTextColor != 0 ? m_dwTextColor : m_pManager->GetDefaultLinkFontColor();
        if (m_bHoverLink && m_iLinkIndex < m_nLinkRects &&
            m_sHoverLink == m_sLinks[m_iLinkIndex]) {
          clr = m_pManager->GetDefaultLinkHoverFontColor();
        }
        PushColor(clr);
        const StackFont& cur = TopFont();
        if (!cur.underline) PushFont(Derived(cur.bold, true, cur.italic));
        m_ptLinkStart = m_pt;
        m_bInLink = true;
        break;
      }
      case L'b': {
        const StackFont& cur = TopFont();
        if (!cur.bold) PushFont(Derived(true, cur.underline, cur.italic));
        break;
      }
      case L'c':
        PushColor(html::ReadColor(m_p));
        break;
      case L'f': {
        const html::FontTag font = html::ReadFontTag(m_p);
        if (font.byId) {
          PushFont(m_fonts.FromRecord(m_pManager->GetFontInfo(font.id)));
        } else {
          PushFont(m_fonts.FindOrMake(font.face, font.size, font.bold, font.underline,
                                      font.italic));
        }
        break;
      }
      case L'i': {
        const html::ImageTag image = html::ReadImageTag(m_p);
        if (image.name.IsEmpty()) {
          const StackFont& cur = TopFont();
          if (!cur.italic) PushFont(Derived(cur.bold, cur.underline, true));
        } else if (!InlineImage(image)) {
          m_p = pstrTag;  // read again on the next line
          return;
        }
        break;
      }
      case L'n':
        if ((m_uStyle & DT_SINGLELINE) == 0) m_bLineEnd = true;
        break;
      case L'p':
        if (m_pt.x > m_rc.left) m_bLineEnd = true;
        if (m_spacingStack.size() < kMaxHtmlNesting) {
          m_spacingStack.push_back(html::ReadInt(m_p));
        } else {
          ++m_nestedTooDeep.spacing;
        }
        break;
      case L'r':
        m_bInRaw = true;
        break;
      case L's':
        ToggleSelected();
        break;
      case L'u': {
        const StackFont& cur = TopFont();
        if (!cur.underline) PushFont(Derived(cur.bold, true, cur.italic));
        break;
      }
      case L'x':
        m_pt.x += html::ReadInt(m_p);
        m_cxMaxWidth = std::max(m_cxMaxWidth, m_pt.x);
        break;
      case L'y':
        m_cyLine = html::ReadInt(m_p);
        break;
      default:
        break;
    }
    html::SkipTagRest(m_p);
  }

  // --- measuring and painting what a token shows ---

  // Places an inline image; false when it does not fit and goes to the next line instead.
  bool InlineImage(const html::ImageTag& tag) {
    CDuiString file;
    CDuiString type;
    bool bDescriptor = false;
    html::ImageSource(tag, file, type, bDescriptor);
    const TImageInfo* image =
        bDescriptor ? m_pManager->GetImageEx(file, type.IsEmpty() ? nullptr : type.GetData())
                    : m_pManager->GetImageEx(file);
    if (image == nullptr) return true;
    const int w = tag.count > 1 ? image->nX / tag.count : image->nX;
    const int h = image->nY;
    if (m_pt.x + w > m_rc.right && m_pt.x > m_rc.left && (m_uStyle & DT_SINGLELINE) == 0) {
      m_bLineEnd = true;
      return false;
    }
    if (m_bLineDraw) PaintImage(*image, tag.index, w, h);
    m_pt.x += w;
    m_cyMinHeight = m_pt.y + h;
    m_cxMaxWidth = std::max(m_cxMaxWidth, m_pt.x);
    m_cyLine = std::max(m_cyLine, h);
    return true;
  }

  // One character shown as text (a space or an escaped bracket).
  void Character(LPCTSTR ch) {
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, ch, 1, &sz);
    if (m_bLineDraw) ::TextOutW(m_hDC, m_pt.x, LineY(), ch, 1);
    m_pt.x += sz.cx;
    m_cxMaxWidth = std::max(m_cxMaxWidth, m_pt.x);
  }

  // A run of text: as much of it as fits on the line, broken at a word or cut with an ellipsis
  // when the style asks for it.
  void TextRun() {
    LPCTSTR run = m_p;
    bool bEllipsis = false;
    const int cchChars = FitRun(run, bEllipsis);
    SIZE szText = {0, 0};
    ::GetTextExtentPoint32W(m_hDC, run, cchChars, &szText);
    if (m_bLineDraw) PaintRun(run, cchChars, szText, bEllipsis);
    m_pt.x += szText.cx;
    if (bEllipsis) m_pt.x = std::max(m_pt.x, m_rc.right);
    m_cxMaxWidth = std::max(m_cxMaxWidth, m_pt.x);
  }

  // Moves m_p over the characters of the run that fit and returns their count.
  int FitRun(LPCTSTR run, bool& bEllipsis) {
    int cchChars = 0;
    int cchLastGoodWord = 0;
    SIZE szText = {0, 0};
    if (html::IsBracket(*m_p)) {
      ++m_p;
      ++cchChars;
    }
    while (*m_p != L'\0' && *m_p != L'\n') {
      if (!m_bInRaw && html::IsBracket(*m_p)) break;
      if (m_bInRaw && html::IsRawEnd(m_p)) {
        m_bInRaw = false;
        break;
      }
      const TCHAR ch = *m_p;
      ++m_p;
      ++cchChars;
      szText.cx = cchChars * m_tm.tmMaxCharWidth;
      if (m_pt.x + szText.cx >= m_rc.right) ::GetTextExtentPoint32W(m_hDC, run, cchChars, &szText);
      if (m_pt.x + szText.cx > m_rc.right) {
        if (m_pt.x != m_rc.left) {
          --cchChars;
          --m_p;
        }
        if ((m_uStyle & DT_WORDBREAK) != 0 && cchLastGoodWord > 0) {
          cchChars = cchLastGoodWord;
          m_p = run + cchChars;
        }
        if ((m_uStyle & DT_END_ELLIPSIS) != 0 && cchChars > 0) {
          cchChars -= cchChars >= 2 ? 2 : 1;
          m_p = run + cchChars;
          bEllipsis = true;
        }
        m_bLineEnd = true;
        m_cxMaxWidth = std::max(m_cxMaxWidth, m_pt.x);
        break;
      }
      if (!html::IsAsciiLetter(ch) || ch == L' ') cchLastGoodWord = cchChars;
    }
    return cchChars;
  }

  void PaintRun(LPCTSTR run, int cchChars, SIZE szText, bool bEllipsis) {
    LONG x = m_pt.x;
    if ((m_uStyle & DT_SINGLELINE) == 0) {
      if (m_uStyle & DT_CENTER) {
        x += (m_rc.right - m_rc.left - szText.cx) / 2;
      } else if (m_uStyle & DT_RIGHT) {
        x += m_rc.right - m_rc.left - szText.cx;
      }
    }
    ::TextOutW(m_hDC, x, LineY(), run, cchChars);
    // NOTE: the dots go at the line's top, so on a line made taller by a bigger font or an image
    // they do not share the run's baseline.
    if (bEllipsis) ::TextOutW(m_hDC, x + szText.cx, m_pt.y, L"...", 3);
  }

  // Images sit on the line's bottom, centred when shorter than the line.
  void PaintImage(const TImageInfo& image, int index, int w, int h) {
    const int cyPlace = m_cyMeasured;
    RECT rcImage = {m_pt.x, m_pt.y + cyPlace - h, m_pt.x + w, m_pt.y + cyPlace};
    if (h < cyPlace) ::OffsetRect(&rcImage, 0, -(cyPlace - h) / 2);
    // A cell past the picture's edge has nothing to show; the test also keeps the arithmetic
    // below inside an int for any index the markup names.
    if (index < 0 || static_cast<int64_t>(index) * w >= image.nX) return;
    const RECT rcBmpPart = {index * w, 0, (index + 1) * w, h};
    const RECT rcCorner = {0, 0, 0, 0};
    CRenderEngine::DrawImage(m_hDC, image.hBitmap, rcImage, m_rc, rcBmpPart, rcCorner,
                             image.bAlpha, 255);
  }

  // The top of text in the current font on the line's bottom: the line's height is the one
  // being measured, or the measured one while painting.
  int LineY() const {
    return m_pt.y + (m_bLineDraw ? m_cyMeasured : m_cyLine) - m_tm.tmHeight -
           m_tm.tmExternalLeading;
  }

  // --- lines and phases ---

  // The end of a line (or of one phase of it); false when the walk stops here.
  bool EndLine() {
    if (*m_p == L'\n') ++m_p;
    // A whole line (measured, and painted when drawing) that took nothing, because the rectangle
    // is too narrow for a character or the ellipsis cut the line to none, would come back the same
    // on every line after it; measuring has no bottom that would stop it.
    const bool bLineDone = !m_bDraw || m_bLineDraw;
    if (bLineDone) {
      if (m_p == m_pLineStart) return false;
      m_pLineStart = m_p;
    }
    if (!m_bLineDraw) {
      if (m_bInLink && m_iLinkIndex < m_nLinkRects) {
        // A link that goes on to the next line: this line's part, and the same target again.
        m_prcLinks[m_iLinkIndex] = RECT{m_ptLinkStart.x, m_ptLinkStart.y,
                                        std::min(m_pt.x, m_rc.right), m_pt.y + m_cyLine};
        if (m_iLinkIndex + 1 < m_nLinkRects) m_sLinks[m_iLinkIndex + 1] = m_sLinks[m_iLinkIndex];
        ++m_iLinkIndex;
      }
      for (int i = m_iLineLinkIndex; i < m_iLinkIndex; ++i) {
        m_prcLinks[i].bottom = m_pt.y + m_cyLine;
      }
      if (m_bDraw) {
        m_iLinkIndex = m_iLineLinkIndex;
        m_bInLink = m_bLineInLink;
      }
    } else {
      if (m_bInLink && m_iLinkIndex < m_nLinkRects) ++m_iLinkIndex;
      m_iLineLinkIndex = m_iLinkIndex;
      m_bLineInLink = m_bInLink;
    }
    if ((m_uStyle & DT_SINGLELINE) != 0 && (!m_bDraw || m_bLineDraw)) return false;
    if (m_bDraw) m_bLineDraw = !m_bLineDraw;
    m_pt.x = m_rc.left;
    if (!m_bLineDraw) m_pt.y += m_cyLine;
    if (m_bDraw && m_pt.y > m_rc.bottom) return false;
    m_ptLinkStart = m_pt;
    m_cyLine = TopSpacing() + m_tm.tmHeight + m_tm.tmExternalLeading;
    if (m_bLineDraw) m_cyLine = m_cyMeasured;
    m_bLineEnd = false;
    return m_pt.x < m_rc.right;
  }

  // At the end of a measured line: back to its start to paint it on the measured height. At the
  // end of a painted line: its end is where the next line starts.
  void SwitchPhase() {
    if (!m_bLineDraw) {
      m_fontStack = m_lineFontStack;
      m_colorStack = m_lineColorStack;
      m_spacingStack = m_lineSpacingStack;
      m_nestedTooDeep = m_lineNestedTooDeep;
      m_bInRaw = m_bLineInRaw;
      m_bInSelected = m_bLineInSelected;
      m_p = m_pLineBegin;
      m_cyMeasured = m_cyLine;
      const StackFont& f = TopFont();
      ::SelectObject(m_hDC, f.hFont);
      m_tm = f.tm;
      ::SetTextColor(m_hDC, ToColorRef(TopColor()));
      ::SetBkMode(m_hDC, m_bInSelected ? OPAQUE : TRANSPARENT);
    } else {
      m_lineFontStack = m_fontStack;
      m_lineColorStack = m_colorStack;
      m_lineSpacingStack = m_spacingStack;
      m_lineNestedTooDeep = m_nestedTooDeep;
      m_bLineInRaw = m_bInRaw;
      m_bLineInSelected = m_bInSelected;
      m_pLineBegin = m_p;
    }
  }

  // --- the font, colour and spacing stacks ---

  const StackFont& TopFont() const { return m_fontStack.empty() ? m_base : m_fontStack.back(); }
  DWORD TopColor() const { return m_colorStack.empty() ? m_dwTextColor : m_colorStack.back(); }
  int TopSpacing() const { return m_spacingStack.empty() ? 0 : m_spacingStack.back(); }

  void SelectFont(const StackFont& f) {
    ::SelectObject(m_hDC, f.hFont);
    m_tm = f.tm;
    m_cyLine = std::max(m_cyLine,
                        static_cast<int>(TopSpacing() + m_tm.tmHeight + m_tm.tmExternalLeading));
  }
  void PushFont(const StackFont& f) {
    if (m_fontStack.size() >= kMaxHtmlNesting) {
      ++m_nestedTooDeep.fonts;
      return;
    }
    m_fontStack.push_back(m_fonts.Kept(f));
    SelectFont(m_fontStack.back());
  }
  void PopFont() {
    if (m_nestedTooDeep.fonts > 0) {
      --m_nestedTooDeep.fonts;
      return;
    }
    const StackFont old = TopFont();
    ABC abc = {};
    if (old.tm.tmItalic) ::GetCharABCWidthsW(m_hDC, L' ', L' ', &abc);
    if (!m_fontStack.empty()) m_fontStack.pop_back();
    const StackFont& now = TopFont();
    SelectFont(now);
    // the italic overhang of the text before
    if (old.tm.tmItalic && !now.tm.tmItalic) m_pt.x += abc.abcC / 2;
  }
  StackFont Derived(bool bold, bool underline, bool italic) {
    const StackFont& cur = TopFont();
    return m_fonts.FindOrMake(cur.face, cur.size, bold, underline, italic);
  }
  void PushColor(DWORD clr) {
    if (m_colorStack.size() >= kMaxHtmlNesting) {
      ++m_nestedTooDeep.colors;
      return;
    }
    m_colorStack.push_back(clr);
    ::SetTextColor(m_hDC, ToColorRef(clr));
  }
  void PopColor() {
    if (m_nestedTooDeep.colors > 0) {
      --m_nestedTooDeep.colors;
      return;
    }
    if (!m_colorStack.empty()) m_colorStack.pop_back();
    ::SetTextColor(m_hDC, ToColorRef(TopColor()));
  }
  void ToggleSelected() {
    m_bInSelected = !m_bInSelected;
    if (m_bLineDraw) ::SetBkMode(m_hDC, m_bInSelected ? OPAQUE : TRANSPARENT);
  }

  // The link under the mouse, from the rectangles an earlier call left in the caller's arrays.
  void FindHoverLink() {
    const POINT ptMouse = m_pManager->GetMousePos();
    for (int i = 0; !m_bHoverLink && i < m_nLinkRects; ++i) {
      if (::PtInRect(&m_prcLinks[i], ptMouse)) {
        m_sHoverLink = m_sLinks[i];
        m_bHoverLink = true;
      }
    }
  }

  HDC m_hDC;
  IRenderContextUI* m_pManager;
  RECT& m_rc;
  const DWORD m_dwTextColor;
  RECT* m_prcLinks;
  CDuiString* m_sLinks;
  const int m_nLinkRects;
  const UINT m_uStyle;
  const bool m_bDraw;
  HtmlFonts& m_fonts;
  const StackFont& m_base;
  TEXTMETRICW m_tm;

  bool m_bHoverLink = false;
  CDuiString m_sHoverLink;

  LPCTSTR m_p = nullptr;
  std::vector<StackFont> m_fontStack;
  std::vector<DWORD> m_colorStack;
  std::vector<int> m_spacingStack;
  // Opening tags not pushed because their stack was full; their closers pop nothing.
  struct Overflow {
    size_t fonts = 0;
    size_t colors = 0;
    size_t spacing = 0;
  };
  Overflow m_nestedTooDeep;
  POINT m_pt = {0, 0};
  int m_cyLine = 0;
  int m_cyMeasured = 0;  // the height the measure found, used while the line is painted
  LONG m_cxMaxWidth = 0;
  LONG m_cyMinHeight = 0;
  int m_iLinkIndex = 0;
  bool m_bInRaw = false;
  bool m_bInLink = false;
  bool m_bInSelected = false;
  bool m_bLineEnd = false;
  bool m_bLineDraw = false;  // false: measuring the line; true: painting it
  POINT m_ptLinkStart = {0, 0};

  // The state at the start of the current line, where painting begins.
  std::vector<StackFont> m_lineFontStack;
  std::vector<DWORD> m_lineColorStack;
  std::vector<int> m_lineSpacingStack;
  Overflow m_lineNestedTooDeep;
  LPCTSTR m_pLineBegin = nullptr;
  LPCTSTR m_pLineStart = nullptr;  // where the line now walked started, to see it made progress
  bool m_bLineInRaw = false;
  bool m_bLineInSelected = false;
  int m_iLineLinkIndex = 0;
  bool m_bLineInLink = false;
};

}  // namespace

void CRenderEngine::DrawHtmlText(HDC hDC, IRenderContextUI* pManager, RECT& rc, LPCTSTR pstrText,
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
  ::SetBkMode(hDC, TRANSPARENT);
  ::SetTextColor(hDC, ToColorRef(dwTextColor));
  ::SetBkColor(hDC, ToColorRef(pManager->GetDefaultSelectedBkColor()));

  // Alignment other than left and top needs the text's size first.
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

  HtmlTextWalk walk(hDC, pManager, rc, dwTextColor, prcLinks, sLinks, nLinkRects, uStyle, fonts,
                    base);
  nLinkRects = walk.Walk(pstrText);
}

}  // namespace Lattice
