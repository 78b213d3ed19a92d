// Screen readers on Linux: the accessible trees exported over AT-SPI through ATK and the
// at-spi2-atk bridge. The bridge and every ATK object live on one GLib thread of their own, which
// runs the default GLib main context (the bridge's D-Bus connection is attached there); the window
// thread only hands copies of the trees over, and readers' actions come back through the
// ActionSink. Nothing of this is loaded or started when no accessibility bus can be reached.
#pragma once

#include <memory>

#include "port/access/access_tree.h"

namespace port::access {

// Whether a reader could be listening: AT-SPI not switched off (NO_AT_BRIDGE=1) and an
// accessibility bus or a session bus to ask for one is known from the environment.
bool AccessibilityBusPresent();

// The exporter, with `app_name` as the application's name on the bus; null when no bus is present
// or one was already started in this process (the bridge can be set up only once).
std::unique_ptr<Exporter> StartAtspiExporter(const wchar_t* app_name, ActionSink sink);

}  // namespace port::access
