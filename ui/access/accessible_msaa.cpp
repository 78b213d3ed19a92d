/*
 * Serves each window's latest WindowTree to MSAA clients. Publish copies the tree into a
 * TWindowState kept per window id, created on the first publish, and raises NotifyWinEvent for
 * each event whose node is in the tree. AnswerGetObject wraps that shared state in a new
 * CWindowAccessible for OBJID_CLIENT, and each IAccessible call reads the state, returning
 * RPC_E_DISCONNECTED once Remove has cleared alive. Child ids are positions in nodes, not NodeIds:
 * 0 is the window node and 1..n are the controls. A reader's default action goes through the sink
 * and so reaches the window as a posted message.
 */
#include "ui/access/accessible_msaa.h"

#include <oleacc.h>

#include <atomic>
#include <string>

#include "ui/access/accessible_tree.h"

namespace Lattice {

using port::access::Event;
using port::access::EventKind;
using port::access::Node;
using port::access::Role;
using port::access::WindowTree;

namespace {

HWND WindowOf(const WindowTree& tree) {
  // native_window holds the window's HWND stored as an integer.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(tree.native_window));
}

// The window's client object; its simple elements are the nodes after the window (child id i is
// nodes[i]).
class CWindowAccessible : public IAccessible {
 public:
  // Sharing the state lets the object see every later Publish and keep working memory after
  // Remove, when it only reports disconnection.
  explicit CWindowAccessible(std::shared_ptr<CAccessibleMsaaUI::TWindowState> state)
      : m_state(std::move(state)) {}
  virtual ~CWindowAccessible() = default;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    // IAccessible derives from IDispatch, so one pointer serves all three interfaces.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
      *ppv = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1, owned by whoever called new.
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG refs = --m_refs;
    // The count is read into a local first because the members are gone after delete.
    if (refs == 0) delete this;
    return refs;
  }

  // IDispatch: readers use the IAccessible methods directly.
  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    // Zero type infos matches the E_NOTIMPL answers below.
    if (pctinfo != nullptr) *pctinfo = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  STDMETHODIMP get_accParent(IDispatch** ppdispParent) override {
    if (ppdispParent == nullptr) return E_POINTER;
    *ppdispParent = nullptr;
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    // The parent is the system's own object for the window itself.
    return ::AccessibleObjectFromWindow(WindowOf(m_state->tree), static_cast<DWORD>(OBJID_WINDOW),
                                        IID_IDispatch, reinterpret_cast<void**>(ppdispParent));
  }
  STDMETHODIMP get_accChildCount(long* pcountChildren) override {
    if (pcountChildren == nullptr) return E_POINTER;
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    *pcountChildren = static_cast<long>(m_state->tree.nodes.size()) - 1;
    return S_OK;
  }
  STDMETHODIMP get_accChild(VARIANT, IDispatch** ppdispChild) override {
    if (ppdispChild == nullptr) return E_POINTER;
    *ppdispChild = nullptr;
    // S_FALSE with a null object tells the caller the child is a simple element, addressed through
    // this object with its child id.
    return S_FALSE;  // simple elements have no object of their own
  }
  STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override {
    const Node* node = nullptr;
    // Resolve nulls the output before any failure, so an error never leaves a stale string.
    if (HRESULT hr = Resolve(varChild, &node, pszName); hr != S_OK) return hr;
    *pszName = ::SysAllocString(node->name.c_str());
    return S_OK;
  }
  STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override {
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node, pszValue); hr != S_OK) return hr;
    // Progress nodes report their value converted to int and written as decimal text.
    if (node->has_value) {
      *pszValue = ::SysAllocString(std::to_wstring(static_cast<int>(node->value)).c_str());
      return S_OK;
    }
    // A text node's content is its name, so it is also its value.
    if (node->role == Role::kText) {
      *pszValue = ::SysAllocString(node->name.c_str());
      return S_OK;
    }
    // Any other role has no value.
    return S_FALSE;
  }
  STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override {
    // Description, help and keyboard shortcut are always S_FALSE with a null string, after the
    // child id is checked.
    return NoText(varChild, pszDescription);
  }
  STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override {
    if (pvarRole == nullptr) return E_POINTER;
    ::VariantInit(pvarRole);
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node); hr != S_OK) return hr;
    // RoleOf maps the tree's role to the MSAA role constant.
    pvarRole->vt = VT_I4;
    pvarRole->lVal = RoleOf(*node);
    return S_OK;
  }
  STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override {
    if (pvarState == nullptr) return E_POINTER;
    ::VariantInit(pvarState);
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node); hr != S_OK) return hr;
    long bits = 0;
    // MSAA flags the absence of enabled and visible, so those two bits are inverted; a link role
    // also sets LINKED.
    if ((node->states & port::access::kEnabled) == 0) bits |= STATE_SYSTEM_UNAVAILABLE;
    if ((node->states & port::access::kVisible) == 0) bits |= STATE_SYSTEM_INVISIBLE;
    if ((node->states & port::access::kFocusable) != 0) bits |= STATE_SYSTEM_FOCUSABLE;
    if ((node->states & port::access::kFocused) != 0) bits |= STATE_SYSTEM_FOCUSED;
    if ((node->states & port::access::kChecked) != 0) bits |= STATE_SYSTEM_CHECKED;
    if ((node->states & port::access::kReadOnly) != 0) bits |= STATE_SYSTEM_READONLY;
    if (node->role == Role::kLink) bits |= STATE_SYSTEM_LINKED;
    pvarState->vt = VT_I4;
    pvarState->lVal = bits;
    return S_OK;
  }
  STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override {
    return NoText(varChild, pszHelp);
  }
  STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT, long* pidTopic) override {
    if (pszHelpFile != nullptr) *pszHelpFile = nullptr;
    if (pidTopic != nullptr) *pidTopic = 0;
    return S_FALSE;
  }
  STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override {
    return NoText(varChild, pszKeyboardShortcut);
  }
  STDMETHODIMP get_accFocus(VARIANT* pvarChild) override {
    if (pvarChild == nullptr) return E_POINTER;
    ::VariantInit(pvarChild);
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    const auto& nodes = m_state->tree.nodes;
    // The first control marked focused in the last published tree wins, reported by its index.
    for (size_t i = 1; i < nodes.size(); ++i) {
      if ((nodes[i].states & port::access::kFocused) != 0) {
        pvarChild->vt = VT_I4;
        pvarChild->lVal = static_cast<long>(i);
        return S_OK;
      }
    }
    // With no focused control, the window itself is reported only when it holds keyboard focus;
    // otherwise the VARIANT stays empty with S_OK, meaning nothing here has focus.
    if (::GetFocus() == WindowOf(m_state->tree)) {
      pvarChild->vt = VT_I4;
      pvarChild->lVal = CHILDID_SELF;
    }
    return S_OK;
  }
  STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override {
    if (pvarChildren == nullptr) return E_POINTER;
    ::VariantInit(pvarChildren);
    // An empty VARIANT: no child is ever selected.
    return S_OK;
  }
  STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override {
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node, pszDefaultAction); hr != S_OK) return hr;
    // has_click is set only for push buttons, links, check boxes and radio buttons.
    if (!node->has_click) return S_FALSE;
    *pszDefaultAction = ::SysAllocString(L"click");
    return S_OK;
  }
  // Selection is not offered.
  STDMETHODIMP accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
  STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                           VARIANT varChild) override {
    if (pxLeft == nullptr || pyTop == nullptr || pcxWidth == nullptr || pcyHeight == nullptr) {
      return E_POINTER;
    }
    const Node* node = nullptr;
    // Bounds are already screen coordinates, as the tree builds them.
    if (HRESULT hr = Resolve(varChild, &node); hr != S_OK) return hr;
    *pxLeft = node->bounds.x;
    *pyTop = node->bounds.y;
    *pcxWidth = node->bounds.width;
    *pcyHeight = node->bounds.height;
    return S_OK;
  }
  STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override {
    if (pvarEndUpAt == nullptr) return E_POINTER;
    ::VariantInit(pvarEndUpAt);
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    if (varStart.vt != VT_I4) return E_INVALIDARG;
    // Number of controls, not counting the window node.
    const long count = static_cast<long>(m_state->tree.nodes.size()) - 1;
    long target = 0;
    switch (navDir) {
      // First and last child exist only from the window; from a control the target is 0 and the
      // call returns S_FALSE. Next and previous step one index, so with 3 controls NEXT from 3
      // gives 4 and PREVIOUS from 1 gives 0, both S_FALSE, and from the window they give 0.
      case NAVDIR_FIRSTCHILD: target = varStart.lVal == CHILDID_SELF ? 1 : 0; break;
      case NAVDIR_LASTCHILD: target = varStart.lVal == CHILDID_SELF ? count : 0; break;
      case NAVDIR_NEXT: case NAVDIR_DOWN: case NAVDIR_RIGHT:
        target = varStart.lVal == CHILDID_SELF ? 0 : varStart.lVal + 1; break;
      case NAVDIR_PREVIOUS: case NAVDIR_UP: case NAVDIR_LEFT:
        target = varStart.lVal == CHILDID_SELF ? 0 : varStart.lVal - 1; break;
      default: return E_INVALIDARG;
    }
    // Anything outside 1..count is "no such element", not an error.
    if (target < 1 || target > count) return S_FALSE;
    pvarEndUpAt->vt = VT_I4;
    pvarEndUpAt->lVal = target;
    return S_OK;
  }
  STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override {
    if (pvarChild == nullptr) return E_POINTER;
    ::VariantInit(pvarChild);
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    const auto& nodes = m_state->tree.nodes;
    // Rectangles are half-open: x 10 with width 20 covers 10 through 29.
    auto inside = [&](const Node& node) {
      return xLeft >= node.bounds.x && yTop >= node.bounds.y &&
             xLeft < node.bounds.x + node.bounds.width &&
             yTop < node.bounds.y + node.bounds.height;
    };
    // Later controls are painted over earlier ones.
    for (size_t i = nodes.size(); i-- > 1;) {
      // Hidden controls cannot be hit, even when their bounds contain the point.
      if ((nodes[i].states & port::access::kVisible) != 0 && inside(nodes[i])) {
        pvarChild->vt = VT_I4;
        pvarChild->lVal = static_cast<long>(i);
        return S_OK;
      }
    }
    // Otherwise the point is tested against the window node, whose bounds are the whole window
    // rectangle; outside it the result is S_FALSE with an empty VARIANT.
    if (nodes.empty() || !inside(nodes.front())) return S_FALSE;
    pvarChild->vt = VT_I4;
    pvarChild->lVal = CHILDID_SELF;
    return S_OK;
  }
  STDMETHODIMP accDoDefaultAction(VARIANT varChild) override {
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node); hr != S_OK) return hr;
    // Controls without a click have no default action to run.
    if (!node->has_click) return DISP_E_MEMBERNOTFOUND;
    // Posted like any reader's action: the click runs after this call returns.
    if (m_state->sink) m_state->sink(m_state->tree.native_window, node->id);
    // S_OK means the click was posted, not that it succeeded.
    return S_OK;
  }
  // Names and values cannot be set by a reader.
  STDMETHODIMP put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  // The node a child id names; `text` (when given) is cleared first.
  HRESULT Resolve(const VARIANT& varChild, const Node** node, BSTR* text = nullptr) const {
    // Cleared before any check so every failure path returns a null string.
    if (text != nullptr) *text = nullptr;
    if (!m_state->alive) return RPC_E_DISCONNECTED;
    if (varChild.vt != VT_I4) return E_INVALIDARG;
    const auto& nodes = m_state->tree.nodes;
    const long id = varChild.lVal;
    // Negative ids and ids past the last node are rejected; 0 is valid and resolves to the window
    // node.
    if (id < 0 || static_cast<size_t>(id) >= nodes.size()) return E_INVALIDARG;
    *node = &nodes[static_cast<size_t>(id)];  // CHILDID_SELF (0) is the window itself
    return S_OK;
  }
  HRESULT NoText(const VARIANT& varChild, BSTR* text) const {
    // Unlike Resolve, this checks the output pointer itself.
    if (text == nullptr) return E_POINTER;
    const Node* node = nullptr;
    if (HRESULT hr = Resolve(varChild, &node, text); hr != S_OK) return hr;
    return S_FALSE;
  }
  static long RoleOf(const Node& node) {
    switch (node.role) {
      case Role::kWindow: return ROLE_SYSTEM_CLIENT;
      case Role::kPushButton: return ROLE_SYSTEM_PUSHBUTTON;
      case Role::kCheckBox: return ROLE_SYSTEM_CHECKBUTTON;
      case Role::kRadioButton: return ROLE_SYSTEM_RADIOBUTTON;
      case Role::kLink: return ROLE_SYSTEM_LINK;
      case Role::kLabel: return ROLE_SYSTEM_STATICTEXT;
      case Role::kText: return ROLE_SYSTEM_TEXT;
      case Role::kProgressBar: return ROLE_SYSTEM_PROGRESSBAR;
    }
    // Reached only for a role value outside the listed cases.
    return ROLE_SYSTEM_CLIENT;
  }

  // Atomic, so AddRef and Release from any thread keep an exact count.
  std::atomic<ULONG> m_refs{1};
  std::shared_ptr<CAccessibleMsaaUI::TWindowState> m_state;
};

// The MSAA event for a change, 0 for none.
DWORD WinEventOf(const Event& event) {
  // Focus loss raises nothing, only focus gain; visibility maps to show or hide; every other state
  // bit (enabled, checked, read-only and so on) becomes a generic state change.
  switch (event.kind) {
    case EventKind::kChildrenChanged: return EVENT_OBJECT_REORDER;
    case EventKind::kNameChanged: return EVENT_OBJECT_NAMECHANGE;
    case EventKind::kValueChanged: return EVENT_OBJECT_VALUECHANGE;
    case EventKind::kBoundsChanged: return EVENT_OBJECT_LOCATIONCHANGE;
    case EventKind::kStateChanged:
      if (event.state == port::access::kFocused) return event.on ? EVENT_OBJECT_FOCUS : 0;
      if (event.state == port::access::kVisible) {
        return event.on ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE;
      }
      return EVENT_OBJECT_STATECHANGE;
  }
  return 0;
}

}  // namespace

CAccessibleMsaaUI::CAccessibleMsaaUI(port::access::ActionSink sink) : m_sink(std::move(sink)) {}

void CAccessibleMsaaUI::Publish(const WindowTree& tree, const std::vector<Event>& events) {
  // operator[] creates an empty slot on the first publish of a window, filled just below.
  std::shared_ptr<TWindowState>& state = m_windows[tree.window];
  if (state == nullptr) {
    state = std::make_shared<TWindowState>();
    // The sink is copied into the state so handed-out objects can post actions without reaching
    // back to this exporter.
    state->sink = m_sink;
  }
  // The whole tree is replaced; live objects see it on their next call, so child ids can now name
  // different controls if nodes were added or removed.
  state->tree = tree;
  for (const Event& event : events) {
    const DWORD winEvent = WinEventOf(event);
    if (winEvent == 0) continue;
    // An event's NodeId is turned into its index in nodes; events for nodes not in the tree raise
    // nothing, and index 0 announces the window itself as CHILDID_SELF.
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
      if (tree.nodes[i].id != event.node) continue;
      ::NotifyWinEvent(winEvent, WindowOf(tree), OBJID_CLIENT, static_cast<LONG>(i));
      break;
    }
  }
}

void CAccessibleMsaaUI::Remove(port::access::NodeId window) {
  auto it = m_windows.find(window);
  if (it == m_windows.end()) return;
  // alive is cleared before the map drops its share, so any object a reader still holds fails from
  // now on.
  it->second->alive = false;
  m_windows.erase(it);
}

LRESULT CAccessibleMsaaUI::AnswerGetObject(port::access::Exporter* pExporter,
                                           const CAccessibleTreeUI& tree, WPARAM wParam,
                                           LPARAM lParam, bool& bHandled) {
  // Any other object id returns 0 with bHandled unset, leaving the request to default handling.
  if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return 0;
  // Relies on the exporter passed in being this class, as Start creates it on Windows.
  auto* self = static_cast<CAccessibleMsaaUI*>(pExporter);
  auto it = self->m_windows.find(tree.Tree().window);
  // A window not published yet gets no object.
  if (it == self->m_windows.end()) return 0;
  // A new object for each request, with its one reference owned here.
  auto* object = new CWindowAccessible(it->second);
  const LRESULT result = ::LresultFromObject(IID_IAccessible, wParam, object);
  object->Release();  // LresultFromObject holds its own reference
  // Marks the message answered only once an object was produced.
  bHandled = true;
  return result;
}

}  // namespace Lattice
