// Runs the downloaded setup package as a hidden child with the silent-install switches, bounded
// in time.
#pragma once

#include "port/win32.h"

struct InstallerCommand {
  InstallerCommand() : dwTimeout(180000) {}

  wchar_t szExecutable[260] = {};   // the program, already in double quotes
  wchar_t szParameters[2048] = {};  // the switches
  DWORD dwTimeout;                  // milliseconds to wait; 0 starts it without waiting
};

// 1 when the installer ran and ended with exit code 0 within the time-out (or, with a time-out
// of 0, when it was started); 0 when it could not be started, failed, or had to be terminated.
int RunSilentInstaller(const InstallerCommand* command);
