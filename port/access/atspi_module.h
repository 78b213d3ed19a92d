// The one entry point of the AT-SPI module (liblattice-atspi.so), looked up by name after the
// module is loaded. Returns a new exporter owned by the caller; the module stays loaded for the
// rest of the process (the exporter's code lives there).
#pragma once

#include "port/access/access_tree.h"

extern "C" {
using LatticeAtspiStartFn = port::access::Exporter* (*)(const char* app_name_utf8,
                                                       const port::access::ActionSink* sink);
}

inline constexpr const char* kLatticeAtspiModule = "liblattice-atspi.so";
inline constexpr const char* kLatticeAtspiStart = "LatticeAtspiStart";
