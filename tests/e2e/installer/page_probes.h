// How a screenshot tells the installer's pages apart: a few points of flat skin per page, in
// window coordinates (of the confirmation window for its page). Shared by the end-to-end tests of
// the Linux program and of the Windows program under Wine, which show the same skin.
#pragma once

#include <vector>

#include "screen_shot.h"

namespace e2e {

enum class Page { kHome, kInstalling, kFinished, kFailed, kConfirm };
const char* PageName(Page page);

struct Probe {
  int x, y;  // window coordinates (of the confirmation window for its page)
  Rgb colour;
};

// A few points of flat skin per page, chosen where the pages differ from one another.
std::vector<Probe> ProbesOf(Page page);

}  // namespace e2e
