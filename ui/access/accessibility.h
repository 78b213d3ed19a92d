// Exports every window of the process to screen readers: follows the paint managers through the
// host's accessible hook, keeps an accessible view of each window's tree and hands it, with what
// changed, to the platform's exporter. Actions asked for by a reader come back as a posted
// message and run on the window thread. Everything here runs on the window thread.
#pragma once

#include <memory>
#include <vector>

#include "port/access/access_tree.h"
#include "ui/access/accessible_tree.h"
#include "ui/host/accessible_hook.h"

namespace Lattice {

class CAccessibilityUI final : public IAccessibleHookUI {
 public:
  // Exports through `pExporter` from now until destruction (it becomes the process's hook).
  explicit CAccessibilityUI(std::unique_ptr<port::access::Exporter> pExporter);
  ~CAccessibilityUI();
  CAccessibilityUI(const CAccessibilityUI&) = delete;
  CAccessibilityUI& operator=(const CAccessibilityUI&) = delete;

  // The platform's export, or null when no reader can be listening (on Linux: no accessibility
  // bus). `pstrAppName` is how the program is listed to readers.
  static std::unique_ptr<CAccessibilityUI> Start(LPCTSTR pstrAppName);
  // How a reader's action reaches the window thread: posted to the window with the node id in
  // wParam.
  static UINT ActionMessage();
  static port::access::ActionSink PostingActionSink();

  // The view of a manager's window, or null when it is not followed.
  const CAccessibleTreeUI* FindTree(const CPaintManagerUI* pManager) const;

  void OnWindowAttached(CPaintManagerUI* pManager) override;
  void OnWindowDetached(CPaintManagerUI* pManager) override;
  void OnTreeChanged(CPaintManagerUI* pManager) override;

 private:
  class CWindowEntry;
  CWindowEntry* Find(const CPaintManagerUI* pManager) const;

  // Declared first so it goes last: the windows' removal still reaches it.
  std::unique_ptr<port::access::Exporter> m_pExporter;
  std::vector<std::unique_ptr<CWindowEntry>> m_windows;
};

}  // namespace Lattice
