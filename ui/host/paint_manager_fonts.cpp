// The paint manager's fonts, the resource sets that hold them and the DPI object that scales them.
#include <cwchar>

#include "ui/controls/control.h"
#include "ui/controls/rich_edit.h"
#include "ui/core/resources.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

namespace {

// Every font built in this file starts from the stock GUI font's description, so face, weight and
// any field not set afterwards come from it. The zero-initialised record is what remains if
// GetObjectW fails.
LOGFONTW DefaultGuiFont() {
  LOGFONTW lf = {};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(LOGFONTW), &lf);
  return lf;
}

// Map keys are the id's decimal text, so id 12 becomes "12" and -1 becomes "-1". Sixteen
// characters hold any int with its sign.
CDuiString FontKey(int id) {
  TCHAR key[16] = {};
  std::swprintf(key, 16, L"%d", id);
  return CDuiString(key);
}

// Frees the font object and then the record. Null is ignored, so a Find result can be passed
// unchecked. The map entry is left in place, and each caller removes it after this call.
void DeleteFontInfo(TFontInfo* pFontInfo) {
  if (pFontInfo == nullptr) return;
  if (pFontInfo->hFont != NULL) ::DeleteObject(pFontInfo->hFont);
  delete pFontInfo;
}

// Finds the record at a position in the map's own order by taking the key stored there and looking
// it up again. It answers null when there is no key at that position.
TFontInfo* FontAt(const CStdStringPtrMap& map, int iIndex) {
  LPCTSTR key = map.GetAt(iIndex);
  return key != nullptr ? static_cast<TFontInfo*>(map.Find(key, false)) : nullptr;
}

// The first font record of the map, in index order, that pred accepts, with its key; null when
// none does.
template <typename Pred>
TFontInfo* FindFont(const CStdStringPtrMap& map, Pred&& pred, LPCTSTR* pKey = nullptr) {
  // The callback records the match in found and returns true, which stops FindIf at the first
  // accepted record. Null entries are passed over, never handed to pred.
  TFontInfo* found = nullptr;
  LPCTSTR key = map.FindIf([&](LPCTSTR, LPVOID pData) {
    auto* info = static_cast<TFontInfo*>(pData);
    if (info == nullptr || !pred(*info)) return false;
    found = info;
    return true;
  });
  if (pKey != nullptr) *pKey = key;
  return found;
}

// The predicate holds the caller's name pointer, not a copy of the text, so it must not outlive
// that string. Every field must match exactly; iSize compares the size as given, before DPI
// scaling.
auto SameFace(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic) {
  return [=](const TFontInfo& info) {
    return info.sFontName == pStrFontName && info.iSize == nSize && info.bBold == bBold &&
           info.bUnderline == bUnderline && info.bItalic == bItalic;
  };
}

// Matches by handle identity only, so a handle that has since been rebuilt no longer matches.
auto SameHandle(HFONT hFont) {
  return [=](const TFontInfo& info) { return info.hFont == hFont; };
}

// A custom font by id: the window's, else the shared one; null when neither has it.
TFontInfo* FontById(const TResInfo& window, const TResInfo& shared, int id) {
  // A negative id never matches. The window's map is searched first, so a window font hides a
  // shared font with the same id.
  if (id < 0) return nullptr;
  const CDuiString key = FontKey(id);
  auto* info = static_cast<TFontInfo*>(window.m_CustomFonts.Find(key));
  return info != nullptr ? info : static_cast<TFontInfo*>(shared.m_CustomFonts.Find(key));
}

// Turns a found key back into its id, for example "12" into 12. A null key, meaning no match,
// gives -1.
int FontId(LPCTSTR key) {
  return key != nullptr ? static_cast<int>(std::wcstol(key, nullptr, 10)) : -1;
}

// A tree search callback: it has the platform's callback convention, which a lambda lacks on
// 32-bit Windows.
CControlUI* CALLBACK RefreshRichEditFont(CControlUI* pThis, LPVOID) {
  // Setting the edit's current font value again makes it fetch the rebuilt handle. Returning null
  // lets the search visit every control instead of stopping at the first one.
  if (std::wcscmp(pThis->GetClass(), L"RichEditUI") == 0) {
    auto* edit = static_cast<CRichEditUI*>(pThis->GetInterface(L"RichEdit"));
    if (edit != nullptr) edit->SetFont(edit->GetFont());
  }
  return nullptr;
}

}  // namespace

// Copies only the five default colours. Fonts, string maps and every other member keep their
// defaults. pColoursFrom must not be null.
TResInfo::TResInfo(const TResInfo* pColoursFrom) {
  m_dwDefaultDisabledColor = pColoursFrom->m_dwDefaultDisabledColor;
  m_dwDefaultFontColor = pColoursFrom->m_dwDefaultFontColor;
  m_dwDefaultLinkFontColor = pColoursFrom->m_dwDefaultLinkFontColor;
  m_dwDefaultLinkHoverFontColor = pColoursFrom->m_dwDefaultLinkHoverFontColor;
  m_dwDefaultSelectedBkColor = pColoursFrom->m_dwDefaultSelectedBkColor;
}

TResInfo::~TResInfo() { Release(); }

// The default font handle is reset to NULL after deletion, so calling Release again or running the
// destructor afterwards deletes nothing twice.
void TResInfo::Release() {
  RemoveAllFonts();
  if (m_DefaultFontInfo.hFont != NULL) ::DeleteObject(m_DefaultFontInfo.hFont);
  m_DefaultFontInfo.hFont = NULL;
  RemoveAllStrings(m_AttrHash);
  RemoveAllStrings(m_StyleHash);
}

void TResInfo::RemoveAllFonts() {
  // Returning false keeps FindIf going over every entry. RemoveAll then drops the pointers that
  // now dangle.
  m_CustomFonts.FindIf([](LPCTSTR, LPVOID pData) {
    DeleteFontInfo(static_cast<TFontInfo*>(pData));
    return false;
  });
  m_CustomFonts.RemoveAll();
}

void TResInfo::RemoveAllStrings(CStdStringPtrMap& map) { map.DeleteAll<CDuiString>(); }

// The lambda runs once, on the first call. Later calls return the same set.
TResInfo& CPaintManagerUI::SharedResInfo() {
  // NOTE: never destroyed: its font objects must go before the platform layer's tables do, so
  // Term releases the contents explicitly at process end.
  static TResInfo* shared = [] {
    auto* res = new TResInfo;
    const LOGFONTW lf = DefaultGuiFont();
    LOGFONTW made = lf;
    // Only the character set differs from the stock GUI font.
    made.lfCharSet = DEFAULT_CHARSET;
    res->m_DefaultFontInfo.hFont = ::CreateFontIndirectW(&made);
    res->m_DefaultFontInfo.sFontName = lf.lfFaceName;
    // The stock height is negative for a character height, so lfHeight -12 gives iSize 12. This
    // size is in the stock font's units and is not DPI-scaled.
    res->m_DefaultFontInfo.iSize = -lf.lfHeight;
    // Any weight of 700 or more counts as bold.
    res->m_DefaultFontInfo.bBold = lf.lfWeight >= FW_BOLD;
    res->m_DefaultFontInfo.bUnderline = lf.lfUnderline != 0;
    res->m_DefaultFontInfo.bItalic = lf.lfItalic != 0;
    res->m_DefaultFontInfo.bDefault = true;
    return res;
  }();
  return *shared;
}

// The old object is selected back so the paint DC never keeps a font that may later be deleted.
// Without a DC or a font, tm keeps its old value, usually zero, and the GetFontInfo calls then
// measure again on a later request.
void CPaintManagerUI::MeasureFont(TFontInfo* pFontInfo) {
  HDC hDC = GetPaintDC();
  if (hDC == NULL || pFontInfo->hFont == NULL) return;
  HGDIOBJ hOldFont = ::SelectObject(hDC, pFontInfo->hFont);
  ::GetTextMetricsW(hDC, &pFontInfo->tm);
  ::SelectObject(hDC, hOldFont);
}

// A new record with its font object, or null when the platform cannot make the font.
// bAddWeight: bold adds 700 to the default weight (default fonts) instead of setting 700.
TFontInfo* CPaintManagerUI::MakeFontInfo(int id, LPCTSTR pStrFontName, int nSize, bool bBold,
                                         bool bUnderline, bool bItalic, bool bAddWeight) {
  LOGFONTW lf = DefaultGuiFont();
  // A null or empty name keeps the GUI face. A longer name is cut to LF_FACESIZE-1 characters and
  // always terminated.
  if (pStrFontName != nullptr && pStrFontName[0] != L'\0') {
    std::wcsncpy(lf.lfFaceName, pStrFontName, LF_FACESIZE - 1);
    lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  lf.lfCharSet = DEFAULT_CHARSET;
  // A negative height asks for a character height. iSize below keeps the unscaled nSize so that
  // RebuildFont can scale it again after a DPI change.
  lf.lfHeight = -GetDPIObj()->Scale(nSize);
  // For example, with a GUI weight of 400, bAddWeight gives 1100 and the plain path gives 700.
  if (bBold) lf.lfWeight = bAddWeight ? lf.lfWeight + FW_BOLD : FW_BOLD;
  if (bUnderline) lf.lfUnderline = TRUE;
  if (bItalic) lf.lfItalic = TRUE;
  HFONT hFont = ::CreateFontIndirectW(&lf);
  if (hFont == NULL) return nullptr;
  auto* info = new TFontInfo;
  info->id = id;
  info->hFont = hFont;
  // The stored name is the truncated face, or the GUI face when none was given, so a later lookup
  // by the caller's longer name will not match.
  info->sFontName = lf.lfFaceName;
  info->iSize = nSize;
  info->bBold = bBold;
  info->bUnderline = bUnderline;
  info->bItalic = bItalic;
  MeasureFont(info);
  return info;
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold,
                               bool bUnderline, bool bItalic, bool bShared) {
  TFontInfo* info = MakeFontInfo(id, pStrFontName, nSize, bBold, bUnderline, bItalic, false);
  if (info == nullptr) return NULL;
  // The shared map is chosen when asked for or when the manager is forced to use shared resources.
  CStdStringPtrMap& fonts =
      (bShared || m_bForceUseSharedRes) ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  const CDuiString key = FontKey(id);
  // A record with the same id is replaced. Its handle is deleted, so any copy of it held elsewhere
  // is no longer valid.
  if (auto* old = static_cast<TFontInfo*>(fonts.Find(key))) {
    DeleteFontInfo(old);
    fonts.Remove(key);
  }
  // If the insert fails, the new record and its font are freed and NULL is returned.
  if (!fonts.Insert(key, info)) {
    DeleteFontInfo(info);
    return NULL;
  }
  return info->hFont;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                     bool bItalic, bool bShared) {
  // The unique_ptr owns the temporary record, so every early return frees it.
  std::unique_ptr<TFontInfo> made(
      MakeFontInfo(-1, pStrFontName, nSize, bBold, bUnderline, bItalic, true));
  if (made == nullptr) return;
  TFontInfo& target = (bShared || m_bForceUseSharedRes) ? SharedResInfo().m_DefaultFontInfo
                                                         : m_ResInfo.m_DefaultFontInfo;
  // Only the old handle is deleted. The copy below then moves the new handle, size, name and
  // metrics into the target set's record.
  if (target.hFont != NULL) ::DeleteObject(target.hFont);
  target = *made;
  // The copy brought id -1 from MakeFontInfo. bDefault marks the record as a default font.
  target.bDefault = true;
}

// Fonts loaded from a memory image become usable by name in this process. The buffer can be freed
// right after the call, and the handle is kept in m_aMemoryFonts. An empty path or failed load
// does nothing.
void CPaintManagerUI::AddFontArray(LPCTSTR pstrPath) {
  if (pstrPath == nullptr || *pstrPath == 0) return;
  LPBYTE data = nullptr;
  const DWORD size = LoadSkinData(STRINGorID(pstrPath), nullptr, &data);
  if (data == nullptr) return;
  DWORD fonts = 0;
  HANDLE font = ::AddFontMemResourceEx(data, size, nullptr, &fonts);
  FreeSkinData(data);
  if (font != NULL) m_aMemoryFonts.push_back(font);
}

// An unknown or negative id falls back to the default font's handle.
HFONT CPaintManagerUI::GetFont(int id) {
  if (TFontInfo* info = FontById(m_ResInfo, SharedResInfo(), id)) return info->hFont;
  return GetDefaultFontInfo()->hFont;
}

HFONT CPaintManagerUI::GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                               bool bItalic) {
  const auto same = SameFace(pStrFontName, nSize, bBold, bUnderline, bItalic);
  // Looks in the window's fonts, then the shared ones. Unlike GetFont(id), there is no fallback to
  // the default font: no exact match gives NULL.
  for (const CStdStringPtrMap* map : {&m_ResInfo.m_CustomFonts, &SharedResInfo().m_CustomFonts}) {
    if (TFontInfo* info = FindFont(*map, same)) return info->hFont;
  }
  return NULL;
}

// Only the map chosen by bShared is searched, with no fallback to the other one. The answer is the
// id parsed from the key, or -1.
int CPaintManagerUI::GetFontIndex(HFONT hFont, bool bShared) {
  const CStdStringPtrMap& map = bShared ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  LPCTSTR key = nullptr;
  FindFont(map, SameHandle(hFont), &key);
  return FontId(key);
}

int CPaintManagerUI::GetFontIndex(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline,
                                  bool bItalic, bool bShared) {
  const CStdStringPtrMap& map = bShared ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  LPCTSTR key = nullptr;
  FindFont(map, SameFace(pStrFontName, nSize, bBold, bUnderline, bItalic), &key);
  return FontId(key);
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
  TFontInfo* info = FontById(m_ResInfo, SharedResInfo(), id);
  if (info == nullptr) return GetDefaultFontInfo();
  // A tmHeight of 0 means the record has not been measured yet, for instance because there was no
  // paint DC when the font was made.
  if (info->tm.tmHeight == 0) MeasureFont(info);
  return info;
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
  for (const CStdStringPtrMap* map : {&m_ResInfo.m_CustomFonts, &SharedResInfo().m_CustomFonts}) {
    if (TFontInfo* info = FindFont(*map, SameHandle(hFont))) {
      if (info->tm.tmHeight == 0) MeasureFont(info);
      return info;
    }
  }
  return GetDefaultFontInfo();
}

// Looks up by position, not by id. There is no default fallback and no measuring here.
TFontInfo* CPaintManagerUI::GetFontInfo(int iIndex, bool bShared) {
  const CStdStringPtrMap& map = bShared ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  return FontAt(map, iIndex);
}

TFontInfo* CPaintManagerUI::GetDefaultFontInfo() {
  // The window's default font counts only once it has a face name, which SetDefaultFont gives it.
  // Until then the shared default is used.
  TFontInfo* info = m_ResInfo.m_DefaultFontInfo.sFontName.IsEmpty()
                        ? &SharedResInfo().m_DefaultFontInfo
                        : &m_ResInfo.m_DefaultFontInfo;
  if (info->tm.tmHeight == 0) MeasureFont(info);
  return info;
}

DWORD CPaintManagerUI::GetCustomFontCount(bool bShared) const {
  return static_cast<DWORD>(bShared ? SharedResInfo().m_CustomFonts.GetSize()
                                    : m_ResInfo.m_CustomFonts.GetSize());
}

// Only the chosen map is searched. After removal the handle is deleted and must not be used again.
void CPaintManagerUI::RemoveFont(HFONT hFont, bool bShared) {
  CStdStringPtrMap& map = bShared ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  LPCTSTR key = nullptr;
  TFontInfo* info = FindFont(map, SameHandle(hFont), &key);
  if (info == nullptr) return;
  DeleteFontInfo(info);
  map.Remove(CDuiString(key));  // the key text goes with the entry
}

// Nothing happens when the id is absent.
void CPaintManagerUI::RemoveFont(int id, bool bShared) {
  CStdStringPtrMap& map = bShared ? SharedResInfo().m_CustomFonts : m_ResInfo.m_CustomFonts;
  const CDuiString key = FontKey(id);
  if (auto* info = static_cast<TFontInfo*>(map.Find(key))) {
    DeleteFontInfo(info);
    map.Remove(key);
  }
}

// Only custom fonts are deleted; the set's default font stays.
void CPaintManagerUI::RemoveAllFonts(bool bShared) {
  (bShared ? SharedResInfo() : m_ResInfo).RemoveAllFonts();
}

CDPI* CPaintManagerUI::GetDPIObj() {
  // The DPI object is created on first use.
  if (m_pDPI == nullptr) m_pDPI = std::make_unique<CDPI>();
  return m_pDPI.get();
}

void CPaintManagerUI::SetDPI(int iDPI) {
  // The scales before and after the change drive the window resize below.
  const int oldScale = static_cast<int>(GetDPIObj()->GetScale());
  GetDPIObj()->SetScale(static_cast<UINT>(iDPI));
  const int newScale = static_cast<int>(GetDPIObj()->GetScale());
  ResetDPIAssets();
  // A zero old scale would divide by zero, and a maximised window keeps its size.
  if (m_hWndPaint == NULL || oldScale == 0 || ::IsZoomed(m_hWndPaint)) return;
  RECT rc = {};
  ::GetWindowRect(m_hWndPaint, &rc);
  // Multiplying before dividing keeps precision. For example, with scales 100 and 150, a width of
  // 800 becomes 800 * 150 / 100 = 1200.
  const int width = (rc.right - rc.left) * newScale / oldScale;
  const int height = (rc.bottom - rc.top) * newScale / oldScale;
  ::SetWindowPos(m_hWndPaint, NULL, rc.left, rc.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pRoot != nullptr) m_pRoot->NeedUpdate();
  ::PostMessageW(m_hWndPaint, WM_USER + 3, 0, 0);
}

void CPaintManagerUI::SetAllDPI(int iDPI) {
  // Every manager that Managers() lists takes the same DPI value.
  for (CPaintManagerUI* manager : Managers()) manager->SetDPI(iDPI);
}

void CPaintManagerUI::ResetDPIAssets() {
  // Images load again at the new scale on their next use.
  RemoveAllDrawInfos();
  // Only this window's images are dropped; the shared image cache is kept.
  RemoveAllImages(false);
  // Shared fonts are rebuilt as well, so any manager's DPI change resizes the fonts that all
  // windows share.
  for (CStdStringPtrMap* map : {&m_ResInfo.m_CustomFonts, &SharedResInfo().m_CustomFonts}) {
    map->FindIf([this](LPCTSTR, LPVOID pData) {
      RebuildFont(static_cast<TFontInfo*>(pData));
      return false;
    });
  }
  // The window default is rebuilt only if SetDefaultFont gave it a handle. Otherwise it has no
  // face name to rebuild from.
  if (m_ResInfo.m_DefaultFontInfo.hFont != NULL) RebuildFont(&m_ResInfo.m_DefaultFontInfo);
  RebuildFont(&SharedResInfo().m_DefaultFontInfo);
  // Rich edits hand their font to the text services, which keep their own copy of it.
  if (m_pRoot != nullptr) {
    m_pRoot->FindControl(RefreshRichEditFont, nullptr, UIFIND_ALL);
  }
}

// Makes the font again from the stored name, size and style at the current scale. The new font is
// created before the old one is deleted, so if creation fails the old handle stays.
void CPaintManagerUI::RebuildFont(TFontInfo* pFontInfo) {
  if (pFontInfo == nullptr) return;
  LOGFONTW lf = DefaultGuiFont();
  std::wcsncpy(lf.lfFaceName, pFontInfo->sFontName, LF_FACESIZE - 1);
  lf.lfFaceName[LF_FACESIZE - 1] = L'\0';
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfHeight = -GetDPIObj()->Scale(pFontInfo->iSize);
  lf.lfQuality = CLEARTYPE_QUALITY;
  // Bold here always adds 700 to the GUI weight, and ClearType quality is requested, so a rebuilt
  // custom font can differ from the one AddFont made.
  if (pFontInfo->bBold) lf.lfWeight += FW_BOLD;
  if (pFontInfo->bUnderline) lf.lfUnderline = TRUE;
  if (pFontInfo->bItalic) lf.lfItalic = TRUE;
  HFONT hFont = ::CreateFontIndirectW(&lf);
  if (hFont == NULL) return;
  if (pFontInfo->hFont != NULL) ::DeleteObject(pFontInfo->hFont);
  pFontInfo->hFont = hFont;
  // Metrics are cleared and measured again. Without a DC they stay zero, and the GetFontInfo calls
  // measure them on a later request.
  pFontInfo->tm = {};
  MeasureFont(pFontInfo);
}

}  // namespace Lattice
