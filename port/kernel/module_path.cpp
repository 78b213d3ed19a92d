/*
 * Resolves the running executable's Linux path through the /proc/self/exe link; a failed or empty
 * read gives an empty string.
 */
#include "port/kernel/module_path.h"

#include <unistd.h>

#include <climits>

namespace port::module {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace port::module
