#include "page_probes.h"

namespace e2e {

const char* PageName(Page page) {
  switch (page) {
    case Page::kHome: return "home";
    case Page::kInstalling: return "installing";
    case Page::kFinished: return "finished";
    case Page::kFailed: return "failed";
    case Page::kConfirm: return "confirm";
  }
  return "?";
}

std::vector<Probe> ProbesOf(Page page) {
  switch (page) {
    case Page::kHome:  // white "Install Now", white licence box, the directory box's lower border
      return {{300, 243, {236, 245, 255}}, {22, 287, {255, 255, 255}}, {300, 375, {209, 209, 209}},
              {200, 353, {247, 249, 252}}};
    case Page::kInstalling:  // blue where the buttons were, the bar's grey track
      return {{300, 243, {15, 101, 217}}, {200, 353, {218, 226, 235}}, {300, 348, {247, 249, 252}}};
    case Page::kFinished:  // blue "Run now"
      return {{300, 243, {15, 101, 217}}, {300, 348, {20, 134, 248}}, {200, 353, {247, 249, 252}}};
    case Page::kFailed:  // white "Re-install", no licence box, no directory box
      return {{300, 243, {244, 248, 255}}, {22, 287, {39, 137, 237}}, {84, 360, {247, 249, 252}}};
    case Page::kConfirm:  // blue title bar, white body, white "YES", blue "NO"
      return {{200, 8, {0, 129, 255}}, {50, 100, {255, 255, 255}}, {130, 165, {255, 255, 255}},
              {260, 165, {19, 134, 248}}};
  }
  return {};
}

}  // namespace e2e
