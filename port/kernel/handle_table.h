// Kernel handles (processes, threads, pipes, mutexes, files opened as handles, ...): a HANDLE is a
// key into one process-wide table of shared objects. A stale or foreign handle finds nothing and
// the call fails with ERROR_INVALID_HANDLE, as on Windows; a lookup keeps the object alive for the
// caller even if another thread closes the handle meanwhile.
#pragma once

#include <memory>

#include "port/include/win_types.h"

namespace port {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

class HandleTable {
 public:
  // Takes ownership; never returns null or INVALID_HANDLE_VALUE.
  static HANDLE Insert(std::shared_ptr<KernelObject> object);

  // Null (and ERROR_INVALID_HANDLE) when the handle is unknown or of another kind.
  template <class T>
  static std::shared_ptr<T> Get(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(Find(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
  }

  // Removes the handle; the object dies when its last user lets go. False for an unknown handle.
  static bool Remove(HANDLE handle);

 private:
  static std::shared_ptr<KernelObject> Find(HANDLE handle);
};

}  // namespace port
