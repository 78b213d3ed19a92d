// vendor-sim: local stand-in for the vendor's services.
//
//   vendor-sim [--dir DIR] [--package FILE | --package-size N] [--set key=value]... [--print-env]
//              [--daemon]
//
// In the foreground it prints the environment lines (with --print-env) and "# ready", then serves
// until SIGTERM or SIGINT. With --daemon it detaches once serving and the parent prints the lines
// plus VENDOR_SIM_PID, so eval "$(vendor-sim --daemon --print-env)" works in a shell.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "vendor_sim.h"

namespace {

int Usage() {
  std::cerr << "usage: vendor-sim [--dir DIR] [--package FILE | --package-size N] [--set key=value]...\n"
               "                  [--print-env] [--daemon]\n";
  return 2;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Serves until a termination signal. readyFd receives the environment lines once serving.
int Serve(const std::string& dir, const SimConfig& config, bool printEnv, int readyFd) {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  // Blocked before any thread starts, so only sigwait below receives them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  VendorSim sim(dir, config);
  std::string error;
  if (!sim.Start(error)) {
    std::cerr << "vendor-sim: " << error << "\n";
    return 1;
  }
  const std::string env = sim.EnvLines();
  if (readyFd >= 0) {
    WriteAll(readyFd, env);
    close(readyFd);
  } else {
    if (printEnv) std::cout << env;
    std::cout << "# ready" << std::endl;
  }
  int sig = 0;
  sigwait(&signals, &sig);
  sim.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  SimConfig config;
  bool printEnv = false;
  bool daemon = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--dir" && hasValue) {
      dir = argv[++i];
    } else if (arg == "--package" && hasValue) {
      config.packageFile = argv[++i];
    } else if (arg == "--package-size" && hasValue) {
      if (!config.Set("package-size", argv[++i])) return Usage();
    } else if (arg == "--set" && hasValue) {
      if (!config.SetLines(argv[++i])) {
        std::cerr << "vendor-sim: bad switch " << argv[i] << "\n";
        return 2;
      }
    } else if (arg == "--print-env") {
      printEnv = true;
    } else if (arg == "--daemon") {
      daemon = true;
    } else {
      return Usage();
    }
  }
  if (dir.empty()) {
    char tmpl[] = "/tmp/vendor-sim.XXXXXX";
    if (!mkdtemp(tmpl)) {
      std::perror("vendor-sim: mkdtemp");
      return 1;
    }
    dir = tmpl;
  } else {
    mkdir(dir.c_str(), 0755);
  }
  if (char* real = realpath(dir.c_str(), nullptr)) {
    dir = real;
    free(real);
  }

  if (!daemon) return Serve(dir, config, printEnv, -1);

  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("vendor-sim: pipe");
    return 1;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("vendor-sim: fork");
    return 1;
  }
  if (pid == 0) {
    close(fds[0]);
    setsid();
    const int null = open("/dev/null", O_RDWR);
    const int log = open((dir + "/vendor-sim.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(log >= 0 ? log : null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
    if (log > STDERR_FILENO) close(log);
    _exit(Serve(dir, config, printEnv, fds[1]));
  }
  close(fds[1]);
  std::string env;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    env.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (env.empty()) {
    std::cerr << "vendor-sim: the server did not start (see " << dir << "/vendor-sim.log)\n";
    return 1;
  }
  if (printEnv) std::cout << env << "export VENDOR_SIM_PID=" << pid << "\n";
  return 0;
}
