// Screen readers on Windows: each window's accessible view served through MSAA. The windowless
// controls are simple elements (child ids 1..n in tree order) of the window's client object,
// which WM_GETOBJECT hands out; changes are announced with NotifyWinEvent. Compiled only on
// Windows; everything runs on the window thread (readers call in-process on it).
// NOTE: written against the SDK's oleacc.h, not yet run under a screen reader.
#pragma once

#include <map>
#include <memory>

#include "port/access/access_tree.h"
#include "port/win32.h"

namespace Lattice {

class CAccessibleTreeUI;

class CAccessibleMsaaUI : public port::access::Exporter {
 public:
  // What a reader's object of one window reads; shared with the objects handed out, which can
  // outlive the window (then `alive` is false and every call fails).
  struct TWindowState {
    port::access::WindowTree tree;
    port::access::ActionSink sink;
    bool alive = true;
  };

  explicit CAccessibleMsaaUI(port::access::ActionSink sink);

  void Publish(const port::access::WindowTree& tree,
               const std::vector<port::access::Event>& events) override;
  void Remove(port::access::NodeId window) override;

  // The window's WM_GETOBJECT: its client object for OBJID_CLIENT, nothing otherwise.
  static LRESULT AnswerGetObject(port::access::Exporter* pExporter,
                                 const CAccessibleTreeUI& tree, WPARAM wParam, LPARAM lParam,
                                 bool& bHandled);

 private:
  port::access::ActionSink m_sink;
  std::map<port::access::NodeId, std::shared_ptr<TWindowState>> m_windows;
};

}  // namespace Lattice
