// The accessible view of one window's control tree: which controls a screen reader sees, with
// their role, name, states, value and bounds, and what changed between two looks. Containers are
// not shown; their controls become children of the window, in tree order. Hidden controls stay in
// the view without the visible state, so a page change reads as visibility changes.
#pragma once

#include <unordered_map>
#include <vector>

#include "port/access/access_tree.h"
#include "port/win32.h"

namespace Lattice {

class CControlUI;
class CPaintManagerUI;

class CAccessibleTreeUI {
 public:
  explicit CAccessibleTreeUI(CPaintManagerUI* pManager);
  CAccessibleTreeUI(const CAccessibleTreeUI&) = delete;
  CAccessibleTreeUI& operator=(const CAccessibleTreeUI&) = delete;

  // Looks at the tree again; `events` (may be null) gets what changed since the last look.
  const port::access::WindowTree& Update(std::vector<port::access::Event>* events);
  const port::access::WindowTree& Tree() const { return m_tree; }
  CPaintManagerUI* GetManager() const { return m_pManager; }

  // The live control a node id names, or null when it is gone or never was.
  CControlUI* ControlFromId(port::access::NodeId id) const;
  // Clicks the node's control as a pointer click would (buttons notify "click", options toggle);
  // false when the control is gone, hidden or disabled.
  bool DoClick(port::access::NodeId id) const;

  // What changed from `before` to `after` (both of one window).
  static std::vector<port::access::Event> Diff(const port::access::WindowTree& before,
                                               const port::access::WindowTree& after);
  static port::access::NodeId NewId();

 private:
  void Collect(CControlUI* pControl, bool bVisible, std::vector<port::access::Node>& out,
               std::unordered_map<CControlUI*, port::access::NodeId>& seen);
  port::access::Node MakeNode(CControlUI* pControl, bool bVisible, port::access::Role role);

  CPaintManagerUI* m_pManager;
  port::access::NodeId m_windowId;
  POINT m_ptClientOrigin = {0, 0};
  // Ids of the controls seen at the last look. The keys are only compared, never followed: a
  // control deleted since then simply is not met again by the next walk.
  std::unordered_map<CControlUI*, port::access::NodeId> m_ids;
  port::access::WindowTree m_tree;
};

}  // namespace Lattice
