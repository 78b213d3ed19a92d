// Runs a program as a child process with a deadline, capturing its standard output; and starts
// long-running helpers that the test ends itself. Every wait here is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int exitCode = -1;      // -1 when it did not exit by itself (killed at the deadline)
  bool timedOut = false;
  std::string out;
  std::string err;
  long maxRssKb = -1;     // the child's peak resident memory
};

using EnvMap = std::map<std::string, std::string>;

// Starts argv[0] with the current environment plus env; stdout and stderr go to the returned fds.
inline pid_t Spawn(const std::vector<std::string>& argv, const EnvMap& env, int& outFd, int& errFd) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return -1;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // The child goes down with the test program.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return -1;
  }
  outFd = out[0];
  errFd = err[0];
  return pid;
}

// Waits for a child to end, at most timeoutMs; kills it after that. Returns the wait status, or
// -1 when it had to be killed. usage, when given, receives the child's resource use.
inline int WaitOrKill(pid_t pid, int timeoutMs, rusage* usage = nullptr) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool ended = true;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    ended = poll(&p, 1, timeoutMs) > 0;
    close(pidfd);
  }
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  rusage ignored{};
  wait4(pid, &status, 0, usage ? usage : &ignored);
  return ended ? status : -1;
}

// Runs a program to its end (or the deadline) and collects its output.
inline RunResult Run(const std::vector<std::string>& argv, const EnvMap& env, int timeoutMs) {
  RunResult r;
  int outFd = -1, errFd = -1;
  const pid_t pid = Spawn(argv, env, outFd, errFd);
  if (pid < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timedOut = true;
      break;
    }
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
      } else {
        (i == 0 ? outFd : errFd) = -1;
        close(fds[i].fd);
        --open;
      }
    }
  }
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);
  rusage usage{};
  const int status = WaitOrKill(pid, r.timedOut ? 0 : 10000, &usage);
  if (status >= 0 && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.maxRssKb = usage.ru_maxrss;
  return r;
}

// Starts argv[0] with the current environment plus env, its input /dev/null and its output
// appended to the file `log`; killed when the test program ends.
inline pid_t SpawnLogged(const std::vector<std::string>& argv, const EnvMap& env, const std::string& log) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Re-checks `done` until it holds or the deadline passes. Checks that take their own time (a
// screenshot) pace the loop; cheap ones (a file read) ask for a pause between them.
template <typename F>
bool Within(int timeoutMs, F done, int pauseMs = 0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pauseMs > 0) poll(nullptr, 0, pauseMs);
  }
}

}  // namespace testsupport
