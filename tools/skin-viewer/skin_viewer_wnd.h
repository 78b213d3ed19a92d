// A borderless window showing one markup file of the skin, set up the way the installer's frame
// windows set up theirs: the paint manager is initialised on WM_CREATE, the markup is built with
// the window as builder callback and attached, and the window takes its size from the markup.
// The caption area drags the window; a click on "btn_Close" closes it, and the final message ends
// the message loop.
#pragma once

#include <string>
#include <vector>

#include "port/win32.h"
#include "ui/host/paint_manager.h"
#include "ui/host/window.h"
#include "ui/markup/dialog_builder.h"

namespace skin_viewer {

class CSkinViewerWnd : public Lattice::CWindowWnd,
                       public Lattice::INotifyUI,
                       public Lattice::IDialogBuilderCallback {
 public:
  // `scalePercent` 0: the window takes the scale of its monitor.
  explicit CSkinViewerWnd(std::wstring markup, int scalePercent = 0);
  ~CSkinViewerWnd() override;
  CSkinViewerWnd(const CSkinViewerWnd&) = delete;
  CSkinViewerWnd& operator=(const CSkinViewerWnd&) = delete;

  // Creates the window (hidden) and builds the markup into it. False when the window cannot be
  // created or the markup builds no control; BuildError() then says why.
  bool Open();
  const std::wstring& BuildError() const { return m_sError; }
  // Element names that no control class was found for (they were left out of the tree).
  const std::vector<std::wstring>& SkippedTags() const { return m_aSkipped; }

  Lattice::CPaintManagerUI& Manager() { return m_pm; }

  LPCTSTR GetWindowClassName() const override { return L"LatticeSkinViewer"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnFinalMessage(HWND hWnd) override;
  void Notify(Lattice::TNotifyUI& msg) override;
  Lattice::CControlUI* CreateControl(LPCTSTR pstrClass) override;

 private:
  void OnCreate();
  LRESULT HitTest(LPARAM lParam);

  Lattice::CPaintManagerUI m_pm;
  std::wstring m_sMarkup;
  std::wstring m_sError;
  std::vector<std::wstring> m_aSkipped;
  int m_nScale = 0;
  bool m_bBuilt = false;
};

}  // namespace skin_viewer
