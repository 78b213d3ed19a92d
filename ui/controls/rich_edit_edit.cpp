// CRichEditUI: text and editing operations, each one edit message to the services. Without a host
// nothing reaches them and the answers are empty, zero or false.
#include <vector>

#include "ui/controls/rich_edit.h"

namespace Lattice {

namespace {

// Wide characters per platform character unit: 2 bytes on Windows, 4 here.
constexpr DWORD kCharBytes = sizeof(wchar_t);
// Code page 1200 is UTF-16 little-endian, so the lengths and text that come back are counted in
// wchar_t units.
constexpr UINT kCodePageUnicode = 1200;

}  // namespace

// Asks the services for the length under dwFlags, such as GTL_DEFAULT. Any answer other than S_OK
// gives 0, and that includes the S_FALSE that TxSendMessage returns when there is no host.
long CRichEditUI::GetTextLength(DWORD dwFlags) const {
  GETTEXTLENGTHEX info = {dwFlags, kCodePageUnicode};
  LRESULT lResult = 0;
  if (TxSendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&info), 0, &lResult) != S_OK) {
    return 0;
  }
  return static_cast<long>(lResult);
}

// Sizes a zero-filled buffer from GetTextLength and has the services fill it. If the text changes
// between the two calls, the byte count in info.cb still bounds the copy.
CDuiString CRichEditUI::GetText() const {
  if (m_pTwh == nullptr) return CDuiString();
  const long length = GetTextLength(GTL_DEFAULT);
  // The extra unit holds the terminator, so the buffer ends in L'\0' even when nothing is written.
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  GETTEXTEX info = {};
  // The count is in bytes and includes the terminator. For example, with 2-byte wchar_t and length
  // 5, cb = 5*2 + 2 = 12.
  info.cb = static_cast<DWORD>(length) * kCharBytes + kCharBytes;
  info.flags = GT_DEFAULT;
  info.codepage = kCodePageUnicode;
  LRESULT lResult = 0;
  TxSendMessage(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&info),
                reinterpret_cast<LPARAM>(buffer.data()), &lResult);
  return CDuiString(buffer.data());
}

// m_sText is stored even without a host. With a host, the whole text is selected and replaced with
// undo off, so this replacement cannot be undone.
void CRichEditUI::SetText(LPCTSTR pstrText) {
  m_sText = pstrText;
  if (m_pTwh == nullptr) return;
  SetSel(0, -1);
  ReplaceSel(pstrText, false);
}

// True when the services report the text as changed since the flag was last cleared with
// SetModify(false).
bool CRichEditUI::IsModify() const {
  LRESULT lResult = 0;
  TxSendMessage(EM_GETMODIFY, 0, 0, &lResult);
  return lResult != 0;
}

void CRichEditUI::SetModify(bool bModified) const {
  TxSendMessage(EM_SETMODIFY, bModified, 0, nullptr);
}

void CRichEditUI::GetSel(CHARRANGE& cr) const {
  TxSendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr), nullptr);
}

// The range is zero-initialised, so without a host both outputs come back 0.
void CRichEditUI::GetSel(long& nStartChar, long& nEndChar) const {
  CHARRANGE cr = {0, 0};
  GetSel(cr);
  nStartChar = cr.cpMin;
  nEndChar = cr.cpMax;
}

// Returns the services' answer narrowed to int. Without a host the answer is 0.
int CRichEditUI::SetSel(CHARRANGE& cr) {
  LRESULT lResult = 0;
  TxSendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr), &lResult);
  return static_cast<int>(lResult);
}

int CRichEditUI::SetSel(long nStartChar, long nEndChar) {
  CHARRANGE cr = {static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
  return SetSel(cr);
}

// The range 0..-1 covers the whole text. SetText and the Clear menu command use the same range.
int CRichEditUI::SetSelAll() { return SetSel(0, -1); }

// A start of -1 asks the services for no selection.
int CRichEditUI::SetSelNone() { return SetSel(-1, 0); }

// bCanUndo goes in as the WPARAM, which decides whether the replacement joins the undo history.
void CRichEditUI::ReplaceSel(LPCTSTR lpszNewText, bool bCanUndo) {
  TxSendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText), nullptr);
}

void CRichEditUI::ReplaceSelW(LPCWSTR lpszNewText, bool bCanUndo) {
  ReplaceSel(lpszNewText, bCanUndo);
}

// The buffer is sized from the current selection, plus one unit for the terminator. For example, a
// selection 3..7 gives 4 + 1 = 5 units. An empty or reversed range leaves only the terminator, so
// the result is empty.
CDuiString CRichEditUI::GetSelText() const {
  CHARRANGE cr = {0, 0};
  GetSel(cr);
  const long length = cr.cpMax > cr.cpMin ? cr.cpMax - cr.cpMin : 0;
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  TxSendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()), nullptr);
  return CDuiString(buffer.data());
}

// Returns the SEL_* flags. ShowContextMenu compares the result with SEL_EMPTY to grey Cut and
// Copy.
WORD CRichEditUI::GetSelectionType() const {
  LRESULT lResult = 0;
  TxSendMessage(EM_SELECTIONTYPE, 0, 0, &lResult);
  return static_cast<WORD>(lResult);
}

// Clamps the range to the text before asking. With a total of 10, (-5, 20) becomes (0, 10). For
// (7, 3), or a start past the end, the length is 0, no message is sent and the result is empty.
CDuiString CRichEditUI::GetTextRange(long nStartChar, long nEndChar) const {
  const long total = GetTextLength(GTL_DEFAULT);
  if (nEndChar < 0 || nEndChar > total) nEndChar = total;
  if (nStartChar < 0) nStartChar = 0;
  const long length = nEndChar > nStartChar ? nEndChar - nStartChar : 0;
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  TEXTRANGEW range = {{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)}, buffer.data()};
  if (length > 0) TxSendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range), nullptr);
  return CDuiString(buffer.data());
}

void CRichEditUI::HideSelection(bool bHide, bool bChangeStyle) {
  TxSendMessage(EM_HIDESELECTION, bHide, bChangeStyle, nullptr);
}

void CRichEditUI::ScrollCaret() { TxSendMessage(EM_SCROLLCARET, 0, 0, nullptr); }

// Collapses the selection to one position, then replaces that empty selection. The return value is
// SetSel's answer, not a count of inserted characters.
int CRichEditUI::InsertText(long nInsertAfterChar, LPCTSTR lpstrText, bool bCanUndo) {
  const int start = SetSel(nInsertAfterChar, nInsertAfterChar);
  ReplaceSel(lpstrText, bCanUndo);
  return start;
}

// Works the same way as InsertText, with -1 as both ends of the collapsed selection.
int CRichEditUI::AppendText(LPCTSTR lpstrText, bool bCanUndo) {
  const int start = SetSel(-1, -1);
  ReplaceSel(lpstrText, bCanUndo);
  return start;
}

// cbSize must be set before the call so the services fill the CHARFORMAT2 layout. The answer is
// returned as a DWORD.
DWORD CRichEditUI::GetDefaultCharFormat(CHARFORMAT2& cf) const {
  cf.cbSize = sizeof(CHARFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf), &lResult);
  return static_cast<DWORD>(lResult);
}

// Only this setter checks the host itself. The other setters get false without a host because
// lResult stays 0.
bool CRichEditUI::SetDefaultCharFormat(CHARFORMAT2& cf) {
  if (m_pTwh == nullptr) return false;
  cf.cbSize = sizeof(CHARFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf), &lResult);
  return lResult == 1;
}

DWORD CRichEditUI::GetSelectionCharFormat(CHARFORMAT2& cf) const {
  cf.cbSize = sizeof(CHARFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf), &lResult);
  return static_cast<DWORD>(lResult);
}

bool CRichEditUI::SetSelectionCharFormat(CHARFORMAT2& cf) {
  cf.cbSize = sizeof(CHARFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf), &lResult);
  return lResult == 1;
}

// SCF_WORD together with SCF_SELECTION applies the format to the word at the selection.
bool CRichEditUI::SetWordCharFormat(CHARFORMAT2& cf) {
  cf.cbSize = sizeof(CHARFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf),
                &lResult);
  return lResult == 1;
}

DWORD CRichEditUI::GetParaFormat(PARAFORMAT2& pf) const {
  pf.cbSize = sizeof(PARAFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf), &lResult);
  return static_cast<DWORD>(lResult);
}

bool CRichEditUI::SetParaFormat(PARAFORMAT2& pf) {
  pf.cbSize = sizeof(PARAFORMAT2);
  LRESULT lResult = 0;
  TxSendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf), &lResult);
  return lResult == 1;
}

// Each generated method sends its message with zero parameters and returns true only when the
// answer is exactly 1. Without a host it returns false before sending anything.
#define LATTICE_YES_NO(name, message)                \
  bool CRichEditUI::name() {                         \
    if (m_pTwh == nullptr) return false;             \
    LRESULT lResult = 0;                             \
    TxSendMessage(message, 0, 0, &lResult);          \
    return lResult == 1;                             \
  }
LATTICE_YES_NO(CanUndo, EM_CANUNDO)
LATTICE_YES_NO(CanRedo, EM_CANREDO)
LATTICE_YES_NO(CanPaste, EM_CANPASTE)
LATTICE_YES_NO(Undo, EM_UNDO)
LATTICE_YES_NO(Redo, EM_REDO)
#undef LATTICE_YES_NO

void CRichEditUI::Clear() { TxSendMessage(WM_CLEAR, 0, 0, nullptr); }
// Copy, Cut and Clear act on the current selection. Paste replaces it, and all four go through
// TxSendMessage like the other edits.
void CRichEditUI::Copy() { TxSendMessage(WM_COPY, 0, 0, nullptr); }
void CRichEditUI::Cut() { TxSendMessage(WM_CUT, 0, 0, nullptr); }
void CRichEditUI::Paste() { TxSendMessage(WM_PASTE, 0, 0, nullptr); }

void CRichEditUI::EmptyUndoBuffer() { TxSendMessage(EM_EMPTYUNDOBUFFER, 0, 0, nullptr); }

// Returns the services' answer as a UINT.
UINT CRichEditUI::SetUndoLimit(UINT nLimit) {
  LRESULT lResult = 0;
  TxSendMessage(EM_SETUNDOLIMIT, nLimit, 0, &lResult);
  return static_cast<UINT>(lResult);
}

int CRichEditUI::GetLineCount() const {
  LRESULT lResult = 0;
  TxSendMessage(EM_GETLINECOUNT, 0, 0, &lResult);
  return static_cast<int>(lResult);
}

// EM_GETLINE reads the buffer's capacity from its first unit and writes the line without a
// terminator. For example, nMaxLength 80 gives 81 units with buffer[0] = 80.
CDuiString CRichEditUI::GetLine(int nIndex, int nMaxLength) const {
  if (nMaxLength <= 0) return CDuiString();
  // The first unit of the buffer carries its capacity; the line comes back unterminated.
  std::vector<wchar_t> buffer(static_cast<size_t>(nMaxLength) + 1, L'\0');
  buffer[0] = static_cast<wchar_t>(static_cast<WORD>(nMaxLength));
  LRESULT lResult = 0;
  TxSendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex),
                reinterpret_cast<LPARAM>(buffer.data()), &lResult);
  // An answer outside 0..nMaxLength is treated as 0, so the terminator index always stays inside
  // the buffer.
  if (lResult < 0 || lResult > nMaxLength) lResult = 0;
  buffer[static_cast<size_t>(lResult)] = L'\0';
  return CDuiString(buffer.data());
}

int CRichEditUI::LineIndex(int nLine) const {
  LRESULT lResult = 0;
  TxSendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine), 0, &lResult);
  return static_cast<int>(lResult);
}

int CRichEditUI::LineLength(int nLine) const {
  LRESULT lResult = 0;
  TxSendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine), 0, &lResult);
  return static_cast<int>(lResult);
}

// The message takes the character count in WPARAM and the line count in LPARAM, which is the
// reverse of this method's parameter order.
bool CRichEditUI::LineScroll(int nLines, int nChars) {
  LRESULT lResult = 0;
  TxSendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines, &lResult);
  return lResult != 0;
}

// The services write the position into pt through WPARAM. Without a host it stays (0, 0).
CDuiPoint CRichEditUI::GetCharPos(long lChar) const {
  POINT pt = {0, 0};
  TxSendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), lChar, nullptr);
  return CDuiPoint(pt);
}

long CRichEditUI::LineFromChar(long nIndex) const {
  LRESULT lResult = 0;
  TxSendMessage(EM_EXLINEFROMCHAR, 0, nIndex, &lResult);
  return static_cast<long>(lResult);
}

// Forwards to GetCharPos, widening the unsigned index to long.
CDuiPoint CRichEditUI::PosFromChar(UINT nChar) const { return GetCharPos(static_cast<long>(nChar)); }

int CRichEditUI::CharFromPos(CDuiPoint pt) const {
  POINT point = pt;
  LRESULT lResult = 0;
  TxSendMessage(EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&point), &lResult);
  return static_cast<int>(lResult);
}

// The services write straight into nNum and nDen. Without a host both are left as they were and
// the result is false.
bool CRichEditUI::GetZoom(int& nNum, int& nDen) const {
  LRESULT lResult = 0;
  TxSendMessage(EM_GETZOOM, reinterpret_cast<WPARAM>(&nNum), reinterpret_cast<LPARAM>(&nDen),
                &lResult);
  return lResult != 0;
}

// Both parts must lie in 0..64. For example, 3/2 asks for 150%, and 0/0 sends the same message as
// SetZoomOff.
bool CRichEditUI::SetZoom(int nNum, int nDen) {
  if (nNum < 0 || nNum > 64 || nDen < 0 || nDen > 64) return false;
  LRESULT lResult = 0;
  TxSendMessage(EM_SETZOOM, static_cast<WPARAM>(nNum), nDen, &lResult);
  return lResult != 0;
}

bool CRichEditUI::SetZoomOff() {
  LRESULT lResult = 0;
  TxSendMessage(EM_SETZOOM, 0, 0, &lResult);
  return lResult != 0;
}

bool CRichEditUI::GetAutoURLDetect() const {
  LRESULT lResult = 0;
  TxSendMessage(EM_GETAUTOURLDETECT, 0, 0, &lResult);
  return lResult != 0;
}

// EM_AUTOURLDETECT answers zero on success, so the comparison is inverted here compared with the
// other setters.
bool CRichEditUI::SetAutoURLDetect(bool bAutoDetect) {
  LRESULT lResult = 0;
  TxSendMessage(EM_AUTOURLDETECT, bAutoDetect, 0, &lResult);
  return lResult == 0;
}

DWORD CRichEditUI::GetEventMask() const {
  LRESULT lResult = 0;
  TxSendMessage(EM_GETEVENTMASK, 0, 0, &lResult);
  return static_cast<DWORD>(lResult);
}

// The event mask travels in LPARAM. The answer, returned here, is the previous mask.
DWORD CRichEditUI::SetEventMask(DWORD dwEventMask) {
  LRESULT lResult = 0;
  TxSendMessage(EM_SETEVENTMASK, 0, dwEventMask, &lResult);
  return static_cast<DWORD>(lResult);
}

}  // namespace Lattice
