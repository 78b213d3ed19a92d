/*
 * Starts helper programs through posix_spawnp, with stdin on /dev/null and each child in its own
 * process group. SpawnDetached lets a detached thread wait for the child so it is reaped.
 * RunForOutput reads a close-on-exec pipe to end of file, then waits for the exit status.
 * IsHeadless decides from the environment alone.
 */
#include "port/shell/shell_execute_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "port/kernel/unique_fd.h"

extern char** environ;

namespace port::shell {

namespace {

std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  // The pointers borrow argv's strings, so argv must outlive the spawn call; the trailing null
  // ends the list for exec.
  for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with stdin from /dev/null and stdout to `stdout_fd` (or /dev/null).
bool Spawn(const std::vector<std::string>& argv, int stdout_fd, pid_t* pid) {
  if (argv.empty()) return false;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (stdout_fd >= 0) {
    // dup2 onto descriptor 1 gives the child a copy without close-on-exec, while the pipe's own
    // descriptors still close at exec.
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own process group: a terminal's Ctrl+C for us is not for the helper.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  // Process group 0 makes the child's own pid its group id.
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> args = ArgvPointers(argv);
  const int rc = posix_spawnp(pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0;
}

}  // namespace

bool IsHeadless() {
  const char* backend = std::getenv("LATTICE_BACKEND");
  // An explicitly chosen backend wins over DISPLAY: any nonempty value other than "headless"
  // counts as not headless.
  if (backend != nullptr && *backend != '\0') return std::strcmp(backend, "headless") == 0;
  const char* display = std::getenv("DISPLAY");
  return display == nullptr || *display == '\0';
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  pid_t pid = 0;
  if (!Spawn(argv, -1, &pid)) return false;
  std::thread([pid] {
    int status = 0;
    // Retries only on EINTR; the exit status is discarded.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool RunForOutput(const std::vector<std::string>& argv, std::string* output) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  UniqueFd read_end(fds[0]);
  UniqueFd write_end(fds[1]);
  pid_t pid = 0;
  if (!Spawn(argv, write_end.get(), &pid)) return false;
  write_end.reset();  // the child holds the only write end now: EOF comes with its exit
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(read_end.get(), buffer, sizeof(buffer));
    if (n > 0) {
      output->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal counts as a failure, the same as a nonzero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace port::shell
