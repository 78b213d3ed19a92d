// The accessible view of one window as plain data: what a screen reader is told about the window
// and its controls, and what changed since it was last told. The framework builds it; an exporter
// (AT-SPI here, MSAA on Windows) serves it. Header only and free of platform types, so the
// Windows build, which has no port/ layer, shares it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace port::access {

enum class Role : uint8_t {
  kWindow,
  kPushButton,
  kCheckBox,
  kRadioButton,
  kLink,
  kLabel,
  kText,  // editable unless kReadOnly is set
  kProgressBar,
};

// State bits of a node.
enum State : uint32_t {
  kFocused = 1u << 0,
  kFocusable = 1u << 1,
  kEnabled = 1u << 2,
  kVisible = 1u << 3,   // shown: the control and every container above it are visible
  kChecked = 1u << 4,
  kCheckable = 1u << 5,
  kReadOnly = 1u << 6,
  kActive = 1u << 7,    // the window has the keyboard focus
};

struct Bounds {
  int x = 0;  // screen pixels
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Bounds&) const = default;
};

// Ids are unique in the process and never reused while the node lives; 0 is no node.
using NodeId = uint64_t;

struct Node {
  NodeId id = 0;
  Role role = Role::kLabel;
  std::wstring name;  // in the current language
  uint32_t states = 0;
  bool has_value = false;  // a range value (progress)
  double value = 0;
  double minimum = 0;
  double maximum = 0;
  Bounds bounds;
  bool has_click = false;  // offers the "click" action
  NodeId parent = 0;
  std::vector<NodeId> children;  // in tree order
};

// One window: nodes[0] is the window itself, the others follow in tree order.
struct WindowTree {
  NodeId window = 0;
  uint64_t native_window = 0;  // the window's handle as a number: where actions are posted
  std::vector<Node> nodes;

  const Node* Find(NodeId id) const {
    for (const Node& node : nodes) {
      if (node.id == id) return &node;
    }
    return nullptr;
  }
};

enum class EventKind : uint8_t {
  kChildrenChanged,  // the node's children list changed
  kNameChanged,
  kStateChanged,     // `state` is the bit that changed, `on` its new value
  kValueChanged,
  kBoundsChanged,
};

struct Event {
  EventKind kind = EventKind::kNameChanged;
  NodeId node = 0;
  uint32_t state = 0;
  bool on = false;
  bool operator==(const Event&) const = default;
};

// Asks the window thread to do a node's action (the only one is "click"). Called on the
// exporter's thread; it must only hand the request over.
using ActionSink = std::function<void(uint64_t native_window, NodeId node)>;

// Where the trees go. Called on the window thread.
class Exporter {
 public:
  virtual ~Exporter() = default;
  // The window's tree as it is now, with what changed since the last Publish of that window
  // (nothing for the first).
  virtual void Publish(const WindowTree& tree, const std::vector<Event>& events) = 0;
  virtual void Remove(NodeId window) = 0;
};

}  // namespace port::access
