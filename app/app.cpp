#include "app/app.h"

#include <memory>
#include <new>

#include "app/main_frame.h"
#include "ui/access/accessibility.h"
#include "ui/core/lang_manager.h"

using namespace Lattice;

namespace {

CApp theApp;

constexpr LANGID kLangChineseSimplified = 0x0804;

void SelectLanguage(LANGID lang) {
  if (lang == kLangChineseSimplified) {
    CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  } else {
    CLangManagerUI::SetLanguage(L"Lang\\English", L"en");
  }
}

}  // namespace

bool CApp::InitInstance(HINSTANCE hInstance) {
  if (!CUIApplication::InitInstance(hInstance)) return false;
  CLangManagerUI::SetLanguage(L"Lang\\ChineseSimplified", L"chs");
  // Constructing the window constructs the install job, which asks for the package addresses.
  auto* pFrame = new (std::nothrow) CMainFrame();
  m_pMainWnd = pFrame;
  if (pFrame == nullptr) return false;
  pFrame->Create(NULL, GetAppName(), WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  pFrame->CenterWindow();
  return true;
}

int CApp::ExitInstance() { return CUIApplication::ExitInstance(); }

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPWSTR /*lpCmdLine*/,
                    int /*nShowCmd*/) {
  theApp.SetSingleApplication(true, L"mervox Vexla for iOS");
  theApp.SetResType_ZipResource(L"skin", L"", 130, L"ZIPRES");
  // Screen readers follow every window from the first one on, until the windows are gone; null
  // (and nothing loaded or started) when no reader can be listening.
  const std::unique_ptr<CAccessibilityUI> accessibility = CAccessibilityUI::Start(L"vexla-setup");
  if (!theApp.InitInstance(hInstance)) return 0;

  SelectLanguage(::GetSystemDefaultLangID());
  if (CUIFrameWnd* pMain = theApp.GetMainWnd()) {
    pMain->GetManager()->GetLangManager()->ReloadLanguage();
    ::InvalidateRect(pMain->GetHWND(), NULL, TRUE);
  }
  theApp.Run();
  theApp.ExitInstance();
  return 0;
}
