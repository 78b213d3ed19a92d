/*
 * Builds a flat accessible snapshot of one paint manager's window: node 0 is the window, followed
 * by every control that has a reader role in depth-first order, with containers flattened away.
 * Ids stay stable across Update calls because m_ids maps each control pointer to the id it had in
 * the previous snapshot, and only controls not seen before get a fresh process-wide id. Update
 * diffs each new snapshot against the previous one to produce events, and DoClick maps an id back
 * to a control by walking the live control tree.
 */
#include "ui/access/accessible_tree.h"

#include <atomic>

#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/control.h"
#include "ui/controls/label.h"
#include "ui/controls/option.h"
#include "ui/controls/progress.h"
#include "ui/controls/rich_edit.h"
#include "ui/host/paint_manager.h"

namespace Lattice {

using port::access::Event;
using port::access::EventKind;
using port::access::Node;
using port::access::NodeId;
using port::access::Role;
using port::access::WindowTree;

namespace {

constexpr WORD kHandCursor = 32649;  // IDC_HAND

// Buttons drawn as underlined or coloured text with the hand pointer and no picture of a button
// are links to a reader, as they are to the eye.
bool LooksLikeLink(CButtonUI* pButton) {
  // Null and empty strings both count as no picture; a link needs the hand cursor and neither a
  // normal nor a background image.
  auto empty = [](LPCTSTR s) { return s == nullptr || *s == 0; };
  return pButton->GetCursor() == kHandCursor && empty(pButton->GetNormalImage()) &&
         empty(pButton->GetBkImage());
}

// The role of a control a reader should see; false for containers and plain controls.
bool RoleOf(CControlUI* pControl, Role* role) {
  // The first matching interface decides the role, so a control answering several takes the
  // earliest; an option with a non-empty group name is a radio button, otherwise a check box.
  if (pControl->GetInterface(L"Progress") != nullptr) {
    *role = Role::kProgressBar;
  } else if (pControl->GetInterface(L"RichEdit") != nullptr) {
    *role = Role::kText;
  } else if (auto* option = static_cast<COptionUI*>(pControl->GetInterface(L"Option"))) {
    *role = *option->GetGroup() != 0 ? Role::kRadioButton : Role::kCheckBox;
  } else if (auto* button = static_cast<CButtonUI*>(pControl->GetInterface(L"Button"))) {
    *role = LooksLikeLink(button) ? Role::kLink : Role::kPushButton;
  } else if (pControl->GetInterface(L"Label") != nullptr) {
    *role = Role::kLabel;
  } else {
    // Containers and plain controls have no role of their own; Collect looks through them instead.
    return false;
  }
  return true;
}

// HTML-like markup ({u}...{/u}, <b>...</b>) is how the text is drawn, not what it says.
std::wstring StripMarkup(const std::wstring& text) {
  std::wstring out;
  // Everything from an opening brace or angle bracket to its matching close is dropped:
  // "{u}Help{/u}" reads "Help". An unclosed tag drops the rest of the text, and the other bracket
  // kind inside a tag is not tracked.
  wchar_t close = 0;
  for (wchar_t ch : text) {
    if (close != 0) {
      if (ch == close) close = 0;
    } else if (ch == L'{' || ch == L'<') {
      close = ch == L'{' ? L'}' : L'>';
    } else {
      out += ch;
    }
  }
  return out;
}

// The text a control shows; one without text (an image button) is named by its tooltip, else by
// its markup name without the kind prefix ("btn_Close" reads "Close").
std::wstring NameOf(CControlUI* pControl) {
  std::wstring name = pControl->GetText().GetData();
  auto* label = static_cast<CLabelUI*>(pControl->GetInterface(L"Label"));
  // Markup is stripped only for labels that draw HTML; other text is kept as written.
  if (label != nullptr && label->IsShowHtml()) name = StripMarkup(name);
  if (!name.empty()) return name;
  name = pControl->GetToolTip().GetData();
  if (!name.empty()) return name;
  // Controls other than buttons fall back to an empty name.
  if (pControl->GetInterface(L"Button") == nullptr) return name;
  name = pControl->GetName().GetData();
  // Only the part after the first underscore is kept, and only if something follows it: "btn_" and
  // "Close" stay whole.
  const size_t underscore = name.find(L'_');
  if (underscore != std::wstring::npos && underscore + 1 < name.size()) {
    name.erase(0, underscore + 1);
  }
  return name;
}

}  // namespace

// The window id is taken once and kept for the whole life of this view.
CAccessibleTreeUI::CAccessibleTreeUI(CPaintManagerUI* pManager)
    : m_pManager(pManager), m_windowId(NewId()) {}

NodeId CAccessibleTreeUI::NewId() {
  // Starts at 1 so 0 is never issued; ControlFromId treats 0 as no control.
  static std::atomic<NodeId> next{1};
  return next.fetch_add(1);
}

const WindowTree& CAccessibleTreeUI::Update(std::vector<Event>* events) {
  WindowTree tree;
  tree.window = m_windowId;
  HWND hWnd = m_pManager->GetPaintWindow();
  tree.native_window = reinterpret_cast<uintptr_t>(hWnd);

  Node window;
  window.id = m_windowId;
  window.role = Role::kWindow;
  wchar_t title[256] = {};
  // The title is cut to 255 characters; with no window the title is empty and no window state is
  // set.
  if (hWnd != NULL) ::GetWindowTextW(hWnd, title, 256);
  window.name = title;
  // The window's visibility is passed into Collect, so controls in a hidden window are never
  // visible to a reader.
  const bool bWindowVisible = hWnd != NULL && ::IsWindowVisible(hWnd);
  if (bWindowVisible) window.states |= port::access::kVisible;
  if (hWnd != NULL && ::IsWindowEnabled(hWnd)) window.states |= port::access::kEnabled;
  if (hWnd != NULL && ::GetFocus() == hWnd) window.states |= port::access::kActive;
  RECT rcWindow = {0, 0, 0, 0};
  if (hWnd != NULL) ::GetWindowRect(hWnd, &rcWindow);
  window.bounds = {rcWindow.left, rcWindow.top, rcWindow.right - rcWindow.left,
                   rcWindow.bottom - rcWindow.top};
  // Recomputed on every Update so MakeNode can turn client positions into screen ones: with the
  // origin at (100, 80), a control at left 10, top 40 gets x 110, y 120.
  m_ptClientOrigin = {0, 0};
  if (hWnd != NULL) ::ClientToScreen(hWnd, &m_ptClientOrigin);

  std::vector<Node> controls;
  // seen is built fresh while MakeNode still reads the previous m_ids, so it replaces m_ids only
  // after Collect; controls that vanished drop out of the map.
  std::unordered_map<CControlUI*, NodeId> seen;
  if (CControlUI* root = m_pManager->GetRoot()) Collect(root, bWindowVisible, controls, seen);
  m_ids = std::move(seen);
  tree.nodes.reserve(controls.size() + 1);
  // The window's children are all controls in collection order, however deeply they were nested.
  for (Node& node : controls) window.children.push_back(node.id);
  tree.nodes.push_back(std::move(window));
  for (Node& node : controls) tree.nodes.push_back(std::move(node));

  // The first Update that asks for events, on an empty previous tree, returns none.
  if (events != nullptr) {
    *events = m_tree.nodes.empty() ? std::vector<Event>{} : Diff(m_tree, tree);
  }
  m_tree = std::move(tree);
  // The reference stays valid only until the next Update replaces m_tree.
  return m_tree;
}

void CAccessibleTreeUI::Collect(CControlUI* pControl, bool bVisible, std::vector<Node>& out,
                                std::unordered_map<CControlUI*, NodeId>& seen) {
  // A control is visible only if it and every ancestor are.
  bVisible = bVisible && pControl->IsVisible();
  Role role;
  // Controls with a role are leaves: their children are never walked.
  if (RoleOf(pControl, &role)) {
    Node node = MakeNode(pControl, bVisible, role);
    seen.emplace(pControl, node.id);
    out.push_back(std::move(node));
    return;  // a rich edit's inner parts are its own business
  }
  // A control with neither a role nor a container interface adds nothing.
  auto* container = static_cast<IContainerUI*>(pControl->GetInterface(L"IContainer"));
  if (container == nullptr) return;
  for (int i = 0; i < container->GetCount(); ++i) {
    if (CControlUI* child = container->GetItemAt(i)) Collect(child, bVisible, out, seen);
  }
}

Node CAccessibleTreeUI::MakeNode(CControlUI* pControl, bool bVisible, Role role) {
  Node node;
  auto known = m_ids.find(pControl);
  // A control seen in the previous snapshot keeps its id, so readers can follow it.
  node.id = known != m_ids.end() ? known->second : NewId();
  node.role = role;
  // Every control's parent is the window, matching the flat list.
  node.parent = m_windowId;
  node.name = NameOf(pControl);
  if (bVisible) node.states |= port::access::kVisible;
  if (pControl->IsEnabled()) node.states |= port::access::kEnabled;
  // A tab stop is what makes a control focusable to a reader.
  if ((pControl->GetControlFlags() & UIFLAG_TABSTOP) != 0) {
    node.states |= port::access::kFocusable;
  }
  if (m_pManager->GetFocus() == pControl) node.states |= port::access::kFocused;
  if (auto* option = static_cast<COptionUI*>(pControl->GetInterface(L"Option"))) {
    node.states |= port::access::kCheckable;
    if (option->IsSelected()) node.states |= port::access::kChecked;
  }
  if (auto* edit = static_cast<CRichEditUI*>(pControl->GetInterface(L"RichEdit"))) {
    if (edit->IsReadOnly()) node.states |= port::access::kReadOnly;
  }
  if (auto* progress = static_cast<CProgressUI*>(pControl->GetInterface(L"Progress"))) {
    node.has_value = true;
    node.value = progress->GetValue();
    node.minimum = progress->GetMinValue();
    node.maximum = progress->GetMaxValue();
  }
  // The same four roles DoClick accepts.
  node.has_click = role == Role::kPushButton || role == Role::kLink ||
                   role == Role::kCheckBox || role == Role::kRadioButton;
  // The control's position is offset by the client origin taken in Update.
  const RECT& rc = pControl->GetPos();
  node.bounds = {m_ptClientOrigin.x + rc.left, m_ptClientOrigin.y + rc.top, rc.right - rc.left,
                 rc.bottom - rc.top};
  return node;
}

namespace {

// Carries the id map and the wanted id through FindControl's untyped data pointer.
struct TIdSearch {
  const std::unordered_map<CControlUI*, NodeId>* ids;
  NodeId id;
};

CControlUI* CALLBACK FindById(CControlUI* pControl, LPVOID pData) {
  auto* search = static_cast<TIdSearch*>(pData);
  auto it = search->ids->find(pControl);
  // A control matches only when it is in the map from the last snapshot with exactly that id.
  return it != search->ids->end() && it->second == search->id ? pControl : nullptr;
}

}  // namespace

CControlUI* CAccessibleTreeUI::ControlFromId(NodeId id) const {
  // Returns null when no control in the live tree matches, as after the control was removed.
  if (id == 0 || m_pManager->GetRoot() == nullptr) return nullptr;
  // Walk the live tree rather than trusting the last look: the control may have gone since.
  TIdSearch search{&m_ids, id};
  return m_pManager->GetRoot()->FindControl(FindById, &search, 0);
}

bool CAccessibleTreeUI::DoClick(NodeId id) const {
  CControlUI* pControl = ControlFromId(id);
  if (pControl == nullptr) return false;
  Role role;
  // The role is recomputed from the live control, so one that no longer clicks is refused.
  if (!RoleOf(pControl, &role)) return false;
  if (role != Role::kPushButton && role != Role::kLink && role != Role::kCheckBox &&
      role != Role::kRadioButton) {
    return false;
  }
  // The result of Activate becomes the result of the click.
  return pControl->Activate();
}

std::vector<Event> CAccessibleTreeUI::Diff(const WindowTree& before, const WindowTree& after) {
  std::vector<Event> events;
  for (const Node& now : after.nodes) {
    // Nodes missing from the new tree are never visited; their removal shows in the window's
    // children change.
    const Node* was = before.Find(now.id);
    if (was == nullptr) continue;  // a new node is announced by its parent's children change
    // The window node's children list changes whenever a control appears, disappears or moves in
    // order.
    if (was->children != now.children) {
      events.push_back({EventKind::kChildrenChanged, now.id, 0, false});
    }
    if (was->name != now.name) events.push_back({EventKind::kNameChanged, now.id, 0, false});
    const uint32_t changed = was->states ^ now.states;
    // One event per flipped bit: states changing by 0b101 give events for bits 1 and 4, and the
    // loop stops past the highest flipped bit; bit != 0 ends it after bit 31 overflows.
    for (uint32_t bit = 1; bit != 0 && bit <= changed; bit <<= 1) {
      if ((changed & bit) != 0) {
        events.push_back({EventKind::kStateChanged, now.id, bit, (now.states & bit) != 0});
      }
    }
    // Value changes are checked only for nodes that carry a value.
    if (now.has_value && (was->value != now.value || was->minimum != now.minimum ||
                          was->maximum != now.maximum)) {
      events.push_back({EventKind::kValueChanged, now.id, 0, false});
    }
    // Any change of position or size, including one caused by the window moving, raises a bounds
    // event.
    if (!(was->bounds == now.bounds)) {
      events.push_back({EventKind::kBoundsChanged, now.id, 0, false});
    }
  }
  return events;
}

}  // namespace Lattice
