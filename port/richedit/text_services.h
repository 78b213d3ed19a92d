// Our windowless rich-text services: the ITextServices object that CreateTextServices hands to a
// host. It keeps the story, selection, caret, undo history and per-paragraph layouts, and calls
// back the host for everything about the window (client rectangle, caret, capture, repainting,
// notifications).
//
// Plain text in one character format and one paragraph format: the host's defaults (or those set
// with EM_SETCHARFORMAT / EM_SETPARAFORMAT) apply to the whole story.
//
// The host is not reference-counted by the services (it owns them); it must outlive them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/gdi/font.h"
#include "port/richedit/paragraph_breaks.h"
#include "port/richedit/paragraph_layout.h"
#include "port/richedit/text_story.h"
#include "port/richedit/undo_stack.h"
#include "port/win32.h"

namespace port::richedit {

class TextServices final : public ITextServices {
 public:
  explicit TextServices(ITextHost* host);
  ~TextServices();
  TextServices(const TextServices&) = delete;
  TextServices& operator=(const TextServices&) = delete;

  // IUnknown
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ITextServices
  HRESULT TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) override;
  HRESULT TxDraw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                 HDC hdcDraw, HDC hicTargetDev, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                 LPRECT lprcUpdate, BOOL(CALLBACK* pfnContinue)(DWORD), DWORD dwContinue,
                 LONG lViewId) override;
  HRESULT TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                       BOOL* pfEnabled) override;
  HRESULT TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                       BOOL* pfEnabled) override;
  HRESULT OnTxSetCursor(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                        HDC hdcDraw, HDC hicTargetDev, LPCRECT lprcClient, INT x,
                        INT y) override;
  HRESULT TxQueryHitPoint(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                          HDC hdcDraw, HDC hicTargetDev, LPCRECT lprcClient, INT x, INT y,
                          DWORD* pHitResult) override;
  HRESULT OnTxInPlaceActivate(LPCRECT prcClient) override;
  HRESULT OnTxInPlaceDeactivate() override;
  HRESULT OnTxUIActivate() override;
  HRESULT OnTxUIDeactivate() override;
  HRESULT TxGetText(BSTR* pbstrText) override;
  HRESULT TxSetText(LPCWSTR pszText) override;
  HRESULT TxGetCurTargetX(LONG* px) override;
  HRESULT TxGetBaseLinePos(LONG* pBaseLinePos) override;
  HRESULT TxGetNaturalSize(DWORD dwAspect, HDC hdcDraw, HDC hicTargetDev, DVTARGETDEVICE* ptd,
                           DWORD dwMode, const SIZEL* psizelExtent, LONG* pwidth,
                           LONG* pheight) override;
  HRESULT TxGetDropTarget(IDropTarget** ppDropTarget) override;
  HRESULT OnTxPropertyBitsChange(DWORD dwMask, DWORD dwBits) override;
  HRESULT TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight) override;

 private:
  // One paragraph's shaping and breaks, made when first needed after the paragraph changed.
  struct ParagraphCache {
    std::unique_ptr<ParagraphLayout> layout;
    std::unique_ptr<ParagraphBreaks> breaks;
    // The layout from before the paragraph's last edit, kept until the next layout is made so it
    // can take over the runs the edit did not touch.
    std::unique_ptr<ParagraphLayout> previous;
  };

  // --- settings read from the host (text_services.cpp) ---
  void ReadProperties();
  void ReadCharFormat(const CHARFORMATW* format);
  void ReadParaFormat(const PARAFORMAT* format);
  bool multiline() const { return (props_ & TXTBIT_MULTILINE) != 0; }
  bool read_only() const { return (props_ & TXTBIT_READONLY) != 0; }
  bool password() const { return (props_ & TXTBIT_USEPASSWORD) != 0; }
  bool wraps() const { return multiline() && (props_ & TXTBIT_WORDWRAP) != 0; }
  wchar_t mask_char() const { return password_char_ != 0 ? password_char_ : L'*'; }

  // --- layout and geometry (text_services_view.cpp) ---
  // Re-reads the client rectangle; a new width drops the layouts that depend on it.
  void SyncClient();
  void DropLayouts();
  const ParagraphLayout& Layout(size_t para);
  const ParagraphBreaks& Breaks(size_t para);
  LayoutStyle Style() const;
  std::wstring Shown(size_t para) const;
  void IndexTops();
  int ParagraphTop(size_t para);
  int ContentHeight();
  int ContentWidth();
  size_t ParagraphAtY(int y);  // y in content coordinates
  // Caret box of a position in client coordinates.
  CaretBox CaretBoxAt(LONG cp);
  LONG HitTest(POINT client);
  // Scrolls so the caret is inside the client rectangle; true when the view moved.
  bool ScrollToCaret();
  void ClampScroll();
  void ScrollTo(int x, int y);
  void UpdateScrollBars();
  void UpdateCaret();
  void Invalidate(const RECT* client_part);
  // Repaints paragraphs from `para` down (everything below may have moved), or only that
  // paragraph when its height did not change.
  void InvalidateFrom(size_t para, bool only_that);
  void InvalidateSelection(LONG from, LONG to);
  RECT ClientRect() const { return client_; }
  int OriginX() const { return client_.left - scroll_x_; }
  int OriginY() const { return client_.top - scroll_y_; }

  // --- selection and editing (text_services_editing.cpp) ---
  LONG SelMin() const { return std::min(anchor_, active_); }
  LONG SelMax() const { return std::max(anchor_, active_); }
  void SetSelection(LONG anchor, LONG active, bool keep_goal = false);
  // Replaces [from, to) by already-normalised text, respecting the length limit; `undo` records
  // the step (`typing` lets it join the open typing step). Returns the characters inserted, or -1
  // when nothing changed because the limit left no room.
  LONG Replace(LONG from, LONG to, std::wstring_view text, bool undo, bool typing);
  bool ReplaceSelection(std::wstring_view raw, bool undo, bool typing);
  void SetAllText(std::wstring_view raw);
  void AfterTextChange(const TextStory::Change& change, bool height_kept_hint);
  void NotifyChange();
  void NotifySelChange();
  bool ApplyStep(const EditStep& step, bool forward);
  bool Undo();
  bool Redo();
  bool Copy();
  bool Cut();
  bool Paste();
  bool Clear();
  LONG NextCluster(LONG cp);
  LONG PrevCluster(LONG cp);
  LONG NextWord(LONG cp);
  LONG PrevWord(LONG cp);
  std::pair<LONG, LONG> WordAt(LONG cp);
  LONG LineHome(LONG cp);
  LONG LineEndOf(LONG cp);
  LONG VerticalMove(LONG cp, int lines);
  void Beep();

  // --- input (text_services_input.cpp) ---
  bool OnKeyDown(WPARAM key);
  bool OnChar(wchar_t ch);
  void OnButtonDown(POINT pt, WPARAM keys, bool double_click);
  void OnMouseMove(POINT pt);
  void OnButtonUp();
  void OnSetFocus();
  void OnKillFocus();
  void OnScroll(bool vertical, int code, int thumb);
  static bool ShiftDown();
  static bool CtrlDown();

  // --- messages (text_services_messages.cpp) ---
  HRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* result);
  LRESULT GetTextEx(const GETTEXTEX* info, void* buffer);
  LRESULT GetTextLengthEx(const GETTEXTLENGTHEX* info);
  LRESULT CopyOut(const std::wstring& text, UINT codepage, void* buffer, size_t bytes);
  LONG LineCount();
  LONG LineIndex(LONG line);
  LONG LineFromChar(LONG cp);

  ITextHost* host_;  // not owned; outlives the services
  ULONG refs_ = 1;

  TextStory story_;
  std::vector<ParagraphCache> cache_;  // one per paragraph
  std::vector<int> tops_;              // content y of each paragraph; empty when stale
  UndoStack undo_;

  LONG anchor_ = 0;  // the selection's fixed end
  LONG active_ = 0;  // the end the caret sits at
  int goal_x_ = -1;  // column Up/Down aim for (client x), -1 when unset

  // Settings.
  DWORD props_ = 0;
  DWORD event_mask_ = 0;
  DWORD lang_options_ = 0;
  LONG max_length_ = 32767;
  wchar_t password_char_ = 0;
  std::unique_ptr<gdi::Font> font_;
  LONG font_twips_ = 0;
  COLORREF text_color_ = 0;
  bool auto_color_ = true;
  bool back_sys_ = true;
  COLORREF back_color_ = 0;
  Alignment alignment_ = Alignment::kLeft;
  CHARFORMAT2W char_format_{};
  PARAFORMAT2 para_format_{};

  // View state.
  RECT client_{0, 0, 0, 0};
  int scroll_x_ = 0;
  int scroll_y_ = 0;
  bool focused_ = false;
  bool active_in_place_ = false;
  bool hide_selection_ = false;  // EM_HIDESELECTION
  bool modified_ = false;
  bool caret_created_ = false;
  bool caret_shown_ = false;
  int caret_height_ = 0;

  // Mouse selection.
  bool dragging_ = false;
  bool word_drag_ = false;
  LONG word_begin_ = 0;  // the word a double click selected, kept while dragging by words
  LONG word_end_ = 0;
};

}  // namespace port::richedit
