// The install's current stage and the usage reports that carry it. The job and each of its
// attempts share one (std::shared_ptr); a report thread takes only the code it reports, the
// limits and its own hold on the transfer library, so it may outlive both.
#pragma once

#include <atomic>
#include <memory>

#include "app/curl_library.h"
#include "app/job_limits.h"
#include "app/product.h"
#include "app/thread_group.h"

class OperationReporter {
 public:
  // Report threads join threads, the group the job waits on.
  OperationReporter(const JobLimits& limits, std::shared_ptr<ThreadGroup> threads,
                    std::shared_ptr<CurlLibrary> curl);

  OperationReporter(const OperationReporter&) = delete;
  OperationReporter& operator=(const OperationReporter&) = delete;

  // Written by the view's thread and the worker, read by the report triggers.
  void SetOperationCode(int code) { m_nOperation.store(code); }
  int GetOperationCode() const { return m_nOperation.load(); }

  // Reads the code once and sends its report on a thread of the group.
  void StartReportThread();

 private:
  std::atomic<int> m_nOperation{INSTALL_START};
  const JobLimits m_limits;
  const std::shared_ptr<ThreadGroup> m_threads;
  const std::shared_ptr<CurlLibrary> m_curl;
};
