/*
 * Presents the plain window trees held in AtkModel to ATK as GObjects. Each callback looks its
 * node up again in the model by window and id, so the answers follow the latest published tree,
 * and a node that has disappeared is reported as defunct or with empty values. The one cached
 * value is the node's name, kept as UTF-8. NewNodeObject picks a subtype from the node's role and
 * flags. The root object lists windows in window_order, and a click is handed to the model's sink.
 */
#include "port/access/atk_objects.h"

#include <glib-object.h>


namespace port::access {

// Returns null when the window is unknown or the id is not in its tree. The tree is set whenever
// the window is found, even if the node is not.
const Node* AtkModel::FindNode(NodeId window, NodeId id, const WindowTree** tree) const {
  auto it = windows.find(window);
  if (it == windows.end()) return nullptr;
  if (tree != nullptr) *tree = &it->second;
  return it->second.Find(id);
}

}  // namespace port::access

using port::access::AtkModel;
using port::access::Node;
using port::access::NodeId;
using port::access::Role;
using port::access::WindowTree;

// --- the node types -------------------------------------------------------------------------
// LatticeAtkNode answers for every control and window; subtypes add the interfaces only some
// roles have, so a reader never sees an action on a label or a value on a button.

extern "C" {

struct LatticeAtkNode {
  AtkObject parent_instance;
  AtkModel* model;
  NodeId window;
  NodeId id;
  gchar* name;  // UTF-8, owned; what get_name hands out until the next change
};
struct LatticeAtkNodeClass {
  AtkObjectClass parent_class;
};

// The three subtypes add no fields. They differ only in the interface each one registers.
struct LatticeAtkClickable {
  LatticeAtkNode parent_instance;
};
struct LatticeAtkClickableClass {
  LatticeAtkNodeClass parent_class;
};

struct LatticeAtkRange {
  LatticeAtkNode parent_instance;
};
struct LatticeAtkRangeClass {
  LatticeAtkNodeClass parent_class;
};

struct LatticeAtkFrame {
  LatticeAtkNode parent_instance;
};
struct LatticeAtkFrameClass {
  LatticeAtkNodeClass parent_class;
};

struct LatticeAtkRoot {
  AtkObject parent_instance;
  AtkModel* model;
};
struct LatticeAtkRootClass {
  AtkObjectClass parent_class;
};

}  // extern "C"

namespace {

// Declared ahead because the type macros below name them before their definitions. FrameWindowInit
// sets no methods, so the frame only carries the AtkWindow interface.
void NodeComponentInit(AtkComponentIface* iface);
void ClickableActionInit(AtkActionIface* iface);
void RangeValueInit(AtkValueIface* iface);
void FrameWindowInit(AtkWindowIface*) {}

}  // namespace

G_DEFINE_TYPE_WITH_CODE(LatticeAtkNode, lattice_atk_node, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, NodeComponentInit))
G_DEFINE_TYPE_WITH_CODE(LatticeAtkClickable, lattice_atk_clickable, lattice_atk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, ClickableActionInit))
G_DEFINE_TYPE_WITH_CODE(LatticeAtkRange, lattice_atk_range, lattice_atk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_VALUE, RangeValueInit))
G_DEFINE_TYPE_WITH_CODE(LatticeAtkFrame, lattice_atk_frame, lattice_atk_node_get_type(),
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_WINDOW, FrameWindowInit))
G_DEFINE_TYPE(LatticeAtkRoot, lattice_atk_root, ATK_TYPE_OBJECT)

namespace {

// A checked cast that also accepts the clickable, range and frame subtypes, since they derive from
// the node type.
LatticeAtkNode* AsNode(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, lattice_atk_node_get_type(), LatticeAtkNode);
}

// Null means the object's node is no longer in the model, and every caller below falls back for
// that case.
const Node* NodeOf(gpointer object, const WindowTree** tree = nullptr) {
  LatticeAtkNode* self = AsNode(object);
  return self->model->FindNode(self->window, self->id, tree);
}

AtkObject* ObjectOf(AtkModel* model, NodeId id) {
  auto it = model->objects.find(id);
  return it != model->objects.end() ? it->second : nullptr;
}

// --- AtkObject ---

const gchar* NodeGetName(AtkObject* object) { return AsNode(object)->name; }

gint NodeGetNChildren(AtkObject* object) {
  const Node* node = NodeOf(object);
  return node != nullptr ? static_cast<gint>(node->children.size()) : 0;
}

// Indices outside the children list give null. The child is returned with an added reference, as
// ref_child callers release it. A child id that has no object yet also gives null.
AtkObject* NodeRefChild(AtkObject* object, gint i) {
  const Node* node = NodeOf(object);
  if (node == nullptr || i < 0 || static_cast<size_t>(i) >= node->children.size()) return nullptr;
  AtkObject* child = ObjectOf(AsNode(object)->model, node->children[i]);
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

// A window's index is its position in window_order, which is the root's child list. A control's
// index is its position in its parent's children. It is -1 whenever the node, its parent or the
// entry cannot be found.
gint NodeGetIndexInParent(AtkObject* object) {
  LatticeAtkNode* self = AsNode(object);
  AtkModel* model = self->model;
  if (self->id == self->window) {
    for (size_t i = 0; i < model->window_order.size(); ++i) {
      if (model->window_order[i] == self->id) return static_cast<gint>(i);
    }
    return -1;
  }
  const WindowTree* tree = nullptr;
  const Node* node = model->FindNode(self->window, self->id, &tree);
  if (node == nullptr) return -1;
  const Node* parent = tree->Find(node->parent);
  if (parent == nullptr) return -1;
  for (size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i] == self->id) return static_cast<gint>(i);
  }
  return -1;
}

AtkRole NodeGetRole(AtkObject* object) {
  const Node* node = NodeOf(object);
  if (node == nullptr) return ATK_ROLE_UNKNOWN;
  switch (node->role) {
    case Role::kWindow: return ATK_ROLE_FRAME;
    case Role::kPushButton: return ATK_ROLE_PUSH_BUTTON;
    case Role::kCheckBox: return ATK_ROLE_CHECK_BOX;
    case Role::kRadioButton: return ATK_ROLE_RADIO_BUTTON;
    case Role::kLink: return ATK_ROLE_LINK;
    case Role::kLabel: return ATK_ROLE_LABEL;
    case Role::kText: return ATK_ROLE_TEXT;
    case Role::kProgressBar: return ATK_ROLE_PROGRESS_BAR;
  }
  // Reached only for a role value outside the enumerators.
  return ATK_ROLE_UNKNOWN;
}

AtkStateSet* NodeRefStateSet(AtkObject* object) {
  AtkStateSet* set = atk_state_set_new();
  const Node* node = NodeOf(object);
  if (node == nullptr) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  // Walks the single bits from the lowest up and stops once the bit exceeds states. The bit != 0
  // test ends the loop if the shift passes bit 31. For example, states 0b1100 skips 1 and 2, adds
  // ENABLED and SENSITIVE for 4, adds VISIBLE and SHOWING for 8, and stops at 16.
  for (uint32_t bit = 1; bit != 0 && bit <= node->states; bit <<= 1) {
    if ((node->states & bit) == 0) continue;
    AtkStateType second = ATK_STATE_INVALID;
    AtkStateType first = port::access::AtkStateOf(bit, &second);
    if (first != ATK_STATE_INVALID) atk_state_set_add_state(set, first);
    if (second != ATK_STATE_INVALID) atk_state_set_add_state(set, second);
  }
  // EDITABLE has no state bit of its own: it is derived from a text role without kReadOnly.
  if (node->role == Role::kText && (node->states & port::access::kReadOnly) == 0) {
    atk_state_set_add_state(set, ATK_STATE_EDITABLE);
  }
  return set;
}

// Frees the cached name, then chains to the parent finalize.
void NodeFinalize(GObject* object) {
  g_free(AsNode(object)->name);
  G_OBJECT_CLASS(lattice_atk_node_parent_class)->finalize(object);
}

// --- AtkComponent ---

void NodeGetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                    AtkCoordType coord_type) {
  const WindowTree* tree = nullptr;
  const Node* node = NodeOf(component, &tree);
  port::access::Bounds b;
  if (node != nullptr) b = node->bounds;
  // With screen coordinates the bounds are returned as stored. Otherwise they are made relative to
  // the window node. A window at (100,50) with a control at (130,80) reports (30,30), and the
  // window itself reports (0,0). A missing node reports all zeros.
  if (node != nullptr && coord_type != ATK_XY_SCREEN) {
    // Window and parent coordinates are the same here: every control's parent is its window.
    const Node* window = tree->Find(tree->window);
    if (window != nullptr && window != node) {
      b.x -= window->bounds.x;
      b.y -= window->bounds.y;
    } else {
      b.x = 0;
      b.y = 0;
    }
  }
  if (x != nullptr) *x = b.x;
  if (y != nullptr) *y = b.y;
  if (width != nullptr) *width = b.width;
  if (height != nullptr) *height = b.height;
}

void NodeComponentInit(AtkComponentIface* iface) { iface->get_extents = NodeGetExtents; }

// --- AtkAction ---

gint ClickableGetNActions(AtkAction* action) {
  const Node* node = NodeOf(action);
  return node != nullptr && node->has_click ? 1 : 0;
}

// Only index 0 has a name. The same string is given as the localized name.
const gchar* ClickableGetName(AtkAction*, gint i) { return i == 0 ? "click" : nullptr; }

// Only hands the request to the sink, as ActionSink requires. It returns TRUE once the node offers
// a click, even if no sink is set.
gboolean ClickableDoAction(AtkAction* action, gint i) {
  const WindowTree* tree = nullptr;
  const Node* node = NodeOf(action, &tree);
  if (i != 0 || node == nullptr || !node->has_click) return FALSE;
  LatticeAtkNode* self = AsNode(action);
  if (self->model->sink) self->model->sink(tree->native_window, node->id);
  return TRUE;
}

void ClickableActionInit(AtkActionIface* iface) {
  iface->get_n_actions = ClickableGetNActions;
  iface->get_name = ClickableGetName;
  iface->get_localized_name = ClickableGetName;
  iface->do_action = ClickableDoAction;
}

// --- AtkValue ---

void RangeSetDouble(AtkValue* value, GValue* out, double Node::*field) {
  const Node* node = NodeOf(value);
  g_value_init(out, G_TYPE_DOUBLE);
  g_value_set_double(out, node != nullptr ? node->*field : 0.0);
}

void RangeGetCurrent(AtkValue* value, GValue* out) { RangeSetDouble(value, out, &Node::value); }
void RangeGetMinimum(AtkValue* value, GValue* out) { RangeSetDouble(value, out, &Node::minimum); }
void RangeGetMaximum(AtkValue* value, GValue* out) { RangeSetDouble(value, out, &Node::maximum); }

// No text form of the value is offered, so text is always null.
void RangeGetValueAndText(AtkValue* value, gdouble* current, gchar** text) {
  const Node* node = NodeOf(value);
  if (current != nullptr) *current = node != nullptr ? node->value : 0.0;
  if (text != nullptr) *text = nullptr;
}

// Returns a new range built from the node's current bounds, or null when the node is gone.
AtkRange* RangeGetRange(AtkValue* value) {
  const Node* node = NodeOf(value);
  if (node == nullptr) return nullptr;
  return atk_range_new(node->minimum, node->maximum, nullptr);
}

void RangeValueInit(AtkValueIface* iface) {
  iface->get_current_value = RangeGetCurrent;
  iface->get_minimum_value = RangeGetMinimum;
  iface->get_maximum_value = RangeGetMaximum;
  iface->get_value_and_text = RangeGetValueAndText;
  iface->get_range = RangeGetRange;
}

// --- the application ---

LatticeAtkRoot* AsRoot(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, lattice_atk_root_get_type(), LatticeAtkRoot);
}

// The pointer stays valid only while the model's app_name string is unchanged.
const gchar* RootGetName(AtkObject* object) { return AsRoot(object)->model->app_name.c_str(); }

gint RootGetNChildren(AtkObject* object) {
  return static_cast<gint>(AsRoot(object)->model->window_order.size());
}

// Same bounds and reference rules as NodeRefChild, but indexed over window_order.
AtkObject* RootRefChild(AtkObject* object, gint i) {
  AtkModel* model = AsRoot(object)->model;
  if (i < 0 || static_cast<size_t>(i) >= model->window_order.size()) return nullptr;
  AtkObject* child = ObjectOf(model, model->window_order[i]);
  return child != nullptr ? ATK_OBJECT(g_object_ref(child)) : nullptr;
}

AtkRole RootGetRole(AtkObject*) { return ATK_ROLE_APPLICATION; }

}  // namespace

// The subtypes inherit these callbacks, and finalize, because their class_init functions override
// nothing.
static void lattice_atk_node_class_init(LatticeAtkNodeClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = NodeGetName;
  atk->get_n_children = NodeGetNChildren;
  atk->ref_child = NodeRefChild;
  atk->get_index_in_parent = NodeGetIndexInParent;
  atk->get_role = NodeGetRole;
  atk->ref_state_set = NodeRefStateSet;
  G_OBJECT_CLASS(klass)->finalize = NodeFinalize;
}
// Zero until NewNodeObject fills in the model, window and id.
static void lattice_atk_node_init(LatticeAtkNode* self) {
  self->model = nullptr;
  self->window = 0;
  self->id = 0;
  self->name = nullptr;
}
static void lattice_atk_clickable_class_init(LatticeAtkClickableClass*) {}
static void lattice_atk_clickable_init(LatticeAtkClickable*) {}
static void lattice_atk_range_class_init(LatticeAtkRangeClass*) {}
static void lattice_atk_range_init(LatticeAtkRange*) {}
static void lattice_atk_frame_class_init(LatticeAtkFrameClass*) {}
static void lattice_atk_frame_init(LatticeAtkFrame*) {}

static void lattice_atk_root_class_init(LatticeAtkRootClass* klass) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = RootGetName;
  atk->get_n_children = RootGetNChildren;
  atk->ref_child = RootRefChild;
  atk->get_role = RootGetRole;
}
static void lattice_atk_root_init(LatticeAtkRoot* self) { self->model = nullptr; }

namespace port::access {

AtkObject* NewRootObject(AtkModel* model) {
  auto* root = static_cast<LatticeAtkRoot*>(g_object_new(lattice_atk_root_get_type(), nullptr));
  root->model = model;
  // The model is set before initialisation so that callbacks made from then on can reach it.
  atk_object_initialize(ATK_OBJECT(root), nullptr);
  return ATK_OBJECT(root);
}

AtkObject* NewNodeObject(AtkModel* model, NodeId window, const Node& node) {
  GType type = lattice_atk_node_get_type();
  // Window comes first, then range value, then click. A non-window node with both a value and a
  // click gets the range type and so offers no action.
  if (node.role == Role::kWindow) {
    type = lattice_atk_frame_get_type();
  } else if (node.has_value) {
    type = lattice_atk_range_get_type();
  } else if (node.has_click) {
    type = lattice_atk_clickable_get_type();
  }
  auto* self = AsNode(g_object_new(type, nullptr));
  self->model = model;
  self->window = window;
  self->id = node.id;
  atk_object_initialize(ATK_OBJECT(self), nullptr);
  RefreshNodeName(ATK_OBJECT(self), node);
  // Windows hang under the root. Other nodes hang under the object registered for their parent id,
  // and they get no parent when that object does not exist yet.
  AtkObject* parent = node.role == Role::kWindow ? model->root : ObjectOf(model, node.parent);
  if (parent != nullptr) atk_object_set_parent(ATK_OBJECT(self), parent);
  return ATK_OBJECT(self);
}

// Frees the old name before converting the UTF-32 name to UTF-8. If the conversion fails, the name
// becomes an empty string rather than null.
void RefreshNodeName(AtkObject* object, const Node& node) {
  LatticeAtkNode* self = AsNode(object);
  g_free(self->name);
  // wchar_t is UTF-32 here.
  static_assert(sizeof(wchar_t) == sizeof(gunichar));
  self->name = g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(node.name.c_str()),
                              static_cast<glong>(node.name.size()), nullptr, nullptr, nullptr);
  if (self->name == nullptr) self->name = g_strdup("");
}

// Maps exactly one state bit to up to two ATK states, with the second one returned through second.
// Any other value, including a combination of bits, gives INVALID for both.
AtkStateType AtkStateOf(uint32_t state_bit, AtkStateType* second) {
  *second = ATK_STATE_INVALID;
  switch (state_bit) {
    case kFocused: return ATK_STATE_FOCUSED;
    case kFocusable: return ATK_STATE_FOCUSABLE;
    case kEnabled: *second = ATK_STATE_SENSITIVE; return ATK_STATE_ENABLED;
    case kVisible: *second = ATK_STATE_SHOWING; return ATK_STATE_VISIBLE;
    case kChecked: return ATK_STATE_CHECKED;
    case kCheckable: return ATK_STATE_CHECKABLE;
    case kReadOnly: return ATK_STATE_READ_ONLY;
    case kActive: return ATK_STATE_ACTIVE;
    default: return ATK_STATE_INVALID;
  }
}

}  // namespace port::access
