// Command lines as Inno-style setup programs read them: white space (anything up to the space
// character) separates arguments, double quotes group and are removed wherever they stand, and
// backslashes are ordinary characters, so /DIR="C:\Program Files\x\" is one argument ending in a
// backslash. An argument of just "" is an empty argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace port {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line);

}  // namespace port
