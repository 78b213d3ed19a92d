// The user's own proxy settings handed to libcurl. On Windows these are the Internet Options
// settings, read through WinHTTP's query for the current user. Elsewhere there is nothing to read:
// libcurl's own handling of https_proxy, http_proxy and no_proxy applies, which no option of the
// installer's requests turns off.
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

class SystemProxy {
 public:
  // Read once per process; nothing when the user has no fixed proxy (or not on Windows).
  static const std::optional<SystemProxy>& Current();
  // Sets the proxy for url's scheme and the bypass list on handle; leaves the handle as it is
  // when the settings name no proxy for that scheme.
  static void Apply(CURL* handle, const std::string& url);

  // From the settings' texts: proxy is "host:port" for every scheme or a list of
  // "scheme=host:port" items, bypass a list of host patterns ("<local>", "*.example.com",
  // "10.*"); both separated by semicolons or white space. Nothing when proxy names none.
  static std::optional<SystemProxy> FromSettings(const std::wstring& proxy, const std::wstring& bypass);

  // The proxy address for "http" or "https" as libcurl takes it ("http://host:port"), empty when
  // the settings name none for it.
  std::string ForScheme(const std::string& scheme) const;
  // The bypass list in libcurl's no-proxy form (comma-separated names, domains and CIDR ranges).
  const std::string& NoProxy() const { return m_noProxy; }

 private:
  SystemProxy() = default;

  std::string m_all;  // for every scheme without an item of its own
  std::string m_http;
  std::string m_https;
  std::string m_socks;
  std::string m_noProxy;
};
