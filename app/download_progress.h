// The download's percentage for the progress bar: 0 to 90 of the whole package (the last tenth
// is left for the installer run), counted across the requests of a resumed download and never
// shown going back within an attempt.
#pragma once

#include <cstdint>

class ViewLink;

// The percentage for a byte count, or -1 while the total is not known.
int DownloadPercent(double total, double now);

class ProgressMeter {
 public:
  // link must outlive the meter.
  explicit ProgressMeter(ViewLink& link) : m_link(link) {}

  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  // The bytes of the package held before the current reply's body: a resumed reply counts only
  // what it adds.
  void SetBase(int64_t bytes) { m_base = bytes; }
  // Whether the current reply's body is the package; an error reply that is thrown away is not
  // shown as progress.
  void SetCounting(bool counting) { m_counting = counting; }
  // The transfer's counts for the current reply. Shows the percentage while the total is known,
  // never less than one shown before; false once the link is cut, to abort the transfer.
  bool Update(double total, double now);
  // The package is complete: the bar shows the whole download even when libcurl's last progress
  // call came before the last bytes were counted (it is not called for every read).
  void Complete();

 private:
  ViewLink& m_link;
  int64_t m_base = 0;
  bool m_counting = true;
  int m_shown = -1;
};

// libcurl progress callback; clientp is the download's ProgressMeter. Returns non-zero, which
// aborts the transfer, once the view link is cut.
int DownloadProgress(void* clientp, double dltotal, double dlnow, double ultotal, double ulnow);
