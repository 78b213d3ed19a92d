// Where the running executable lives.
#pragma once

#include <string>

namespace port::module {

// The running executable's Linux path (empty if it cannot be read).
std::string ExecutablePath();

}  // namespace port::module
