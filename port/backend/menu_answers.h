// Answers for popup menus that no person is there to operate: tests queue them in advance (the
// harness), end-to-end runs set LATTICE_MENU_ANSWER ("command:<id>", "entry:<position>" or
// "cancel"; the same answer for every menu). A tracked menu takes the next queued answer, else
// the variable's, else it waits for the user.
#pragma once

#include "port/include/win_types.h"

namespace port::backend {

struct MenuAnswer {
  enum class Kind {
    kCommand,  // choose the entry with this command id
    kEntry,    // choose the entry at this position (0-based, separators count)
    kCancel,   // close the menu without a choice
  };
  Kind kind = Kind::kCancel;
  UINT value = 0;
};

// Thread-safe.
void QueueMenuAnswer(const MenuAnswer& answer);
void ClearMenuAnswers();
bool TakeMenuAnswer(MenuAnswer* answer);

// "command:104", "entry:3", "cancel"; false when not understood.
bool ParseMenuAnswer(const char* text, MenuAnswer* answer);

}  // namespace port::backend
