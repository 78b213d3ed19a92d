// The AT-SPI exporter itself, built as a module of its own that the program loads only when a
// reader can be listening (atspi_exporter.cpp), so ATK, the bridge and D-Bus cost nothing
// otherwise. It shares no state with the program but the Exporter interface.
#include <atk-bridge.h>
#include <atk/atk.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "port/access/atk_objects.h"
#include "port/access/atspi_module.h"

namespace port::access {

namespace {

// --- the bridge's view of the toolkit ---------------------------------------------------------
// The bridge finds the application through atk_get_root and hears about changes through global
// event listeners ("Gtk:AtkObject:state-change", "window:activate", ...). A toolkit provides
// both by filling in AtkUtil's class; the listeners become emission hooks on the ATK signals.

AtkModel* g_model = nullptr;  // GLib thread; set while the exporter runs

struct Listener {
  guint signal_id;
  gulong hook_id;
};
std::vector<std::pair<guint, Listener>>& Listeners() {
  static std::vector<std::pair<guint, Listener>> listeners;
  return listeners;
}

AtkObject* UtilGetRoot() { return g_model != nullptr ? g_model->root : nullptr; }
const gchar* UtilGetToolkitName() { return "Lattice"; }
const gchar* UtilGetToolkitVersion() { return "1.0"; }

guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* event_type) {
  gchar** parts = g_strsplit(event_type, ":", 3);
  GType type = 0;
  const gchar* signal = nullptr;
  if (parts[0] != nullptr && parts[1] != nullptr && parts[2] == nullptr &&
      std::strcmp(parts[0], "window") == 0) {
    type = ATK_TYPE_WINDOW;
    signal = parts[1];
  } else if (parts[0] != nullptr && parts[1] != nullptr && parts[2] != nullptr) {
    type = g_type_from_name(parts[1]);
    signal = parts[2];
  }
  guint id = 0;
  if (type != 0) {
    // Signals of an interface exist once its default vtable does.
    gpointer klass = G_TYPE_IS_INTERFACE(type) ? g_type_default_interface_ref(type)
                                                : g_type_class_ref(type);
    const guint signal_id = g_signal_lookup(signal, type);
    if (signal_id != 0) {
      static guint next_id = 1;
      id = next_id++;
      const gulong hook = g_signal_add_emission_hook(signal_id, 0, listener, nullptr, nullptr);
      Listeners().push_back({id, Listener{signal_id, hook}});
    }
    if (G_TYPE_IS_INTERFACE(type)) {
      g_type_default_interface_unref(klass);
    } else {
      g_type_class_unref(klass);
    }
  }
  g_strfreev(parts);
  return id;
}

void UtilRemoveGlobalEventListener(guint id) {
  auto& listeners = Listeners();
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [id](const auto& entry) { return entry.first == id; });
  if (it == listeners.end()) return;
  g_signal_remove_emission_hook(it->second.signal_id, it->second.hook_id);
  listeners.erase(it);
}

void InstallToolkit() {
  auto* util = static_cast<AtkUtilClass*>(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = UtilGetRoot;
  util->get_toolkit_name = UtilGetToolkitName;
  util->get_toolkit_version = UtilGetToolkitVersion;
  util->add_global_event_listener = UtilAddGlobalEventListener;
  util->remove_global_event_listener = UtilRemoveGlobalEventListener;
  // The class stays referenced: the overrides must outlive the bridge.
}

// --- applying a published tree on the GLib thread ---------------------------------------------

AtkObject* ObjectOf(AtkModel& model, NodeId id) {
  auto it = model.objects.find(id);
  return it != model.objects.end() ? it->second : nullptr;
}

void EmitChildrenChanged(AtkModel& model, AtkObject* parent, const std::vector<NodeId>& before,
                         const std::vector<NodeId>& after) {
  for (size_t i = 0; i < before.size(); ++i) {
    if (std::find(after.begin(), after.end(), before[i]) != after.end()) continue;
    if (AtkObject* child = ObjectOf(model, before[i])) {
      g_signal_emit_by_name(parent, "children-changed::remove", static_cast<guint>(i), child);
    }
  }
  for (size_t i = 0; i < after.size(); ++i) {
    if (std::find(before.begin(), before.end(), after[i]) != before.end()) continue;
    if (AtkObject* child = ObjectOf(model, after[i])) {
      g_signal_emit_by_name(parent, "children-changed::add", static_cast<guint>(i), child);
    }
  }
}

void EmitEvent(AtkModel& model, const WindowTree& before, const WindowTree& after,
               const Event& event) {
  AtkObject* object = ObjectOf(model, event.node);
  const Node* node = after.Find(event.node);
  if (object == nullptr || node == nullptr) return;
  switch (event.kind) {
    case EventKind::kChildrenChanged: {
      const Node* was = before.Find(event.node);
      EmitChildrenChanged(model, object, was != nullptr ? was->children : std::vector<NodeId>{},
                          node->children);
      break;
    }
    case EventKind::kNameChanged:
      RefreshNodeName(object, *node);
      g_object_notify(G_OBJECT(object), "accessible-name");
      break;
    case EventKind::kStateChanged: {
      AtkStateType second = ATK_STATE_INVALID;
      const AtkStateType first = AtkStateOf(event.state, &second);
      if (first != ATK_STATE_INVALID) atk_object_notify_state_change(object, first, event.on);
      if (second != ATK_STATE_INVALID) atk_object_notify_state_change(object, second, event.on);
      if (event.state == kActive) {
        g_signal_emit_by_name(object, event.on ? "activate" : "deactivate");
      }
      break;
    }
    case EventKind::kValueChanged:
      g_object_notify(G_OBJECT(object), "accessible-value");
      break;
    case EventKind::kBoundsChanged: {
      AtkRectangle rect{node->bounds.x, node->bounds.y, node->bounds.width, node->bounds.height};
      g_signal_emit_by_name(object, "bounds-changed", &rect);
      break;
    }
  }
}

void DropObject(AtkModel& model, NodeId id) {
  auto it = model.objects.find(id);
  if (it == model.objects.end()) return;
  AtkObject* object = it->second;
  model.objects.erase(it);
  // Readers holding it see it defunct (its node is gone from the model) from now on.
  atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
  g_object_unref(object);
}

void ApplyTree(AtkModel& model, WindowTree tree, const std::vector<Event>& events) {
  const NodeId window = tree.window;
  WindowTree before;
  const bool known = model.windows.count(window) != 0;
  if (known) before = std::move(model.windows[window]);
  model.windows[window] = std::move(tree);
  const WindowTree& after = model.windows[window];

  // Objects for new nodes first (the window before its controls), so events can name them.
  for (const Node& node : after.nodes) {
    if (model.objects.count(node.id) == 0) {
      model.objects[node.id] = NewNodeObject(&model, window, node);
    }
  }
  if (!known) {
    model.window_order.push_back(window);
    g_signal_emit_by_name(model.root, "children-changed::add",
                          static_cast<guint>(model.window_order.size() - 1),
                          ObjectOf(model, window));
    g_signal_emit_by_name(ObjectOf(model, window), "create");
  }
  for (const Event& event : events) EmitEvent(model, before, after, event);
  for (const Node& node : before.nodes) {
    if (after.Find(node.id) == nullptr) DropObject(model, node.id);
  }
}

void RemoveWindow(AtkModel& model, NodeId window) {
  auto it = model.windows.find(window);
  if (it == model.windows.end()) return;
  auto order = std::find(model.window_order.begin(), model.window_order.end(), window);
  const guint index = static_cast<guint>(order - model.window_order.begin());
  AtkObject* object = ObjectOf(model, window);
  if (order != model.window_order.end()) model.window_order.erase(order);
  if (object != nullptr) {
    g_signal_emit_by_name(object, "destroy");
    g_signal_emit_by_name(model.root, "children-changed::remove", index, object);
  }
  WindowTree tree = std::move(it->second);
  model.windows.erase(it);
  // Controls before their window: their parent is still alive while they go.
  for (auto node = tree.nodes.rbegin(); node != tree.nodes.rend(); ++node) {
    DropObject(model, node->id);
  }
}

// --- the exporter -------------------------------------------------------------------------------

class AtspiExporter : public Exporter {
 public:
  AtspiExporter(std::string app_name, ActionSink sink) {
    model_.app_name = std::move(app_name);
    model_.sink = std::move(sink);
    loop_ = g_main_loop_new(g_main_context_default(), FALSE);
    thread_ = std::thread([this] { Run(); });
  }

  ~AtspiExporter() override {
    Post([this] { g_main_loop_quit(loop_); });
    thread_.join();
    g_main_loop_unref(loop_);
  }

  void Publish(const WindowTree& tree, const std::vector<Event>& events) override {
    Post([this, tree, events]() mutable { ApplyTree(model_, std::move(tree), events); });
  }

  void Remove(NodeId window) override {
    Post([this, window] { RemoveWindow(model_, window); });
  }

 private:
  using Job = std::function<void()>;

  // Hands a job to the GLib thread. An idle source on the default context always runs on the
  // thread that iterates it (g_main_context_invoke could run it here, on the caller's thread).
  void Post(Job job) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
          (*static_cast<Job*>(data))();
          return G_SOURCE_REMOVE;
        },
        new Job(std::move(job)), [](gpointer data) { delete static_cast<Job*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  }

  void Run() {
    g_model = &model_;
    InstallToolkit();
    model_.root = NewRootObject(&model_);
    const bool bridged = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
    g_main_loop_run(loop_);
    if (bridged) atk_bridge_adaptor_cleanup();
    while (!model_.window_order.empty()) RemoveWindow(model_, model_.window_order.back());
    g_object_unref(model_.root);
    model_.root = nullptr;
    g_model = nullptr;
  }

  AtkModel model_;  // GLib thread only, after construction
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
};

}  // namespace

}  // namespace port::access

extern "C" __attribute__((visibility("default"))) port::access::Exporter* LatticeAtspiStart(
    const char* app_name_utf8, const port::access::ActionSink* sink) {
  return new port::access::AtspiExporter(app_name_utf8 != nullptr ? app_name_utf8 : "", *sink);
}
