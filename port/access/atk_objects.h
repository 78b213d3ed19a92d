// The ATK side of the AT-SPI export: GObject types for the application, its windows and their
// controls, answering from the model's copies of the window trees. GLib thread only.
#pragma once

#include <atk/atk.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "port/access/access_tree.h"

namespace port::access {

struct AtkModel {
  std::string app_name;
  ActionSink sink;
  AtkObject* root = nullptr;  // owned (one reference)
  std::vector<NodeId> window_order;
  std::map<NodeId, WindowTree> windows;
  // One owned reference per live node, windows included.
  std::unordered_map<NodeId, AtkObject*> objects;

  // The node and the tree it belongs to, or null.
  const Node* FindNode(NodeId window, NodeId id, const WindowTree** tree = nullptr) const;
};

AtkObject* NewRootObject(AtkModel* model);
AtkObject* NewNodeObject(AtkModel* model, NodeId window, const Node& node);
// The node object's cached UTF-8 name follows the node's.
void RefreshNodeName(AtkObject* object, const Node& node);
AtkStateType AtkStateOf(uint32_t state_bit, AtkStateType* second);

}  // namespace port::access
