// vendor-sim as a child process of a test: started with its own directory, its ports read from
// its output, reconfigured through its control endpoint, ended when the object goes.
#pragma once

#include <curl/curl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace testsupport {

// LATTICE_BINARY_DIR comes from the build; the relative part is joined to it with a single '/'.
inline std::string BinaryPath(const std::string& relative) { return std::string(LATTICE_BINARY_DIR) + "/" + relative; }

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The size in bytes, -1 when there is no such file.
inline long long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Splits on '\n' only: "a\n\nb\n" gives {"a", "", "b"}, with no empty entry after the final
// newline and any '\r' left in place.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Construction does all the starting, and Ready() tells whether it got as far as the environment.
// Later calls reach the process through the VENDOR_SIM_CONTROL and VENDOR_SIM_REPORTS values from
// that environment, which are empty until then.
class VendorSimProcess {
 public:
  explicit VendorSimProcess(std::vector<std::string> extraArgs = {}) {
    // The folder comes from MakeTempDir, so it outlives this object and is removed only at normal
    // program exit.
    m_dir = MakeTempDir("sim");
    std::vector<std::string> argv = {BinaryPath("tools/vendor-sim/vendor-sim"), "--dir", m_dir, "--print-env"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    m_pid = Spawn(argv, {}, m_outFd, m_errFd);
    if (m_pid < 0) return;
    // Reads the environment lines until "# ready", at most 20 s.
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (text.find("# ready\n") == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      // On timeout Ready() stays false; the child is still stopped by the destructor.
      if (left <= 0) return;
      pollfd p{m_outFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(m_outFd, buf, sizeof buf);
      // Zero means the output closed, as when the child ended before reporting ready.
      if (n <= 0) return;
      text.append(buf, static_cast<size_t>(n));
    }
    for (const auto& line : Lines(text)) {
      const std::string prefix = "export ";
      const size_t eq = line.find('=');
      // The key ends at the first '=', so "export A=b=c" gives key "A" and value "b=c"; lines
      // without the prefix or without '=' are skipped.
      if (line.rfind(prefix, 0) == 0 && eq != std::string::npos) {
        m_env[line.substr(prefix.size(), eq - prefix.size())] = line.substr(eq + 1);
      }
    }
    m_ready = true;
  }

  // SIGTERM asks for an orderly end; WaitOrKill is given 15000 to see it through.
  ~VendorSimProcess() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      WaitOrKill(m_pid, 15000);
    }
    if (m_outFd >= 0) close(m_outFd);
    if (m_errFd >= 0) close(m_errFd);
  }

  bool Ready() const { return m_ready; }
  // VEXLA_* and VENDOR_SIM_* values.
  const EnvMap& Env() const { return m_env; }
  std::string Var(const std::string& name) const {
    auto it = m_env.find(name);
    return it == m_env.end() ? std::string() : it->second;
  }
  // Only the variables the installer reads.
  EnvMap InstallerEnv() const {
    EnvMap env;
    for (const auto& [k, v] : m_env) {
      if (k.rfind("VEXLA_", 0) == 0) env[k] = v;
    }
    return env;
  }

  // The key is appended to the query text as given; success means the reply is exactly "ok\n".
  bool Set(const std::string& key, const std::string& value) {
    return Control("/_sim/set?key=" + key, value) == "ok\n";
  }
  bool Reset() { return Control("/_sim/reset", "") == "ok\n"; }
  std::string RequestLog() { return Control("/_sim/log", std::string(), false); }
  std::vector<std::string> Reports() const { return Lines(ReadWholeFile(Var("VENDOR_SIM_REPORTS"))); }
  void ClearReports() const { std::ofstream(Var("VENDOR_SIM_REPORTS"), std::ios::trunc); }

 private:
  // Returning the full s * n tells libcurl every byte was taken; any other count would end the
  // transfer with an error.
  static size_t Collect(char* d, size_t s, size_t n, void* u) {
    static_cast<std::string*>(u)->append(d, s * n);
    return s * n;
  }
  // The reply is whatever body arrived; the result of curl_easy_perform is not looked at, so a
  // failed request reads as an empty reply.
  std::string Control(const std::string& target, const std::string& body, bool post = true) {
    std::string reply;
    CURL* h = curl_easy_init();
    if (!h) return reply;
    const std::string url = "http://" + Var("VENDOR_SIM_CONTROL") + target;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // Raw text: as a form (curl's default type) the server would refuse a value over 8 KiB.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/plain");
    if (post) {
      curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_perform(h);
    curl_easy_cleanup(h);
    // The header list is freed only after the handle is cleaned up, since the handle refers to it
    // until then.
    curl_slist_free_all(headers);
    return reply;
  }

  std::string m_dir;
  pid_t m_pid = -1;
  int m_outFd = -1;
  int m_errFd = -1;
  bool m_ready = false;
  EnvMap m_env;
};

}  // namespace testsupport
