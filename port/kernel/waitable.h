// Kernel objects that WaitForSingleObject can wait for (processes, threads). Other areas may
// derive their objects from Waitable to make them waitable too.
#pragma once

#include "port/kernel/handle_table.h"

namespace port {

class Waitable : public KernelObject {
 public:
  // WAIT_OBJECT_0 once the object is signalled, WAIT_TIMEOUT when `milliseconds` passed first
  // (INFINITE waits for ever), or WAIT_FAILED with the last error set. Blocks without polling.
  virtual DWORD Wait(DWORD milliseconds) = 0;
};

}  // namespace port
