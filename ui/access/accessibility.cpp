/*
 * Follows each paint manager's window for screen readers: the hook's OnWindowAttached,
 * OnTreeChanged and OnWindowDetached create, refresh and drop a CWindowEntry holding that window's
 * CAccessibleTreeUI, and hand the resulting tree and events to the one shared exporter. Each entry
 * is also a message filter on its manager, so a reader's action comes back as the registered
 * action message with the node id in wParam and is run there by DoClick. On Windows the same
 * filter answers WM_GETOBJECT. The exporter must outlive every entry.
 */
#include "ui/access/accessibility.h"

#include <algorithm>

#include "ui/controls/ui_events.h"
#include "ui/host/paint_manager.h"

#if defined(_WIN32)
#include "ui/access/accessible_msaa.h"
#elif defined(LATTICE_HAVE_ATSPI)
#include "port/access/atspi_exporter.h"
#endif

namespace Lattice {

// One followed window: its view, and the message filter that runs readers' actions.
class CAccessibilityUI::CWindowEntry final : public IMessageFilterUI {
 public:
  explicit CWindowEntry(CPaintManagerUI* pManager, port::access::Exporter* pExporter)
      : m_tree(pManager), m_pExporter(pExporter) {
    // Registering here and removing in the destructor ties the filter to the entry's lifetime;
    // copying is deleted so no second object removes the same filter.
    pManager->AddMessageFilter(this);
  }
  ~CWindowEntry() { m_tree.GetManager()->RemoveMessageFilter(this); }
  CWindowEntry(const CWindowEntry&) = delete;
  CWindowEntry& operator=(const CWindowEntry&) = delete;

  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
    // wParam holds the NodeId that PostingActionSink posted; DoClick finds the control in the live
    // tree and does nothing for an id that has gone.
    if (uMsg == ActionMessage()) {
      m_tree.DoClick(static_cast<port::access::NodeId>(wParam));
      bHandled = true;
      return 0;
    }
#ifdef _WIN32
    if (uMsg == WM_GETOBJECT) {
      return CAccessibleMsaaUI::AnswerGetObject(m_pExporter, m_tree, wParam, lParam, bHandled);
    }
#else
    (void)lParam;
#endif
    // Any other message returns 0 with bHandled left as it was.
    return 0;
  }

  CAccessibleTreeUI& Tree() { return m_tree; }

 private:
  CAccessibleTreeUI m_tree;
  // Read only by the Windows WM_GETOBJECT branch.
  [[maybe_unused]] port::access::Exporter* m_pExporter;
};

CAccessibilityUI::CAccessibilityUI(std::unique_ptr<port::access::Exporter> pExporter)
    : m_pExporter(std::move(pExporter)) {
  // Installs this object as the process-wide hook.
  CPaintManagerUI::SetAccessibleHook(this);
}

CAccessibilityUI::~CAccessibilityUI() {
  // Clears the hook only while it is still this object, so a newer hook is kept.
  if (CPaintManagerUI::GetAccessibleHook() == this) CPaintManagerUI::SetAccessibleHook(nullptr);
  // Every window is removed from the exporter while it is still alive, before the entries go.
  for (auto& entry : m_windows) m_pExporter->Remove(entry->Tree().Tree().window);
  m_windows.clear();
}

std::unique_ptr<CAccessibilityUI> CAccessibilityUI::Start(LPCTSTR pstrAppName) {
#if defined(_WIN32)
  (void)pstrAppName;
  // On Windows the exporter is always created; the AT-SPI branch returns null when its exporter
  // cannot start.
  return std::make_unique<CAccessibilityUI>(
      std::make_unique<CAccessibleMsaaUI>(PostingActionSink()));
#elif defined(LATTICE_HAVE_ATSPI)
  std::unique_ptr<port::access::Exporter> exporter =
      port::access::StartAtspiExporter(pstrAppName, PostingActionSink());
  if (exporter == nullptr) return nullptr;
  return std::make_unique<CAccessibilityUI>(std::move(exporter));
#else
  (void)pstrAppName;
  return nullptr;
#endif
}

UINT CAccessibilityUI::ActionMessage() {
  // Registered once on first use; every caller in the process gets the same message number.
  static const UINT message = ::RegisterWindowMessageW(L"LatticeAccessibleAction");
  return message;
}

port::access::ActionSink CAccessibilityUI::PostingActionSink() {
  const UINT message = ActionMessage();
  // The lambda captures only the message number, so it needs nothing from this object to stay
  // usable; nativeWindow is the HWND kept as an integer in the tree.
  return [message](uint64_t nativeWindow, port::access::NodeId node) {
    // A window gone since the tree was published refuses the message.
    ::PostMessageW(reinterpret_cast<HWND>(static_cast<uintptr_t>(nativeWindow)), message,
                   static_cast<WPARAM>(node), 0);
  };
}

CAccessibilityUI::CWindowEntry* CAccessibilityUI::Find(const CPaintManagerUI* pManager) const {
  for (const auto& entry : m_windows) {
    if (entry->Tree().GetManager() == pManager) return entry.get();
  }
  return nullptr;
}

const CAccessibleTreeUI* CAccessibilityUI::FindTree(const CPaintManagerUI* pManager) const {
  CWindowEntry* entry = Find(pManager);
  return entry != nullptr ? &entry->Tree() : nullptr;
}

void CAccessibilityUI::OnWindowAttached(CPaintManagerUI* pManager) {
  // A manager attached twice keeps its first entry.
  if (Find(pManager) != nullptr) return;
  m_windows.push_back(std::make_unique<CWindowEntry>(pManager, m_pExporter.get()));
  // The first publish of a window carries no events: Update(nullptr) skips the diff.
  m_pExporter->Publish(m_windows.back()->Tree().Update(nullptr), {});
}

void CAccessibilityUI::OnWindowDetached(CPaintManagerUI* pManager) {
  auto it = std::find_if(m_windows.begin(), m_windows.end(), [pManager](const auto& entry) {
    return entry->Tree().GetManager() == pManager;
  });
  // Detaching an unknown manager does nothing.
  if (it == m_windows.end()) return;
  m_pExporter->Remove((*it)->Tree().Tree().window);
  m_windows.erase(it);
}

void CAccessibilityUI::OnTreeChanged(CPaintManagerUI* pManager) {
  CWindowEntry* entry = Find(pManager);
  if (entry == nullptr) return;
  std::vector<port::access::Event> events;
  const port::access::WindowTree& tree = entry->Tree().Update(&events);
  // A tree with no changes is still refreshed locally but not republished.
  if (!events.empty()) m_pExporter->Publish(tree, events);
}

}  // namespace Lattice
