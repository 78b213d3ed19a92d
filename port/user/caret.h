// The system caret: per-thread state (message_queue.h) that the window manager draws inverted over
// the presented pixels of the caret window's top-level window and blinks from the owner thread's
// message loop. The blink is one more deadline in the loop's poll, present only while a caret is
// shown and blinking, so a thread without a caret never wakes for it.
#pragma once

#include "port/user/message_queue.h"

namespace port::user {

// Test snapshots pin the caret's phase so that pictures do not depend on when they were taken.
enum class CaretPin {
  kOff,     // not pinned: the caret blinks at GetCaretBlinkTime
  kShown,   // a shown caret is always drawn
  kHidden,  // the caret is never drawn
};

// Process-wide; the calling thread's caret is redrawn at once, other threads' at their next turn.
void PinCaret(CaretPin pin);

// Owner thread: draws or removes the caret so the screen matches the queue's caret state.
void RefreshCaret(MessageQueue& q);
// Owner thread: flips the blink phase when it is due.
void CaretTick(MessageQueue& q);
// When the next blink is due; false when the caret does not blink now.
bool CaretDeadline(const MessageQueue& q, Clock::time_point* due);

}  // namespace port::user
