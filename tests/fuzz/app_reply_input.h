// The two replies the installer reads from the network, as their fuzzers feed them: the
// download-address reply (JSON) into the two fixed address buffers, and the IP-lookup reply into
// the IP text of a usage report. The unit tests replay kept inputs through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>

#include "app/download_address.h"
#include "app/product.h"
#include "app/usage_report.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

namespace fuzz_input {

struct AddressRun {
  bool parsed = false;
  bool bounded = true;     // both buffers terminated inside their capacity
  bool untouched = true;   // a refused reply left both buffers as they were
};

inline AddressRun ParseAddress(const uint8_t* data, size_t size) {
  AddressRun run;
  // Heap buffers of exactly the installer's size, so a write past either end is seen.
  auto online = std::make_unique<wchar_t[]>(kAddressChars);
  auto offline = std::make_unique<wchar_t[]>(kAddressChars);
  std::wmemset(online.get(), L'#', kAddressChars);
  std::wmemset(offline.get(), L'#', kAddressChars);
  run.parsed = ParseAddressReply(std::string(reinterpret_cast<const char*>(data), size),
                                 online.get(), offline.get());
  if (run.parsed) {
    run.bounded = std::wmemchr(online.get(), L'\0', kAddressChars) != nullptr &&
                  std::wmemchr(offline.get(), L'\0', kAddressChars) != nullptr;
  } else {
    for (size_t i = 0; i < kAddressChars; ++i) {
      if (online[i] != L'#' || offline[i] != L'#') run.untouched = false;
    }
  }
  return run;
}

struct IpRun {
  std::string ip;
  bool fallback = false;
  bool bodyIsJson = false;  // the report body with this IP text parses, its "ip" a string
};

inline IpRun ExtractIp(const uint8_t* data, size_t size) {
  IpRun run;
  run.ip = ExtractIpText(true, std::string(reinterpret_cast<const char*>(data), size));
  run.fallback = run.ip == kFallbackIpText;
  const std::string body = BuildReportBody(0, run.ip);
  try {
    Json::Reader reader;
    Json::Value root;
    run.bodyIsJson = reader.parse(body, root, false) && root.isObject() && root["ip"].isString();
  } catch (const std::exception&) {
    run.bodyIsJson = false;
  }
  return run;
}

}  // namespace fuzz_input

#pragma GCC diagnostic pop
