/*
 * Sends one usage report per call: ReportOperation first asks the lookup service for the machine's
 * IP, then posts a JSON body to the statistics service and drops the reply. ExtractIpText takes
 * the raw text after the "ip": marker and keeps it only when IsJsonStringToken accepts it as one
 * complete JSON string; otherwise it uses kFallbackIpText. BuildReportBody pastes that text into
 * the body verbatim, quotes included, which is why it must already be a well-formed string token.
 */
#include "app/usage_report.h"

#include <cstdlib>
#include <cwchar>
#include <string_view>

#include "app/http_request.h"
#include "app/install_log.h"
#include "app/product.h"
#include "app/service_hosts.h"
#include "app/text_conversion.h"

namespace {

// Counts the surrounding quotes too, so a token of 65 bytes or more is refused.
constexpr size_t kMaxIpTextBytes = 64;

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One complete JSON string token: quotes at both ends, no raw quote or control character inside,
// only valid escapes, valid UTF-8.
bool IsJsonStringToken(const std::string& t) {
  // The shortest token accepted is the empty string `""`, two bytes.
  if (t.size() < 2 || t.size() > kMaxIpTextBytes || t.front() != '"' || t.back() != '"') return false;
  const size_t last = t.size() - 1;
  for (size_t i = 1; i < last; ++i) {
    const char c = t[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == '"') return false;
    if (c != '\\') continue;
    // In `"ab\"` the backslash sits just before the last quote, so i + 1 == last and the token is
    // refused.
    if (i + 1 >= last) return false;  // the escape would swallow the closing quote
    const char e = t[++i];
    if (e == 'u') {
      // The four hex digits occupy i+1 to i+4 and must all lie before the closing quote at last.
      if (i + 4 >= last) return false;
      for (int k = 1; k <= 4; ++k) {
        if (!IsHex(t[i + k])) return false;
      }
      // A surrogate escape stands for half a character, which JSON readers refuse on its own;
      // an address never needs one.
      const unsigned long unit = std::strtoul(t.substr(i + 1, 4).c_str(), nullptr, 16);
      if (unit >= 0xD800 && unit <= 0xDFFF) return false;
      // Skips the digits; the loop's ++i then moves past the last of them.
      i += 4;
    } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
      return false;
    }
  }
  // Bytes of 0x80 and above pass the byte checks above, so the whole token is checked for UTF-8
  // validity here.
  return IsValidUtf8(t);
}

// Replies of the report request are read and dropped.
size_t DiscardReply(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

std::string ExtractIpText(bool lookupSucceeded, const std::string& reply) {
  static const std::string marker = "\"ip\":";
  if (!lookupSucceeded) return kFallbackIpText;
  const size_t at = reply.find(marker);
  if (at == std::string::npos) return kFallbackIpText;
  const size_t start = at + marker.size();
  // The value ends at the first comma after the marker. When "ip" is the last member, as in
  // `{"ip":"x"}`, the text is `"x"}`, which does not end in a quote, so the fallback is used.
  const size_t comma = reply.find(',', start);
  std::string text = reply.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
  size_t b = 0, e = text.size();
  while (b < e && IsJsonSpace(text[b])) ++b;
  while (e > b && IsJsonSpace(text[e - 1])) --e;
  text = text.substr(b, e - b);
  return IsJsonStringToken(text) ? text : std::string(kFallbackIpText);
}

std::string BuildReportBody(int code, const std::string& ipText) {
  const wchar_t* operation;
  switch (code) {
    case INSTALL_START: operation = L"INSTALL_START"; break;
    case INSTALL_USERABORT: operation = L"INSTALL_USERABORT"; break;
    case INSTALL_DOWNLOADFAIL: operation = L"INSTALL_DOWNLOADFAIL"; break;
    case INSTALL_DOWNLOADSUC: operation = L"INSTALL_DOWNLOADSUC"; break;
    // Any code not listed is reported as plain INSTALL.
    default: operation = L"INSTALL"; break;
  }
  wchar_t prefix[kAddressChars];
  std::swprintf(prefix, kAddressChars, L"{\"softType\":\"%ls\",\"operateType\":\"%ls\",\"ip\":",
                kSoftType, operation);
  char utf8[kAddressChars];
  WideToUtf8(prefix, utf8, sizeof utf8);
  // ipText already carries its quotes, so the result reads like
  // `{"softType":"…","operateType":"INSTALL_START","ip":"x"}`.
  return std::string(utf8) + ipText + "}";
}

void ReportOperation(int code, const JobLimits& limits) {
  std::string reply;
  const CURLcode lookup = FetchReply("http://" + ServiceHosts::Get().IpHost() + "/ipJson.jsp?json=true", limits, reply);
  const std::string ipText = ExtractIpText(lookup == CURLE_OK, reply);
  // Only whether the fallback was used is logged, not the address itself.
  LogLine("usage report of operation code %d, with the %s IP", code, ipText == kFallbackIpText ? "fallback" : "looked-up");

  HttpRequest request("POST", "https://" + ServiceHosts::Get().WebHost() + "/client/userOperating");
  // Without a valid handle the report is dropped and nothing is logged.
  if (!request.Valid()) return;
  request.LimitDuration(limits);
  request.AddHeader("Content-Type: application/json");
  const std::string body = BuildReportBody(code, ipText);
  // libcurl does not copy POSTFIELDS data; body is declared before Perform and stays alive until
  // Perform returns.
  curl_easy_setopt(request.Handle(), CURLOPT_POSTFIELDS, body.c_str());
  // Returning size * count tells libcurl that every byte was consumed; returning less would abort
  // the transfer.
  curl_easy_setopt(request.Handle(), CURLOPT_WRITEFUNCTION, DiscardReply);
  request.Perform();
}
