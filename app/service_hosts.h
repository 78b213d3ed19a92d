// Where the vendor's services are and which extra certificate authorities TLS trusts. The hosts
// are constants of the program; for tests and the local demo they can be replaced from the
// environment, read once on first use.
#pragma once

#include <string>

class ServiceHosts {
 public:
  // The process-wide values, read from the environment on the first call. They are never
  // destroyed, so a request still running while the process ends can read them.
  static const ServiceHosts& Get();

  // host[:port] of each service, as text for URLs.
  const std::string& AddressHost() const { return m_addressHost; }
  const std::string& DownloadHost() const { return m_downloadHost; }
  const std::string& WebHost() const { return m_webHost; }
  const std::string& IpHost() const { return m_ipHost; }
  // Extra trusted CA file (PEM), empty when none.
  const std::string& CaFile() const { return m_caFile; }

 private:
  ServiceHosts();

  std::string m_addressHost;
  std::string m_downloadHost;
  std::string m_webHost;
  std::string m_ipHost;
  std::string m_caFile;
};
