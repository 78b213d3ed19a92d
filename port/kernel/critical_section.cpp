/*
 * Builds Windows critical sections on a heap-allocated std::recursive_mutex kept in the
 * LockSemaphore field, so a thread may enter a section it already holds. Initialisation must come
 * before any Enter, and Delete must come last.
 */
#include <mutex>

#include "port/win32.h"

namespace {
std::recursive_mutex* Lock(LPCRITICAL_SECTION cs) {
  return static_cast<std::recursive_mutex*>(cs->LockSemaphore);
}
}  // namespace

void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  InitializeCriticalSectionAndSpinCount(lpCriticalSection, 0);
}

BOOL WINAPI InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION lpCriticalSection,
                                                  DWORD dwSpinCount) {
  *lpCriticalSection = CRITICAL_SECTION{};
  // LockCount is set once to -1 here; Enter and Leave never change it.
  lpCriticalSection->LockCount = -1;
  lpCriticalSection->SpinCount = dwSpinCount;
  // Released by DeleteCriticalSection, the manual lifetime Windows prescribes.
  lpCriticalSection->LockSemaphore = new std::recursive_mutex;
  return TRUE;
}

void WINAPI EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  Lock(lpCriticalSection)->lock();
  ++lpCriticalSection->RecursionCount;
}

BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (!Lock(lpCriticalSection)->try_lock()) return FALSE;
  ++lpCriticalSection->RecursionCount;
  return TRUE;
}

void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  // RecursionCount is lowered before unlocking, while the mutex is still held, so it changes only
  // under the lock.
  --lpCriticalSection->RecursionCount;
  Lock(lpCriticalSection)->unlock();
}

void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  delete Lock(lpCriticalSection);
  lpCriticalSection->LockSemaphore = nullptr;
}
