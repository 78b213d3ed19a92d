// Child processes. A child is started with posix_spawn (no code of ours runs between fork and
// exec) in its own process group; a pidfd makes waits a single poll. The child is reaped by
// whoever first sees it end; a child whose last handle is closed while it still runs is reaped by
// a small thread that waits for it, so no zombie stays behind.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/include/kernel.h"
#include "port/kernel/command_line.h"
#include "port/kernel/errno_map.h"
#include "port/kernel/fd_object.h"
#include "port/kernel/path_map.h"
#include "port/kernel/utf8.h"
#include "port/kernel/waitable.h"

// The parent's environment, given to the child when no environment block is passed.
extern char** environ;

namespace {

// Close-on-exec by definition. Needs Linux 5.3 or later.
int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// All mutable state is guarded by mutex_. Once exited_ is set, the pid has been reaped and may
// belong to another process, so it is never signalled again.
class ProcessObject : public port::Waitable {
 public:
  ProcessObject(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}

  // A non-blocking reap comes first. A child still running gets a detached thread that takes
  // copies of the pid and pidfd, since this object is gone by the time it ends.
  ~ProcessObject() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ReapLocked(false);
    if (exited_) {
      close(pidfd_);
      return;
    }
    // Still running and nobody will ask again: reap it when it ends.
    const pid_t pid = pid_;
    const int pidfd = pidfd_;
    std::thread([pid, pidfd] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      close(pidfd);
    }).detach();
  }

  // The mutex is not held while polling, so other calls on the same process proceed during a wait.
  DWORD Wait(DWORD milliseconds) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (exited_) return WAIT_OBJECT_0;
      }
      int timeout = -1;
      if (milliseconds != INFINITE) {
        // Rounds up, so 0.4 ms left waits 1 ms instead of spinning with a zero timeout. Past the
        // deadline, the poll runs once with 0.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        timeout = left > 0 ? static_cast<int>(left) : 0;
      }
      pollfd p{pidfd_, POLLIN, 0};
      const int ready = poll(&p, 1, timeout);
      // An EINTR falls through and loops, recomputing the time left.
      if (ready < 0 && errno != EINTR) {
        port::FailWithErrno(errno);
        return WAIT_FAILED;
      }
      if (ready > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The pidfd being readable means the child has ended, so the blocking waitpid returns at
        // once. If another thread reaped it first, exited_ is already set.
        ReapLocked(true);
        if (exited_) return WAIT_OBJECT_0;
      } else if (ready == 0) {
        return WAIT_TIMEOUT;
      }
    }
  }

  DWORD ExitCode() {
    std::lock_guard<std::mutex> lock(mutex_);
    ReapLocked(false);
    // STILL_ACTIVE is returned while the child runs, after a non-blocking reap attempt.
    return exited_ ? exit_code_ : STILL_ACTIVE;
  }

  BOOL Terminate(UINT exit_code) {
    std::lock_guard<std::mutex> lock(mutex_);
    ReapLocked(false);
    // Once reaped, the pid may have been reused, so termination is refused with
    // ERROR_ACCESS_DENIED.
    if (exited_) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Not reaped yet, so the pid (and the group it leads) is still ours.
    terminate_code_ = exit_code;
    terminated_ = true;
    // The child leads its own process group from spawn, so the first kill also reaches
    // grandchildren still in that group. The second covers a child that has left the group.
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    return TRUE;
  }

  DWORD pid() const { return static_cast<DWORD>(pid_); }

 private:
  // With `block` false, a result of 0 means the child is still running and nothing changes.
  void ReapLocked(bool block) {
    if (exited_) return;
    int status = 0;
    pid_t result;
    do {
      result = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result < 0 && errno == ECHILD) {
      // Someone set SIGCHLD to SIG_IGN and the system reaped it: ended, code unknown.
      exited_ = true;
      // A child reaped elsewhere reports the Terminate code if one was requested, and 0 otherwise.
      exit_code_ = terminated_ ? terminate_code_ : 0;
      return;
    }
    if (result != pid_) return;
    exited_ = true;
    // exit(3) gives 3, a SIGKILL after Terminate(7) gives 7, and an unrequested SIGSEGV (11) gives
    // 139.
    if (WIFEXITED(status)) {
      exit_code_ = static_cast<DWORD>(WEXITSTATUS(status));
    } else if (terminated_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
      exit_code_ = terminate_code_;
    } else {
      exit_code_ = 128u + static_cast<DWORD>(WTERMSIG(status));  // the shells' convention
    }
  }

  const pid_t pid_;
  const int pidfd_;
  std::mutex mutex_;
  bool exited_ = false;
  DWORD exit_code_ = 0;
  bool terminated_ = false;
  DWORD terminate_code_ = 0;
};

// The handle of a child's main thread: it ends with the process.
class ProcessThreadObject : public port::Waitable {
 public:
  // Shares the process object, so it stays alive while either handle is open.
  explicit ProcessThreadObject(std::shared_ptr<ProcessObject> process)
      : process_(std::move(process)) {}
  DWORD Wait(DWORD milliseconds) override { return process_->Wait(milliseconds); }

 private:
  std::shared_ptr<ProcessObject> process_;
};

// posix_spawn helpers, released on every path.
class SpawnSetup {
 public:
  // Each init is tracked on its own, so the destructor destroys only what was actually
  // initialised.
  SpawnSetup() {
    actions_ok_ = posix_spawn_file_actions_init(&actions) == 0;
    attr_ok_ = posix_spawnattr_init(&attr) == 0;
  }
  ~SpawnSetup() {
    if (actions_ok_) posix_spawn_file_actions_destroy(&actions);
    if (attr_ok_) posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  bool ok() const { return actions_ok_ && attr_ok_; }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;

 private:
  bool actions_ok_ = false;
  bool attr_ok_ = false;
};

// What a program file is, as far as starting it goes.
DWORD CheckProgram(std::string& path) {
  struct stat st;
  // `path` may be rewritten to its ".exe" form, which the caller then spawns.
  if (stat(path.c_str(), &st) != 0) {
    // Windows finds "setup" as "setup.exe".
    const size_t slash = path.find_last_of('/');
    const std::string with_exe = path + ".exe";
    // ".exe" is only tried when the last component has no dot. "/x/setup" may become
    // "/x/setup.exe", but "/x/setup.msi" is never tried further.
    if (path.find('.', slash == std::string::npos ? 0 : slash) != std::string::npos ||
        stat(with_exe.c_str(), &st) != 0) {
      // errno here comes from whichever stat failed last.
      return errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    }
    path = with_exe;
  }
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!S_ISREG(st.st_mode)) return ERROR_BAD_EXE_FORMAT;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return port::Win32ErrorFromErrno(errno);
  unsigned char magic[4] = {};
  ssize_t n;
  do {
    n = read(fd, magic, sizeof magic);
  } while (n < 0 && errno == EINTR);
  close(fd);
  const bool elf =
      n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  const bool script = n >= 2 && magic[0] == '#' && magic[1] == '!';
  // Only ELF binaries and "#!" scripts can be started.
  if (!elf && !script) return ERROR_BAD_EXE_FORMAT;
  // Adds the owner's execute bit to files copied without it. chmod's result is ignored, so
  // posix_spawn reports a real permission failure.
  if (!(st.st_mode & S_IXUSR)) chmod(path.c_str(), st.st_mode | S_IXUSR);
  return ERROR_SUCCESS;
}

// "A=B\0C=D\0\0", wide or narrow.
std::vector<std::string> EnvironmentBlock(LPVOID block, bool wide) {
  std::vector<std::string> entries;
  if (wide) {
    // Entries are read until an empty one. Wide blocks are converted to UTF-8.
    for (auto* p = static_cast<const wchar_t*>(block); *p;) {
      std::wstring entry(p);
      entries.push_back(port::ToUtf8(entry));
      p += entry.size() + 1;
    }
  } else {
    for (auto* p = static_cast<const char*>(block); *p;) {
      entries.emplace_back(p);
      p += entries.back().size() + 1;
    }
  }
  return entries;
}

std::vector<char*> PointerList(std::vector<std::string>& strings) {
  // The pointers point into the strings, so `strings` must not change or go away while the list is
  // used. The final null ends argv or envp.
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment,
                           LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                           LPPROCESS_INFORMATION lpProcessInformation) {
  // Either a program name or a command line is needed, and the startup and process info structures
  // are required.
  if (!lpStartupInfo || !lpProcessInformation || (!lpApplicationName && !lpCommandLine)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dwCreationFlags & CREATE_SUSPENDED) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The command line takes priority for arguments. Its first token is the program only when no
  // application name is given, but it is never passed on, because argv[0] is always the Linux
  // path.
  std::vector<std::wstring> tokens =
      port::SplitCommandLine(lpCommandLine ? lpCommandLine : lpApplicationName);
  const std::wstring program = lpApplicationName ? std::wstring(lpApplicationName)
                               : tokens.empty()  ? std::wstring()
                                                 : tokens[0];
  std::string path = program.empty() ? std::string() : port::PathMap::ToLinux(program);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (const DWORD error = CheckProgram(path); error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }

  std::vector<std::string> arguments{path};
  for (size_t i = 1; i < tokens.size(); ++i) arguments.push_back(port::ToUtf8(tokens[i]));
  std::vector<char*> argv = PointerList(arguments);
  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (lpEnvironment) {
    // The block is read as wide characters when CREATE_UNICODE_ENVIRONMENT is set, and as bytes
    // otherwise.
    environment = EnvironmentBlock(lpEnvironment, dwCreationFlags & CREATE_UNICODE_ENVIRONMENT);
    envp = PointerList(environment);
  }

  SpawnSetup setup;
  if (!setup.ok()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The standard handles keep their objects alive until the child has its copies.
  std::vector<std::shared_ptr<port::FdObject>> kept;
  // Standard handles that are null, invalid or not fd objects become /dev/null. File actions run
  // in order, so these dup2s happen before the descriptors are closed.
  if (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES) {
    const HANDLE standard[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput,
                                lpStartupInfo->hStdError};
    for (int target = 0; target < 3; ++target) {
      std::shared_ptr<port::FdObject> object;
      if (standard[target] && standard[target] != INVALID_HANDLE_VALUE) {
        object = port::HandleTable::Get<port::FdObject>(standard[target]);
      }
      if (object) {
        posix_spawn_file_actions_adddup2(&setup.actions, object->fd(), target);
        kept.push_back(std::move(object));
      } else {
        posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", O_RDWR, 0);
      }
    }
  }
  // Descriptors 3 and up are closed in the child. Without STARTF_USESTDHANDLES, the child keeps
  // the parent's descriptors 0 to 2.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  if (lpCurrentDirectory && *lpCurrentDirectory) {
    const std::string directory = port::PathMap::ToLinux(lpCurrentDirectory);
    struct stat st;
    // A bad working directory fails with ERROR_DIRECTORY before anything is spawned.
    if (directory.empty() || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
    posix_spawn_file_actions_addchdir_np(&setup.actions, directory.c_str());
  }
  sigset_t no_signals;
  sigemptyset(&no_signals);
  sigset_t defaults;
  sigemptyset(&defaults);
  // The child starts with an empty signal mask, whatever the calling thread had blocked, and these
  // signals get default handling even if the parent ignores them.
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&setup.attr, &no_signals);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  // Group 0 puts the child in a new group whose id is its pid, which Terminate's kill(-pid) relies
  // on.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int error = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv.data(),
                                lpEnvironment ? envp.data() : environ);
  // posix_spawn returns the error number itself rather than setting errno.
  if (error != 0) return port::FailWithErrno(error);
  const int pidfd = OpenPidFd(pid);
  // Without a pidfd the child could not be waited on through this object, so it is killed and
  // reaped, leaving no zombie.
  if (pidfd < 0) {
    const int open_error = errno;
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return port::FailWithErrno(open_error);
  }

  auto process = std::make_shared<ProcessObject>(pid, pidfd);
  lpProcessInformation->dwProcessId = process->pid();
  // A child's main thread is given the process id, and its handle waits on the same process
  // object.
  lpProcessInformation->dwThreadId = process->pid();
  lpProcessInformation->hThread =
      port::HandleTable::Insert(std::make_shared<ProcessThreadObject>(process));
  lpProcessInformation->hProcess = port::HandleTable::Insert(std::move(process));
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = port::HandleTable::Get<ProcessObject>(hProcess);
  // A null lookup returns FALSE without setting an error here.
  if (!process) return FALSE;
  if (!lpExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpExitCode = process->ExitCode();
  return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  auto process = port::HandleTable::Get<ProcessObject>(hProcess);
  if (!process) return FALSE;
  // The exit code is reported for the child only if the SIGKILL is what ends it.
  return process->Terminate(uExitCode);
}

DWORD WINAPI GetProcessId(HANDLE Process) {
  auto process = port::HandleTable::Get<ProcessObject>(Process);
  // Returns 0 when the handle does not give a process object.
  return process ? process->pid() : 0;
}

DWORD WINAPI GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
