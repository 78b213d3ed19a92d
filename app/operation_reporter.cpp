#include "app/operation_reporter.h"

#include "app/usage_report.h"

OperationReporter::OperationReporter(const JobLimits& limits, std::shared_ptr<ThreadGroup> threads,
                                     std::shared_ptr<CurlLibrary> curl)
    : m_limits(limits), m_threads(std::move(threads)), m_curl(std::move(curl)) {}

void OperationReporter::StartReportThread() {
  const int code = m_nOperation.load();
  // Fire and forget: a report that cannot get a thread is not sent. The thread's copy of the
  // library hold keeps the transfer library set up until the report is done.
  m_threads->Start([code, limits = m_limits, curl = m_curl] { ReportOperation(code, limits); });
}
