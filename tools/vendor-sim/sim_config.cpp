/*
 * Turns "key=value" text into SimConfig switches: SetLines splits the text into lines, Set maps
 * each key to its field, and small parsers check the value. Unknown keys and malformed values give
 * false.
 */
#include "sim_config.h"

#include <charconv>
#include <sstream>

namespace {

// Base ten, and the whole text must be consumed: "12" parses, while "12x", " 12", "+12" and ""
// fail.
bool ParseInt(const std::string& text, int64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

bool ParseInt(const std::string& text, int& out) {
  int64_t v = 0;
  // Values outside 32 bits fail, e.g. "3000000000"; out is written only on success.
  if (!ParseInt(text, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseBool(const std::string& text, bool& out) {
  // Each truth value has three accepted spellings; anything else, such as "yes", fails.
  if (text == "1" || text == "true" || text == "on") {
    out = true;
    return true;
  }
  if (text == "0" || text == "false" || text == "off") {
    out = false;
    return true;
  }
  return false;
}

// On an unknown name out is left as it was.
bool ParseMode(const std::string& text, ReplyMode& out) {
  if (text == "normal") out = ReplyMode::Normal;
  else if (text == "drop") out = ReplyMode::Drop;
  else if (text == "stall") out = ReplyMode::Stall;
  else if (text == "close") out = ReplyMode::Close;
  else if (text == "bad-chunk") out = ReplyMode::BadChunk;
  else if (text == "cut") out = ReplyMode::Cut;
  else if (text == "slow") out = ReplyMode::Slow;
  else if (text == "stall-body") out = ReplyMode::StallBody;
  else return false;
  return true;
}

bool ParseRedirect(const std::string& text, RedirectMode& out) {
  if (text == "none") out = RedirectMode::None;
  else if (text == "loop") out = RedirectMode::Loop;
  else if (text == "http") out = RedirectMode::Http;
  else return false;
  return true;
}

bool ParseHashMode(const std::string& text, std::string& out) {
  if (text != "good" && text != "wrong" && text != "malformed" && text != "none") return false;
  out = text;
  return true;
}

// A byte offset, or a percentage of the package with a trailing '%'.
bool ParseOffset(const std::string& text, int64_t& bytes, int& percent) {
  // "50%" gives percent 50 and bytes -1; "4096" gives bytes 4096 and percent -1, so only one form
  // is set at a time. "101%" and a bare "%" fail.
  if (!text.empty() && text.back() == '%') {
    int p = 0;
    if (!ParseInt(text.substr(0, text.size() - 1), p) || p < 0 || p > 100) return false;
    percent = p;
    bytes = -1;
    return true;
  }
  if (!ParseInt(text, bytes)) return false;
  percent = -1;
  return true;
}

}  // namespace

bool SimConfig::Set(const std::string& key, const std::string& value) {
  // Text-valued keys take any value, including an empty one.
  if (key == "address-reply") { addressReply = value; return true; }
  if (key == "address-status") return ParseInt(value, addressStatus);
  if (key == "address-mode") return ParseMode(value, addressMode);
  if (key == "address-pad") return ParseInt(value, addressPad);
  if (key == "address-redirect") return ParseRedirect(value, addressRedirect);
  if (key == "package-file") { packageFile = value; return true; }
  if (key == "package-size") return ParseInt(value, packageSize);
  if (key == "package-status") return ParseInt(value, packageStatus);
  if (key == "package-chunked") return ParseBool(value, packageChunked);
  if (key == "package-redirects") return ParseInt(value, packageRedirects);
  if (key == "package-stall-after") return ParseInt(value, packageStallAfter);
  if (key == "package-drop-after") return ParseInt(value, packageDropAfter);
  if (key == "package-rate") return ParseInt(value, packageRate);
  if (key == "package-mode") return ParseMode(value, packageMode);
  if (key == "package-redirect") return ParseRedirect(value, packageRedirect);
  if (key == "address-sha256") return ParseHashMode(value, addressSha256);
  // One key fills two fields, the byte offset and the percentage.
  if (key == "package-reset-at") return ParseOffset(value, packageResetAt, packageResetPercent);
  if (key == "package-resets") return ParseInt(value, packageResets);
  if (key == "package-range-200") return ParseBool(value, packageRangeIgnored);
  if (key == "package-fail-status") return ParseInt(value, packageFailStatus);
  if (key == "package-fail-count") return ParseInt(value, packageFailCount);
  if (key == "ip-reply") { ipReply = value; return true; }
  if (key == "ip-status") return ParseInt(value, ipStatus);
  if (key == "ip-mode") return ParseMode(value, ipMode);
  if (key == "ip-pad") return ParseInt(value, ipPad);
  if (key == "ip-redirect") return ParseRedirect(value, ipRedirect);
  if (key == "report-reply") { reportReply = value; return true; }
  if (key == "report-status") return ParseInt(value, reportStatus);
  if (key == "report-mode") return ParseMode(value, reportMode);
  if (key == "report-pad") return ParseInt(value, reportPad);
  if (key == "report-redirect") return ParseRedirect(value, reportRedirect);
  if (key == "stall-limit") return ParseInt(value, stallLimit);
  // A key matched by none of the branches above gives false.
  return false;
}

bool SimConfig::SetLines(const std::string& lines) {
  std::istringstream in(lines);
  std::string line;
  bool ok = true;
  while (std::getline(in, line)) {
    // A trailing carriage return is dropped so CRLF text parses like LF text; blank lines are
    // skipped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    // The key ends at the first '=', so "address-reply=a=b" sets the value "a=b". A bad line only
    // clears ok and later lines still apply: "address-status=500\nbogus" sets the status and
    // returns false.
    if (eq == std::string::npos || !Set(line.substr(0, eq), line.substr(eq + 1))) ok = false;
  }
  return ok;
}
