// Windowless rich-text services: the ITextServices object a host drives, the ITextHost callbacks it
// answers, their interface ids and the CreateTextServices entry ("Riched20.dll"/"Msftedit.dll",
// reached through LoadLibraryW and GetProcAddress). Slot order, names and values are Windows'.
#pragma once

#include "port/include/win_types.h"

// Gets its own distinct pointer type, like the handles in win_types.h, so an input-method context
// cannot be passed where another handle kind is expected; it travels from
// ITextHost::TxImmGetContext to TxImmReleaseContext.
LATTICE_DECLARE_HANDLE(HIMC);

extern "C++" {

// Has the same four LONG edges in the same order as RECT, so both are 16 bytes with the same
// layout; TxDraw takes its bounds in this type but its update rectangle as a plain RECT.
typedef struct _RECTL {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
} RECTL, *PRECTL, *LPRECTL;
typedef const RECTL* LPCRECTL;
typedef SIZE SIZEL, *PSIZEL, *LPSIZEL;
// Here BSTR is only a pointer to wide characters, so the type itself carries no length prefix and
// no allocator.
typedef WCHAR* BSTR;

// Is a variable-length record: tdSize gives the size of the whole block, the four offsets locate
// strings inside it, and tdData[1] only marks where the trailing data begins.
typedef struct tagDVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset;
  WORD tdDeviceNameOffset;
  WORD tdPortNameOffset;
  WORD tdExtDevmodeOffset;
  BYTE tdData[1];
} DVTARGETDEVICE;

// Only pointers to these types appear below, so incomplete declarations are enough; the two format
// structures are what TxGetCharFormat, TxGetParaFormat and the On*FormatChange callbacks pass
// around.
struct IDropTarget;
struct _charformatw;
struct _paraformat;

// Compares each field rather than the raw bytes of the struct, and every field must match; for
// example, two ids that differ only in Data4[7] pass the first test and fail on the last loop
// step.
inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}
// IID and GUID are the same type, so the interface-id comparison reuses the GUID one.
#define IsEqualIID(a, b) IsEqualGUID(a, b)

// These are C++17 inline variables, so every translation unit that includes this header shares one
// definition instead of getting its own copy.
inline const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000,
                                 {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline const IID IID_ITextServices = {0x8d33f740, 0xcf58, 0x11ce,
                                      {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
inline const IID IID_ITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce,
                                  {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// Is the reference-counted base of both interfaces below: QueryInterface returns another interface
// of the same object for a given id, and AddRef and Release raise and lower the count.
struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

 protected:
  ~IUnknown() = default;  // objects go away through Release
};
typedef IUnknown* LPUNKNOWN;

}  // extern "C++"

// Drawing aspect of TxDraw and friends.
#define DVASPECT_CONTENT 1

// View of TxDraw.
#define TXTVIEW_ACTIVE 0
#define TXTVIEW_INACTIVE (-1)

// Property bits (TxGetPropertyBits, OnTxPropertyBitsChange).
#define TXTBIT_RICHTEXT 0x00000001
// Each property flag is one distinct bit, so any combination fits in one DWORD mask; for example,
// TXTBIT_RICHTEXT | TXTBIT_MULTILINE is 0x3.
#define TXTBIT_MULTILINE 0x00000002
#define TXTBIT_READONLY 0x00000004
#define TXTBIT_SHOWACCELERATOR 0x00000008
#define TXTBIT_USEPASSWORD 0x00000010
#define TXTBIT_HIDESELECTION 0x00000020
#define TXTBIT_SAVESELECTION 0x00000040
#define TXTBIT_AUTOWORDSEL 0x00000080
#define TXTBIT_VERTICAL 0x00000100
#define TXTBIT_SELBARCHANGE 0x00000200
#define TXTBIT_WORDWRAP 0x00000400
#define TXTBIT_ALLOWBEEP 0x00000800
#define TXTBIT_DISABLEDRAG 0x00001000
#define TXTBIT_VIEWINSETCHANGE 0x00002000
#define TXTBIT_BACKSTYLECHANGE 0x00004000
#define TXTBIT_MAXLENGTHCHANGE 0x00008000
#define TXTBIT_SCROLLBARCHANGE 0x00010000
#define TXTBIT_CHARFORMATCHANGE 0x00020000
#define TXTBIT_PARAFORMATCHANGE 0x00040000
#define TXTBIT_EXTENTCHANGE 0x00080000
#define TXTBIT_CLIENTRECTCHANGE 0x00100000
#define TXTBIT_USECURRENTBKG 0x00200000

// TxGetNaturalSize modes.
#define TXTNS_FITTOCONTENT2 0
// Values 0 to 4 are plain modes, while the top two bits are flags that are ORed onto a mode; for
// example, TXTNS_FITTOCONTENT | TXTNS_EMU is 0x80000001.
#define TXTNS_FITTOCONTENT 1
#define TXTNS_ROUNDTOLINE 2
#define TXTNS_FITTOCONTENT3 3
#define TXTNS_FITTOCONTENTWSP 4
#define TXTNS_INCLUDELASTLINE 0x40000000
#define TXTNS_EMU 0x80000000

// Hit results of TxQueryHitPoint.
#define HITRESULT_OUTSIDE 0
// The hit results rise from no hit at all to a direct hit, so a larger value means a closer hit.
#define HITRESULT_TRANSPARENT 1
#define HITRESULT_CLOSE 2
#define HITRESULT_HIT 3

extern "C++" {

// The host reports one of these two styles through ITextHost::TxGetBackStyle.
enum TXTBACKSTYLE { TXTBACK_TRANSPARENT = 0, TXTBACK_OPAQUE = 1 };

// The host implements nothing here; it calls these methods on the services, feeding window
// messages through TxSendMessage and painting through TxDraw. Callers index the vtable, so
// inserting or reordering a method shifts every later slot.
struct ITextServices : public IUnknown {
  // The message's own result comes back through plresult, separately from the returned HRESULT.
  virtual HRESULT TxSendMessage(UINT msg, WPARAM wparam, LPARAM lparam, LRESULT* plresult) = 0;
  virtual HRESULT TxDraw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                         HDC hdcDraw, HDC hicTargetDev, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                         LPRECT lprcUpdate, BOOL(CALLBACK* pfnContinue)(DWORD),
                         DWORD dwContinue, LONG lViewId) = 0;
  virtual HRESULT TxGetHScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                               BOOL* pfEnabled) = 0;
  virtual HRESULT TxGetVScroll(LONG* plMin, LONG* plMax, LONG* plPos, LONG* plPage,
                               BOOL* pfEnabled) = 0;
  virtual HRESULT OnTxSetCursor(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
                                LPCRECT lprcClient, INT x, INT y) = 0;
  virtual HRESULT TxQueryHitPoint(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                  DVTARGETDEVICE* ptd, HDC hdcDraw, HDC hicTargetDev,
                                  LPCRECT lprcClient, INT x, INT y, DWORD* pHitResult) = 0;
  virtual HRESULT OnTxInPlaceActivate(LPCRECT prcClient) = 0;
  virtual HRESULT OnTxInPlaceDeactivate() = 0;
  virtual HRESULT OnTxUIActivate() = 0;
  virtual HRESULT OnTxUIDeactivate() = 0;
  virtual HRESULT TxGetText(BSTR* pbstrText) = 0;
  virtual HRESULT TxSetText(LPCWSTR pszText) = 0;
  virtual HRESULT TxGetCurTargetX(LONG* px) = 0;
  virtual HRESULT TxGetBaseLinePos(LONG* pBaseLinePos) = 0;
  // dwMode takes one of the TXTNS_ modes, optionally ORed with TXTNS_INCLUDELASTLINE or TXTNS_EMU.
  virtual HRESULT TxGetNaturalSize(DWORD dwAspect, HDC hdcDraw, HDC hicTargetDev,
                                   DVTARGETDEVICE* ptd, DWORD dwMode, const SIZEL* psizelExtent,
                                   LONG* pwidth, LONG* pheight) = 0;
  virtual HRESULT TxGetDropTarget(IDropTarget** ppDropTarget) = 0;
  virtual HRESULT OnTxPropertyBitsChange(DWORD dwMask, DWORD dwBits) = 0;
  virtual HRESULT TxGetCachedSize(DWORD* pdwWidth, DWORD* pdwHeight) = 0;

 protected:
  ~ITextServices() = default;
};

// This is the other direction: the host implements these methods and the services call them for
// the window, caret, scroll-bar, timer, capture and input-method operations they cannot do
// themselves, and to read the host's properties and formats.
struct ITextHost : public IUnknown {
  virtual HDC TxGetDC() = 0;
  virtual INT TxReleaseDC(HDC hdc) = 0;
  virtual BOOL TxShowScrollBar(INT fnBar, BOOL fShow) = 0;
  virtual BOOL TxEnableScrollBar(INT fuSBFlags, INT fuArrowflags) = 0;
  virtual BOOL TxSetScrollRange(INT fnBar, LONG nMinPos, INT nMaxPos, BOOL fRedraw) = 0;
  virtual BOOL TxSetScrollPos(INT fnBar, INT nPos, BOOL fRedraw) = 0;
  virtual void TxInvalidateRect(LPCRECT prc, BOOL fMode) = 0;
  virtual void TxViewChange(BOOL fUpdate) = 0;
  virtual BOOL TxCreateCaret(HBITMAP hbmp, INT xWidth, INT yHeight) = 0;
  virtual BOOL TxShowCaret(BOOL fShow) = 0;
  virtual BOOL TxSetCaretPos(INT x, INT y) = 0;
  virtual BOOL TxSetTimer(UINT idTimer, UINT uTimeout) = 0;
  virtual void TxKillTimer(UINT idTimer) = 0;
  virtual void TxScrollWindowEx(INT dx, INT dy, LPCRECT lprcScroll, LPCRECT lprcClip,
                                HRGN hrgnUpdate, LPRECT lprcUpdate, UINT fuScroll) = 0;
  virtual void TxSetCapture(BOOL fCapture) = 0;
  virtual void TxSetFocus() = 0;
  virtual void TxSetCursor(HCURSOR hcur, BOOL fText) = 0;
  virtual BOOL TxScreenToClient(LPPOINT lppt) = 0;
  virtual BOOL TxClientToScreen(LPPOINT lppt) = 0;
  virtual HRESULT TxActivate(LONG* plOldState) = 0;
  virtual HRESULT TxDeactivate(LONG lNewState) = 0;
  virtual HRESULT TxGetClientRect(LPRECT prc) = 0;
  virtual HRESULT TxGetViewInset(LPRECT prc) = 0;
  // The host hands back a pointer to its own const structure rather than filling in a buffer
  // supplied by the caller.
  virtual HRESULT TxGetCharFormat(const _charformatw** ppCF) = 0;
  virtual HRESULT TxGetParaFormat(const _paraformat** ppPF) = 0;
  virtual COLORREF TxGetSysColor(int nIndex) = 0;
  virtual HRESULT TxGetBackStyle(TXTBACKSTYLE* pstyle) = 0;
  virtual HRESULT TxGetMaxLength(DWORD* plength) = 0;
  virtual HRESULT TxGetScrollBars(DWORD* pdwScrollBar) = 0;
  virtual HRESULT TxGetPasswordChar(WCHAR* pch) = 0;
  virtual HRESULT TxGetAcceleratorPos(LONG* pcp) = 0;
  virtual HRESULT TxGetExtent(LPSIZEL lpExtent) = 0;
  virtual HRESULT OnTxCharFormatChange(const _charformatw* pCF) = 0;
  virtual HRESULT OnTxParaFormatChange(const _paraformat* pPF) = 0;
  // dwMask selects which TXTBIT_ flags the caller asks about; the answer comes back through
  // pdwBits.
  virtual HRESULT TxGetPropertyBits(DWORD dwMask, DWORD* pdwBits) = 0;
  virtual HRESULT TxNotify(DWORD iNotify, void* pv) = 0;
  // Every context obtained here is meant to be paired with a later TxImmReleaseContext call.
  virtual HIMC TxImmGetContext() = 0;
  virtual void TxImmReleaseContext(HIMC himc) = 0;
  virtual HRESULT TxGetSelectionBarWidth(LONG* lSelBarWidth) = 0;

 protected:
  ~ITextHost() = default;
};

// The services' entry: creates an ITextServices object (as an IUnknown with one reference) for
// `pITextHost`, which it keeps without counting a reference. Aggregation is not supported.
typedef HRESULT(STDMETHODCALLTYPE* PCreateTextServices)(IUnknown* punkOuter, ITextHost* pITextHost,
                                                        IUnknown** ppUnk);

}  // extern "C++"

// Declared with C linkage, as on Windows, so the name is a link-time anchor for the engine.
extern "C" HRESULT STDMETHODCALLTYPE CreateTextServices(IUnknown* punkOuter,
                                                        ITextHost* pITextHost, IUnknown** ppUnk);
