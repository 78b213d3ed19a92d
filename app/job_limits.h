// The time limits of the installer's network requests, of the installer run and of a job that
// goes away while its worker still runs. The defaults are the product's; tests pass shorter ones.
#pragma once

#include <string>

struct JobLimits {
  long requestConnectSeconds = 10;   // address query, IP lookup, report
  long requestTotalSeconds = 20;
  long downloadConnectSeconds = 40;  // package download
  // Below this rate for downloadLowSpeedSeconds: given up (and resumed). A trickle counts as a
  // stall: at a few bytes a second a server would hold the attempt for days.
  long downloadLowSpeedBytes = 1024;
  long downloadLowSpeedSeconds = 60;
  // A download cut part-way is resumed this many times, after waiting retryBackoffMs, then twice
  // that, and so on (1 s, 2 s, 4 s).
  int downloadRetries = 3;
  unsigned retryBackoffMs = 1000;
  unsigned installerTimeoutMs = 180000;
  // How long a job being destroyed waits for its stopped workers.
  unsigned stopWaitMs = 5000;

  // How long to wait before the given retry (0 for the first).
  unsigned RetryBackoffMs(int retry) const;
  // The longest a usage report can take: its IP lookup and its own request, each bounded.
  unsigned ReportBoundMs() const;
};

// Reads "key=value" items separated by commas over the given limits (keys connect, total,
// download-connect, lowspeed, retries, backoff, installer, stop-wait); false on a bad item, and then nothing changes.
// For drivers that take shorter limits as a test option.
bool ParseJobLimits(const std::string& text, JobLimits& limits);
