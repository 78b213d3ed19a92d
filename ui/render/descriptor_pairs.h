// Walks the key='value' pairs of an image descriptor.
#pragma once

#include <functional>

#include "port/win32.h"
#include "ui/core/dui_string.h"

namespace Lattice {

// Calls fn(key, value) for each well-formed pair with a non-empty value, in order. A malformed
// pair, or anything but a single space after a closing quote, ends the walk.
void ForEachDescriptorPair(LPCTSTR text,
                           const std::function<void(const CDuiString&, const CDuiString&)>& fn);

}  // namespace Lattice
