// The local stand-in for the vendor's four services: the download-address service, the download
// host and the web site (reports) over HTTPS on one port, the IP lookup over plain HTTP on another,
// which also carries the control endpoint (and the vendor routes, for redirects to plain http).
// Two more HTTPS ports serve the same routes with a certificate for the wrong host and with a
// self-signed one, for TLS failure tests; one more port accepts and never answers, and one
// refuses every connection.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cert_factory.h"
#include "silent_listener.h"
#include "sim_config.h"

class VendorSim {
 public:
  VendorSim(std::string dir, SimConfig initial);
  ~VendorSim();

  // Creates the certificates, writes the CA file, binds every port on 127.0.0.1 and starts
  // serving. False (with a message in error) when anything fails.
  bool Start(std::string& error);
  // Stops every server and releases stalled requests.
  void Stop();

  // The "export NAME=value" lines for a shell.
  std::string EnvLines() const;

  // Changes the switches of the running services.
  bool Configure(const std::string& lines) { return WithConfig([&](SimConfig& c) { return c.SetLines(lines); }); }

 private:
  struct Ports {
    int https = 0;
    int http = 0;
    int badTls = 0;
    int selfSigned = 0;
    int refused = 0;
    int silent = 0;
  };

  template <class F>
  bool WithConfig(F f) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return f(m_config);
  }
  SimConfig Snapshot();
  void Log(const httplib::Request& req);
  std::string Expand(const std::string& text) const;
  std::string HostOf(int port) const { return "127.0.0.1:" + std::to_string(port); }
  // Waits the given time unless the simulation is reset or stopped first; false when it was.
  bool Pause(std::chrono::milliseconds d);
  // Blocks until the simulation is reset or stopped, or the stall limit passes.
  void Stall(int limitSeconds) { Pause(std::chrono::seconds(limitSeconds)); }

  void AddVendorRoutes(httplib::Server& server);
  void AddControlRoutes(httplib::Server& server);
  void ServeAddress(const httplib::Request& req, httplib::Response& res);
  void ServePackage(const httplib::Request& req, httplib::Response& res);
  void ServeReport(const httplib::Request& req, httplib::Response& res);
  void ServeIp(const httplib::Request& req, httplib::Response& res);
  // Answers with a redirect when the switch asks for one; true when it did.
  bool Redirect(RedirectMode mode, const httplib::Request& req, httplib::Response& res);
  // Answers with status and body, sent the way mode says.
  void Reply(httplib::Response& res, ReplyMode mode, int stallLimit, int status, std::string body,
             const char* contentType);

  // Package integrity and resumed downloads.
  // The SHA-256 of the online package in hexadecimal, computed once per package.
  std::string PackageSha256(const SimConfig& cfg);
  // The "sha256" value that cfg.addressSha256 asks for; empty for none.
  std::string Sha256Member(const SimConfig& cfg);
  // Counts one more failed or cut reply when the switch still allows one.
  bool TakeFailure(const SimConfig& cfg);
  bool ResetsLeft(const SimConfig& cfg);
  bool TakeReset(const SimConfig& cfg);

  std::string m_dir;
  std::string m_caFile;
  std::string m_reportsFile;
  Ports m_ports;

  std::mutex m_mutex;  // guards the fields below
  SimConfig m_config;
  SimConfig m_initial;
  std::vector<std::string> m_log;
  uint64_t m_generation = 0;  // bumped on reset and stop; stalled requests end when it changes
  bool m_stopped = false;
  int m_failuresDone = 0;  // package replies failed with packageFailStatus since the last reset
  int m_resetsDone = 0;    // package replies cut at packageResetAt since the last reset
  std::condition_variable m_wake;

  std::mutex m_reportsMutex;

  std::mutex m_hashMutex;  // guards the cached package hash
  std::string m_hashKey;
  std::string m_hashHex;

  std::unique_ptr<httplib::SSLServer> m_https;
  std::unique_ptr<httplib::SSLServer> m_badTls;
  std::unique_ptr<httplib::SSLServer> m_selfSigned;
  std::unique_ptr<httplib::Server> m_http;
  SilentListener m_silent;
  int m_refused = -1;  // bound but never listening: connections to its port are refused
  std::vector<std::thread> m_threads;
};
