// Undo and redo history of a rich edit. Each step is one replacement of the story with the
// selections before and after it; consecutive typed characters join the open step so one undo
// takes back a whole run of typing.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "port/include/win_types.h"

namespace port::richedit {

struct EditStep {
  LONG cp = 0;            // where the replacement starts
  std::wstring removed;   // text that was there
  std::wstring inserted;  // text that replaced it
  LONG sel_anchor_before = 0;
  LONG sel_active_before = 0;
  LONG sel_anchor_after = 0;
  LONG sel_active_after = 0;
};

class UndoStack {
 public:
  static constexpr size_t kDefaultLimit = 100;

  // Records a step. A typed step (`typing`) joins the previous step when that one is still open
  // for typing and the new text continues it.
  void Push(EditStep step, bool typing);
  // Ends the open typing group (caret moved, focus lost, EM_STOPGROUPTYPING).
  void CloseGroup() { typing_open_ = false; }
  void Clear();
  // 0 switches undo off, as EM_SETUNDOLIMIT does. Returns the new limit.
  size_t SetLimit(size_t limit);

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Moves the newest step to the redo list and returns it (the caller applies its inverse).
  const EditStep* TakeUndo();
  const EditStep* TakeRedo();

 private:
  std::deque<EditStep> undo_;
  std::vector<EditStep> redo_;
  size_t limit_ = kDefaultLimit;
  bool typing_open_ = false;
};

}  // namespace port::richedit
