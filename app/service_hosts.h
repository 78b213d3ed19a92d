// Where the vendor's services are, which certificate authorities TLS trusts, and the time limits
// of the network and of the installer run. The hosts are constants of the program; for tests and
// the local demo they can be replaced from the environment, read once on first use.
#pragma once

#include <string>

struct NetworkLimits {
  long requestConnectSeconds = 10;   // address query, IP lookup, report
  long requestTotalSeconds = 20;
  long downloadConnectSeconds = 40;  // package download
  long downloadLowSpeedBytes = 1;    // below this rate for downloadLowSpeedSeconds: given up
  long downloadLowSpeedSeconds = 60;
  unsigned installerTimeoutMs = 180000;
};

class ServiceHosts {
 public:
  // The process-wide values, read from the environment on the first call.
  static const ServiceHosts& Get();

  // host[:port] of each service, as text for URLs.
  const std::string& AddressHost() const { return m_addressHost; }
  const std::string& DownloadHost() const { return m_downloadHost; }
  const std::string& WebHost() const { return m_webHost; }
  const std::string& IpHost() const { return m_ipHost; }
  // Extra trusted CA file (PEM), empty when none.
  const std::string& CaFile() const { return m_caFile; }

  // The limits in force. Tests shorten them with VEXLA_TEST_LIMITS ("lowspeed=3,installer=2000",
  // keys connect, total, download-connect, lowspeed, installer) or with SetLimitsForTesting.
  static NetworkLimits Limits();
  static void SetLimitsForTesting(const NetworkLimits& limits);

  // Parses a VEXLA_TEST_LIMITS text over the given limits; false on a bad item (nothing changes).
  static bool ParseLimits(const std::string& text, NetworkLimits& limits);

 private:
  ServiceHosts();

  std::string m_addressHost;
  std::string m_downloadHost;
  std::string m_webHost;
  std::string m_ipHost;
  std::string m_caFile;
};
