/*
 * Keeps undo steps in a deque bounded by limit_ and redo steps in a vector. Push clears the redo
 * list. TakeUndo and TakeRedo move one step between the two lists and return a pointer into the
 * list that received it.
 */
#include "port/richedit/undo_stack.h"

namespace port::richedit {

void UndoStack::Push(EditStep step, bool typing) {
  redo_.clear();
  // With limit 0 nothing is kept; the redo list was already cleared above.
  if (limit_ == 0) return;
  if (typing && typing_open_ && !undo_.empty()) {
    EditStep& last = undo_.back();
    // Merges only a pure insertion that starts where the last step's inserted text ends: a step at
    // cp 10 that inserted "ab" accepts a new step at cp 12.
    if (step.removed.empty() &&
        step.cp == last.cp + static_cast<LONG>(last.inserted.size())) {
      last.inserted += step.inserted;
      last.sel_anchor_after = step.sel_anchor_after;
      last.sel_active_after = step.sel_active_after;
      return;
    }
  }
  undo_.push_back(std::move(step));
  while (undo_.size() > limit_) undo_.pop_front();
  typing_open_ = typing;
}

void UndoStack::Clear() {
  undo_.clear();
  redo_.clear();
  typing_open_ = false;
}

size_t UndoStack::SetLimit(size_t limit) {
  limit_ = limit;
  while (undo_.size() > limit_) undo_.pop_front();
  if (limit_ == 0) redo_.clear();
  return limit_;
}

const EditStep* UndoStack::TakeUndo() {
  typing_open_ = false;
  if (undo_.empty()) return nullptr;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return &redo_.back();
}

const EditStep* UndoStack::TakeRedo() {
  typing_open_ = false;
  if (redo_.empty()) return nullptr;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return &undo_.back();
}

}  // namespace port::richedit
