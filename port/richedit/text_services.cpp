// The services object: reference counting, what it reads from its host, drawing and sizes.
#include "port/richedit/text_services.h"

#include <algorithm>
#include <cstring>

#include "port/gdi/device_context.h"
#include "port/gdi/text_painter.h"

namespace port::richedit {

namespace {

// Used whenever the character format has no positive height.
constexpr LONG kDefaultTwips = 180;  // 12 pixels at 96 dots per inch

// Reads vertical dots per inch from the host's device context and releases the context again. It
// falls back to 96 when the host gives no context or the reported value is not positive.
int DpiOf(ITextHost* host) {
  HDC dc = host->TxGetDC();
  int dpi = dc != nullptr ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
  if (dc != nullptr) host->TxReleaseDC(dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

// Properties come first, then the character format (which needs the host's DPI), then the
// paragraph format, and only then the client rectangle. cache_ starts with one entry so paragraph
// 0 has a cache slot before any text is set.
TextServices::TextServices(ITextHost* host) : host_(host), cache_(1) {
  ReadProperties();
  const CHARFORMATW* format = nullptr;
  ReadCharFormat(SUCCEEDED(host_->TxGetCharFormat(&format)) ? format : nullptr);
  const PARAFORMAT* para = nullptr;
  ReadParaFormat(SUCCEEDED(host_->TxGetParaFormat(&para)) ? para : nullptr);
  SyncClient();
}

TextServices::~TextServices() = default;

// Only IUnknown and ITextServices are answered; a successful query adds a reference for the
// caller, as COM requires.
HRESULT TextServices::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ITextServices)) {
    *ppv = static_cast<ITextServices*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TextServices::AddRef() { return ++refs_; }

// Returns the local count, because after the last release `this` has been deleted and its members
// can no longer be read.
ULONG TextServices::Release() {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

// ---------------------------------------------------------------------------------------------
// Settings from the host
// ---------------------------------------------------------------------------------------------

void TextServices::ReadProperties() {
  DWORD bits = 0;
  // Only the low 12 property bits are kept; on failure the previous bits stay.
  if (SUCCEEDED(host_->TxGetPropertyBits(0xFFFFFFFF, &bits))) props_ = bits & 0xFFF;
  DWORD length = 0;
  if (SUCCEEDED(host_->TxGetMaxLength(&length))) {
    // Zero, or a length beyond the LONG range, becomes the largest LONG. For example, a host
    // answering 0 gets no practical limit.
    max_length_ = length == 0 || length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(length);
  }
  WCHAR ch = 0;
  if (SUCCEEDED(host_->TxGetPasswordChar(&ch))) password_char_ = ch;
}

// A format at least as large as CHARFORMATW is copied, up to CHARFORMAT2W's size. A null or
// too-small format keeps the previous one, or sets 12-point-like defaults on the first call.
// cbSize is then always set, so a later bad format no longer resets it.
void TextServices::ReadCharFormat(const CHARFORMATW* format) {
  if (format != nullptr && format->cbSize >= sizeof(CHARFORMATW)) {
    const size_t size = format->cbSize >= sizeof(CHARFORMAT2W) ? sizeof(CHARFORMAT2W)
                                                                : sizeof(CHARFORMATW);
    std::memcpy(&char_format_, format, size);
  } else if (char_format_.cbSize == 0) {
    char_format_.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE;
    char_format_.dwEffects = CFE_AUTOCOLOR;
    char_format_.yHeight = kDefaultTwips;
  }
  char_format_.cbSize = sizeof(CHARFORMAT2W);

  gdi::FontRequest request;
  const size_t face = std::find(char_format_.szFaceName, char_format_.szFaceName + LF_FACESIZE,
                                L'\0') - char_format_.szFaceName;
  // The face stops at the first NUL, and never takes more than LF_FACESIZE - 1 characters even
  // when no NUL is present.
  request.face.assign(char_format_.szFaceName, std::min<size_t>(face, LF_FACESIZE - 1));
  font_twips_ = char_format_.yHeight > 0 ? char_format_.yHeight : kDefaultTwips;
  const int dpi = DpiOf(host_);
  // Twips to pixels, rounded to nearest: 180 twips at 96 DPI gives (17280 + 720) / 1440 = 12. The
  // result is at least 1 and then negated.
  request.height = -std::max(1, static_cast<int>((font_twips_ * dpi + 720) / 1440));
  request.weight = (char_format_.dwEffects & CFE_BOLD) ? 700 : 400;
  // An explicit non-zero weight wins over the bold effect.
  if ((char_format_.dwMask & CFM_WEIGHT) && char_format_.wWeight != 0) {
    request.weight = char_format_.wWeight;
  }
  request.italic = (char_format_.dwEffects & CFE_ITALIC) != 0;
  request.underline = (char_format_.dwEffects & CFE_UNDERLINE) != 0;
  request.strike_out = (char_format_.dwEffects & CFE_STRIKEOUT) != 0;
  font_ = std::make_unique<gdi::Font>(std::move(request));
  auto_color_ = (char_format_.dwEffects & CFE_AUTOCOLOR) != 0;
  // Only the red, green and blue bytes of the colour are kept.
  text_color_ = char_format_.crTextColor & 0xFFFFFF;
  caret_created_ = false;  // a new font may give the caret a new height
  // New font metrics make every cached layout stale.
  DropLayouts();
}

// Same size rules as ReadCharFormat. Alignments other than centre and right count as left. Layouts
// are dropped only when the alignment really changes.
void TextServices::ReadParaFormat(const PARAFORMAT* format) {
  if (format != nullptr && format->cbSize >= sizeof(PARAFORMAT)) {
    const size_t size = format->cbSize >= sizeof(PARAFORMAT2) ? sizeof(PARAFORMAT2)
                                                               : sizeof(PARAFORMAT);
    std::memcpy(&para_format_, format, size);
  } else if (para_format_.cbSize == 0) {
    para_format_.dwMask = PFM_ALIGNMENT;
    para_format_.wAlignment = PFA_LEFT;
  }
  para_format_.cbSize = sizeof(PARAFORMAT2);
  Alignment alignment = Alignment::kLeft;
  if (para_format_.wAlignment == PFA_CENTER) alignment = Alignment::kCenter;
  if (para_format_.wAlignment == PFA_RIGHT) alignment = Alignment::kRight;
  if (alignment != alignment_) {
    alignment_ = alignment;
    DropLayouts();
  }
}

HRESULT TextServices::OnTxPropertyBitsChange(DWORD dwMask, DWORD dwBits) {
  const DWORD before = props_;
  // Only the low 12 bits are stored: bits named in the mask take their value from dwBits, and the
  // others keep their old value.
  props_ = (props_ & ~(dwMask & 0xFFF)) | (dwBits & dwMask & 0xFFF);
  // Mask bits above the low 12 are notices with no stored state, so they count as changed whenever
  // they appear in the mask. For example, a mask of TXTBIT_CHARFORMATCHANGE re-reads the character
  // format.
  const DWORD changed = (before ^ props_) | (dwMask & ~0xFFFu);
  // These bits change how text is shown or broken into lines, so layouts are rebuilt and the view
  // returns to the top left.
  if (changed & (TXTBIT_MULTILINE | TXTBIT_WORDWRAP | TXTBIT_USEPASSWORD)) {
    if (changed & TXTBIT_USEPASSWORD) {
      WCHAR ch = 0;
      if (SUCCEEDED(host_->TxGetPasswordChar(&ch))) password_char_ = ch;
    }
    DropLayouts();
    scroll_x_ = scroll_y_ = 0;
  }
  if (changed & TXTBIT_MAXLENGTHCHANGE) ReadProperties();
  if (changed & TXTBIT_CHARFORMATCHANGE) {
    const CHARFORMATW* format = nullptr;
    ReadCharFormat(SUCCEEDED(host_->TxGetCharFormat(&format)) ? format : nullptr);
  }
  if (changed & TXTBIT_PARAFORMATCHANGE) {
    const PARAFORMAT* format = nullptr;
    ReadParaFormat(SUCCEEDED(host_->TxGetParaFormat(&format)) ? format : nullptr);
  }
  SyncClient();
  ClampScroll();
  // Read-only, length-limit and beep changes alter nothing on screen; anything else repaints
  // everything and refreshes the scroll bars and caret.
  if (changed & ~(TXTBIT_READONLY | TXTBIT_MAXLENGTHCHANGE | TXTBIT_ALLOWBEEP)) {
    Invalidate(nullptr);
    UpdateScrollBars();
    UpdateCaret();
  }
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Activation, cursor, hit test
// ---------------------------------------------------------------------------------------------

HRESULT TextServices::OnTxInPlaceActivate(LPCRECT /*prcClient*/) {
  active_in_place_ = true;
  SyncClient();
  return S_OK;
}

HRESULT TextServices::OnTxInPlaceDeactivate() {
  // Focus is dropped first, so the caret and selection are put away while the services still count
  // as active.
  if (focused_) OnKillFocus();
  active_in_place_ = false;
  return S_OK;
}

HRESULT TextServices::OnTxUIActivate() { return S_OK; }
HRESULT TextServices::OnTxUIDeactivate() { return S_OK; }

HRESULT TextServices::OnTxSetCursor(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC,
                                    LPCRECT lprcClient, INT x, INT y) {
  SyncClient();
  // Without a rectangle from the host, the last known client rectangle is used.
  const RECT area = lprcClient != nullptr ? *lprcClient : client_;
  // Outside the area, S_FALSE is returned and the cursor is left unchanged.
  if (!PtInRect(&area, POINT{x, y})) return S_FALSE;
  host_->TxSetCursor(LoadCursorW(nullptr, IDC_IBEAM), TRUE);
  return S_OK;
}

HRESULT TextServices::TxQueryHitPoint(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC,
                                      LPCRECT lprcClient, INT x, INT y, DWORD* pHitResult) {
  if (pHitResult == nullptr) return E_INVALIDARG;
  SyncClient();
  const RECT area = lprcClient != nullptr ? *lprcClient : client_;
  *pHitResult = PtInRect(&area, POINT{x, y}) ? HITRESULT_HIT : HITRESULT_OUTSIDE;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Text in and out
// ---------------------------------------------------------------------------------------------

HRESULT TextServices::TxGetText(BSTR* pbstrText) {
  // NOTE: there is no BSTR allocator on this platform; hosts read text with EM_GETTEXTEX.
  if (pbstrText != nullptr) *pbstrText = nullptr;
  return E_NOTIMPL;
}

HRESULT TextServices::TxSetText(LPCWSTR pszText) {
  // A null pointer empties the story.
  SetAllText(pszText != nullptr ? std::wstring_view(pszText) : std::wstring_view());
  return S_OK;
}

HRESULT TextServices::TxGetCurTargetX(LONG* px) {
  if (px == nullptr) return E_INVALIDARG;
  *px = goal_x_ >= 0 ? goal_x_ : CaretBoxAt(active_).x;
  return S_OK;
}

HRESULT TextServices::TxGetBaseLinePos(LONG* pBaseLinePos) {
  if (pBaseLinePos != nullptr) *pBaseLinePos = 0;
  return E_NOTIMPL;
}

HRESULT TextServices::TxGetDropTarget(IDropTarget** ppDropTarget) {
  if (ppDropTarget != nullptr) *ppDropTarget = nullptr;
  return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------
// Sizes and scroll state
// ---------------------------------------------------------------------------------------------

HRESULT TextServices::TxGetNaturalSize(DWORD dwAspect, HDC /*hdcDraw*/, HDC, DVTARGETDEVICE*,
                                       DWORD /*dwMode*/, const SIZEL* /*psizelExtent*/,
                                       LONG* pwidth, LONG* pheight) {
  // On entry, *pwidth is the width available for the content.
  if (dwAspect != DVASPECT_CONTENT || pwidth == nullptr || pheight == nullptr) {
    return E_INVALIDARG;
  }
  const int avail = std::max<LONG>(1, *pwidth);
  LayoutStyle style;
  style.font = font_.get();
  // Text is wrapped at the available width only when the control is multiline with word wrap;
  // otherwise lines run to their full length.
  style.wrap_width = wraps() ? avail : -1;
  style.avail_width = avail;
  int width = 0;
  int height = 0;
  for (size_t p = 0; p < story_.ParagraphCount(); ++p) {
    // Layouts are built fresh here and not cached, so a size query at another width leaves the
    // cached layouts for the client width intact.
    ParagraphLayout layout(Shown(p), style);
    width = std::max(width, layout.width());
    height += layout.height();
  }
  *pwidth = width + 1;  // room for the caret after the last character
  *pheight = height;
  return S_OK;
}

HRESULT TextServices::TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight) {
  if (pdwWidth == nullptr || pdwHeight == nullptr) return E_INVALIDARG;
  *pdwWidth = static_cast<DWORD>(ContentWidth());
  *pdwHeight = static_cast<DWORD>(ContentHeight());
  return S_OK;
}

HRESULT TextServices::TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                                   BOOL* pfEnabled) {
  SyncClient();
  const LONG page = client_.right - client_.left;
  // A wrapping control never needs a horizontal range. Otherwise the range is the content width
  // plus one pixel for the caret.
  const LONG max = wraps() ? 0 : ContentWidth() + 1;
  if (plMin != nullptr) *plMin = 0;
  if (plMax != nullptr) *plMax = max;
  if (plPos != nullptr) *plPos = scroll_x_;
  if (plPage != nullptr) *plPage = page;
  if (pfEnabled != nullptr) *pfEnabled = max > page;
  return S_OK;
}

HRESULT TextServices::TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                                   BOOL* pfEnabled) {
  SyncClient();
  const LONG page = client_.bottom - client_.top;
  // A single-line control gets no vertical range.
  const LONG max = multiline() ? ContentHeight() : 0;
  if (plMin != nullptr) *plMin = 0;
  if (plMax != nullptr) *plMax = max;
  if (plPos != nullptr) *plPos = scroll_y_;
  if (plPage != nullptr) *plPage = page;
  if (pfEnabled != nullptr) *pfEnabled = max > page;
  return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

HRESULT TextServices::TxDraw(DWORD dwDrawAspect, LONG /*lindex*/, void*, DVTARGETDEVICE*,
                             HDC hdcDraw, HDC, LPCRECTL lprcBounds, LPCRECTL, LPRECT lprcUpdate,
                             BOOL(CALLBACK*)(DWORD), DWORD, LONG /*lViewId*/) {
  // The target must be the content aspect and a device context the GDI layer knows.
  if (dwDrawAspect != DVASPECT_CONTENT || hdcDraw == nullptr) return E_INVALIDARG;
  auto dc = gdi::DeviceContext::From(hdcDraw);
  if (dc == nullptr) return E_INVALIDARG;
  SyncClient();
  if (lprcBounds != nullptr) {
    const RECT bounds{lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
    // Wrapped lines depend on the width, so a bounds rectangle of a new width drops the layouts
    // before the rectangle is stored.
    if (bounds.right - bounds.left != client_.right - client_.left) DropLayouts();
    client_ = bounds;
  }
  RECT area = client_;
  // Drawing is confined to the part of the client area that needs updating; with no overlap there
  // is nothing to draw.
  if (lprcUpdate != nullptr && !IntersectRect(&area, &area, lprcUpdate)) return S_OK;
  if (IsRectEmpty(&area)) return S_OK;
  cairo_t* cr = dc->Cairo();
  if (cr == nullptr) return E_FAIL;

  cairo_save(cr);
  cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_clip(cr);
  TXTBACKSTYLE back = TXTBACK_OPAQUE;
  host_->TxGetBackStyle(&back);
  // The background is painted only for an opaque back style: the window system colour, or a set
  // colour.
  if (back == TXTBACK_OPAQUE) {
    gdi::TextPainter::SetColor(cr, back_sys_ ? host_->TxGetSysColor(COLOR_WINDOW) : back_color_);
    cairo_paint(cr);
  }
  DrawColors colors;
  colors.text = auto_color_ ? host_->TxGetSysColor(COLOR_WINDOWTEXT) : text_color_;
  colors.selection_back = host_->TxGetSysColor(COLOR_HIGHLIGHT);
  colors.selection_text = host_->TxGetSysColor(COLOR_HIGHLIGHTTEXT);
  // The selection is shown unless EM_HIDESELECTION hid it, and then only while focused or when the
  // host does not ask to hide it without focus.
  const bool show_selection =
      !hide_selection_ && (focused_ || (props_ & TXTBIT_HIDESELECTION) == 0);
  // A zero range highlights nothing.
  const LONG sel_from = show_selection ? SelMin() : 0;
  const LONG sel_to = show_selection ? SelMax() : 0;

  // Only the paragraphs that meet the area are drawn.
  const int origin_x = OriginX();
  const int origin_y = OriginY();
  for (size_t p = ParagraphAtY(area.top - origin_y); p < story_.ParagraphCount(); ++p) {
    const int top = origin_y + ParagraphTop(p);
    if (top >= area.bottom) break;
    const LONG start = story_.ParagraphStart(p);
    // Selection ends are passed relative to the paragraph start and may fall outside it. For
    // example, a selection 10..30 over a paragraph starting at 20 gives -10..10.
    Layout(p).Draw(cr, origin_x, top, area.top, area.bottom, sel_from - start, sel_to - start,
                   colors);
  }
  cairo_restore(cr);
  // Marks the device context as drawn on.
  dc->Touched();
  return S_OK;
}

}  // namespace port::richedit
