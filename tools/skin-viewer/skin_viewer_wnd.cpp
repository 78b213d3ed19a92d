/*
 * Drives the viewer window's life cycle. Open calls Create, whose WM_CREATE reaches OnCreate;
 * OnCreate sets the scale, builds the markup and attaches it, and Open then reports m_bBuilt.
 * HandleMessage answers WM_CREATE and WM_NCHITTEST itself and offers every other message to the
 * paint manager first, then to CWindowWnd.
 */
#include "tools/skin-viewer/skin_viewer_wnd.h"

#include <cstdio>
#include <utility>

#include "ui/controls/control.h"
#include "ui/core/dpi.h"

namespace skin_viewer {

using Lattice::CControlUI;

CSkinViewerWnd::CSkinViewerWnd(std::wstring markup, int scalePercent)
    : m_sMarkup(std::move(markup)), m_nScale(scalePercent) {}

CSkinViewerWnd::~CSkinViewerWnd() {
  // OnFinalMessage clears m_hWnd, so a window that is already gone is not destroyed a second time.
  if (m_hWnd != NULL && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

bool CSkinViewerWnd::Open() {
  // 600 x 400 unless the markup's Window element says otherwise (it resizes while building).
  if (Create(NULL, m_sMarkup.c_str(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 600,
             400) == NULL) {
    m_sError = L"the window cannot be created";
    return false;
  }
  return m_bBuilt;
}

void CSkinViewerWnd::OnCreate() {
  m_pm.Init(m_hWnd);
  // As the installer's windows: the scale is set before the markup is read.
  const UINT dpi =
      m_nScale > 0
          ? static_cast<UINT>((m_nScale * 96 + 50) / 100)
          : Lattice::CDPI::GetDPIOfMonitor(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST));
  m_pm.GetDPIObj()->SetScale(dpi);
  Lattice::CDialogBuilder builder;
  CControlUI* root = builder.Create(m_sMarkup.c_str(), NULL, this, &m_pm, NULL);
  if (root == nullptr) {
    const LPCTSTR reason = builder.GetMarkup()->GetError();
    m_sError = reason != nullptr && *reason != L'\0' ? reason : L"the markup holds no control";
    return;
  }
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_bBuilt = true;
}

LRESULT CSkinViewerWnd::HitTest(LPARAM lParam) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // The caption rectangle counts its right edge from the client's right side.
  const RECT& caption = m_pm.GetCaptionRect();
  if (pt.x >= client.left + caption.left && pt.x < client.right - caption.right &&
      pt.y >= caption.top && pt.y < caption.bottom) {
    CControlUI* control = m_pm.FindControl(pt);
    // Clickable controls keep their clicks; everything else drags the window.
    if (control == nullptr || control->GetInterface(L"Button") == nullptr) return HTCAPTION;
  }
  return HTCLIENT;
}

LRESULT CSkinViewerWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_NCHITTEST:
      return HitTest(lParam);
    default:
      break;
  }
  LRESULT lRes = 0;
  if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CSkinViewerWnd::OnFinalMessage(HWND /*hWnd*/) {
  // Cleared before quitting so the destructor skips DestroyWindow; the quit message ends the
  // caller's message loop.
  m_hWnd = NULL;
  ::PostQuitMessage(0);
}

void CSkinViewerWnd::Notify(Lattice::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender != nullptr &&
      msg.pSender->GetName() == L"btn_Close") {
    Close();
  }
}

CControlUI* CSkinViewerWnd::CreateControl(LPCTSTR pstrClass) {
  // The builder calls this for an element it has no class for; returning nullptr leaves the
  // element out, and its name is kept for SkippedTags.
  m_aSkipped.push_back(pstrClass != nullptr ? pstrClass : L"");
  return nullptr;
}

}  // namespace skin_viewer
