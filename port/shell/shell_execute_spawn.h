// Starting desktop helpers (xdg-open, zenity) for the shell calls.
#pragma once

#include <string>
#include <vector>

namespace port::shell {

// True when windows go to the in-memory screen (LATTICE_BACKEND=headless, or no backend chosen
// and no $DISPLAY): nothing may be handed to desktop programs then.
bool IsHeadless();

// Starts argv[0] (searched in PATH) detached; the child is reaped by a waiting thread. False when
// it cannot be started.
bool SpawnDetached(const std::vector<std::string>& argv);

// Runs argv[0] (searched in PATH) to its end and collects its standard output. False when it
// cannot be started or does not exit with code 0.
bool RunForOutput(const std::vector<std::string>& argv, std::string* output);

}  // namespace port::shell
