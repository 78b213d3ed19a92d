/*
 * Splits a command line into arguments. It skips runs of characters up to and including the space,
 * then gathers one argument, dropping every double quote and copying quoted text, spaces included,
 * as is; an unclosed quote runs to the end of the line.
 */
#include "port/kernel/command_line.h"

namespace port {

std::vector<std::wstring> SplitCommandLine(std::wstring_view command_line) {
  std::vector<std::wstring> arguments;
  size_t i = 0;
  const size_t n = command_line.size();
  for (;;) {
    while (i < n && command_line[i] <= L' ') ++i;
    if (i >= n) break;
    std::wstring argument;
    while (i < n && command_line[i] > L' ') {
      if (command_line[i] == L'"') {
        ++i;
        while (i < n && command_line[i] != L'"') argument += command_line[i++];
        if (i < n) ++i;  // the closing quote
      } else {
        argument += command_line[i++];
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace port
