// Usage event reports: the machine's public IP from the lookup service, then one JSON POST to the
// vendor's statistics service. Fire and forget: nothing depends on their outcome.
#pragma once

#include <string>

#include "app/job_limits.h"

// Sent when the lookup fails or its answer is unusable.
inline constexpr const char* kFallbackIpText = "\"192.168.2.1\"";

// Performs the IP lookup and sends the report for an operation code. Blocks until both requests
// have finished or reached their limits.
void ReportOperation(int code, const JobLimits& limits = JobLimits{});

// The IP text for a lookup reply: the JSON string after the "ip": marker when it is one
// well-formed JSON string of at most 64 bytes, else the fallback.
std::string ExtractIpText(bool lookupSucceeded, const std::string& reply);

// The report body for a code and an IP text.
std::string BuildReportBody(int code, const std::string& ipText);
