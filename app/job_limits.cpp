/*
 * Derives two waits from the limits and reads test overrides into a copy of them. ParseJobLimits
 * splits on commas, checks each item's key and number, and writes the copy back only after every
 * item passed, so a caller's limits change all at once or not at all.
 */
#include "app/job_limits.h"

#include <charconv>

// With the default 20-second total this gives (2 * 20 + 1) * 1000 = 41000 ms.
unsigned JobLimits::ReportBoundMs() const {
  // A second more than the two requests' own limits, for the threads' start and end.
  return static_cast<unsigned>((2 * requestTotalSeconds + 1) * 1000);
}

unsigned JobLimits::RetryBackoffMs(int retry) const {
  // Doubling stops growing at a minute: the count of retries is small, but a test may raise it.
  unsigned wait = retryBackoffMs;
  // From 1000 ms, retry 2 waits 4000 ms; once a doubling reaches 64000 it stops there.
  for (int i = 0; i < retry && wait < 60000; ++i) wait *= 2;
  return wait;
}

bool ParseJobLimits(const std::string& text, JobLimits& limits) {
  JobLimits out = limits;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(',', pos);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(pos, end - pos);
    pos = end + 1;
    // Empty items, as in "total=5,,retries=1" or a trailing comma, are skipped.
    if (item.empty()) continue;
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return false;
    const std::string key = item.substr(0, eq);
    long value = 0;
    const char* first = item.data() + eq + 1;
    const char* last = item.data() + item.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole value must be digits: "total=", "total=5s" and "total=-1" all fail.
    if (ec != std::errc() || ptr != last || value < 0) return false;
    // A repeated key keeps its last value: "total=5,total=8" leaves 8.
    if (key == "connect") out.requestConnectSeconds = value;
    else if (key == "total") out.requestTotalSeconds = value;
    else if (key == "download-connect") out.downloadConnectSeconds = value;
    else if (key == "lowspeed") out.downloadLowSpeedSeconds = value;
    else if (key == "retries") out.downloadRetries = static_cast<int>(value);
    else if (key == "backoff") out.retryBackoffMs = static_cast<unsigned>(value);
    else if (key == "installer") out.installerTimeoutMs = static_cast<unsigned>(value);
    else if (key == "stop-wait") out.stopWaitMs = static_cast<unsigned>(value);
    else return false;
  }
  limits = out;
  return true;
}
