/*
 * Turns the current user's Internet Options proxy settings into libcurl options. ReadUserSettings
 * queries WinHTTP, and FromSettings parses the proxy text into per-scheme addresses and the bypass
 * text into a no-proxy string. Current keeps the result for the whole process, and Apply picks the
 * address for a URL's scheme and sets it on a curl handle.
 */
#include "app/system_proxy.h"

#include <cwctype>
#include <vector>

#include "app/text_conversion.h"

#ifdef _WIN32
#include <windows.h>
#include <winhttp.h>
#endif

namespace {

// Splits at any separator or white space and drops empty items, so "a;;b c" gives a, b and c.
std::vector<std::wstring> Items(const std::wstring& text, const std::wstring& separators) {
  std::vector<std::wstring> items;
  std::wstring item;
  for (const wchar_t c : text) {
    if (separators.find(c) != std::wstring::npos || std::iswspace(c)) {
      if (!item.empty()) items.push_back(std::move(item));
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(std::move(item));
  return items;
}

std::string WithScheme(const std::wstring& address, const char* scheme) {
  const std::string text = WideToUtf8(address.c_str());
  return text.find("://") == std::string::npos ? std::string(scheme) + "://" + text : text;
}

// "10.*" and "192.168.*" as CIDR ranges; empty for any other pattern.
std::string Ipv4Range(const std::wstring& pattern) {
  if (pattern.size() < 3 || pattern.compare(pattern.size() - 2, 2, L".*") != 0) return {};
  const std::vector<std::wstring> octets = Items(pattern.substr(0, pattern.size() - 2), L".");
  if (octets.empty() || octets.size() > 3) return {};
  std::string range;
  for (const auto& octet : octets) {
    if (octet.empty() || octet.size() > 3) return {};
    int value = 0;
    for (const wchar_t c : octet) {
      if (c < L'0' || c > L'9') return {};
      value = value * 10 + (c - L'0');
    }
    if (value > 255) return {};
    range += std::to_string(value) + ".";
  }
  for (size_t i = octets.size(); i < 4; ++i) range += "0.";
  range.pop_back();
  return range + "/" + std::to_string(octets.size() * 8);
}

std::string NoProxyList(const std::wstring& bypass) {
  std::string list;
  auto add = [&](const std::string& entry) {
    if (!list.empty()) list += ',';
    list += entry;
  };
  for (const auto& pattern : Items(bypass, L";,")) {
    if (pattern == L"<local>") {
      // NOTE: Windows means every name without a dot; libcurl has no such pattern, so the names
      // of this machine stand for it.
      add("localhost,127.0.0.1,::1");
    } else if (pattern == L"*") {
      add("*");
    } else if (pattern.size() > 2 && pattern.compare(0, 2, L"*.") == 0 &&
               pattern.find(L'*', 1) == std::wstring::npos) {
      add(WideToUtf8(pattern.substr(1).c_str()));
    } else if (pattern.find(L'*') == std::wstring::npos) {
      add(WideToUtf8(pattern.c_str()));
    } else if (const std::string range = Ipv4Range(pattern); !range.empty()) {
      add(range);
    }
    // Other wildcard patterns have no libcurl form and are left out.
  }
  return list;
}

std::optional<SystemProxy> ReadUserSettings() {
#ifdef _WIN32
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  // When the settings cannot be read, the result is nullopt and Apply leaves handles untouched.
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return std::nullopt;
  // The strings are the caller's, released with GlobalFree on every path.
  struct Strings {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG& c;
    ~Strings() {
      if (c.lpszAutoConfigUrl) GlobalFree(c.lpszAutoConfigUrl);
      if (c.lpszProxy) GlobalFree(c.lpszProxy);
      if (c.lpszProxyBypass) GlobalFree(c.lpszProxyBypass);
    }
  } strings{config};
  // FIXME: an automatic configuration script or automatic detection is not followed (libcurl
  // has no PAC support); WinHttpGetProxyForUrl per address would resolve it.
  if (!config.lpszProxy) return std::nullopt;
  return SystemProxy::FromSettings(config.lpszProxy, config.lpszProxyBypass ? config.lpszProxyBypass : L"");
#else
  return std::nullopt;
#endif
}

}  // namespace

const std::optional<SystemProxy>& SystemProxy::Current() {
  // The function-local static is initialised once, even with concurrent callers. The object is
  // never deleted, so it stays readable while the process ends.
  static const std::optional<SystemProxy>* const current = new std::optional<SystemProxy>(ReadUserSettings());
  return *current;
}

void SystemProxy::Apply(CURL* handle, const std::string& url) {
  const std::optional<SystemProxy>& settings = Current();
  if (!handle || !settings) return;
  const size_t colon = url.find("://");
  const std::string proxy = settings->ForScheme(colon == std::string::npos ? "https" : url.substr(0, colon));
  if (proxy.empty()) return;
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy.c_str());
  if (!settings->NoProxy().empty()) curl_easy_setopt(handle, CURLOPT_NOPROXY, settings->NoProxy().c_str());
}

std::optional<SystemProxy> SystemProxy::FromSettings(const std::wstring& proxy, const std::wstring& bypass) {
  SystemProxy settings;
  for (const auto& item : Items(proxy, L";")) {
    const size_t eq = item.find(L'=');
    if (eq == std::wstring::npos) {
      // An item without '=' applies to every scheme, and a later such item replaces an earlier
      // one.
      settings.m_all = WithScheme(item, "http");
      continue;
    }
    std::wstring scheme = item.substr(0, eq);
    for (auto& c : scheme) c = static_cast<wchar_t>(std::towlower(c));
    const std::wstring address = item.substr(eq + 1);
    if (address.empty()) continue;
    if (scheme == L"http") settings.m_http = WithScheme(address, "http");
    else if (scheme == L"https") settings.m_https = WithScheme(address, "http");
    else if (scheme == L"socks") settings.m_socks = WithScheme(address, "socks4");
  }
  // When nothing usable is found, for example only "ftp=p:21", the result is nullopt, as if no
  // proxy were set.
  if (settings.m_all.empty() && settings.m_http.empty() && settings.m_https.empty() && settings.m_socks.empty()) {
    return std::nullopt;
  }
  settings.m_noProxy = NoProxyList(bypass);
  return settings;
}

std::string SystemProxy::ForScheme(const std::string& scheme) const {
  const std::string& own = scheme == "http" ? m_http : scheme == "https" ? m_https : m_all;
  if (!own.empty()) return own;
  return m_all.empty() ? m_socks : m_all;
}
