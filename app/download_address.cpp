#include "app/download_address.h"

#include "app/install_job.h"
#include "app/tls_trust.h"

// The JSON reader and writer named here are the classic jsoncpp ones; the library marks them
// deprecated in favour of its builders.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

namespace {

// Decodes one UTF-8 character at text[i]; returns its length (invalid bytes count as one
// character U+FFFD of length 1).
size_t DecodeUtf8(const unsigned char* text, size_t len, size_t i, char32_t& cp) {
  const unsigned char c = text[i];
  size_t n = 0;
  char32_t min = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    cp = 0xFFFD;
    return 1;
  }
  if (i + n > len) {
    cp = 0xFFFD;
    return 1;
  }
  for (size_t k = 1; k < n; ++k) {
    if ((text[i + k] & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    cp = (cp << 6) | (text[i + k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  return n;
}

size_t WideUnits(char32_t cp) { return (sizeof(wchar_t) == 2 && cp >= 0x10000) ? 2 : 1; }

}  // namespace

size_t AppendToBuffer(char* data, size_t size, size_t count, void* userdata) {
  auto* reply = static_cast<std::string*>(userdata);
  const size_t n = size * count;
  if (reply->size() + n > kReplyLimit) return 0;
  reply->append(data, n);
  return n;
}

void SetRequestOptions(CURL* handle, const char* method, const std::string& url, const NetworkLimits& limits) {
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method);
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_DEFAULT_PROTOCOL, "https");
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, limits.requestConnectSeconds);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, limits.requestTotalSeconds);
  TlsTrust::Apply(handle);
}

CURLcode FetchReply(const std::string& url, const NetworkLimits& limits, std::string& reply) {
  CURL* handle = curl_easy_init();
  if (!handle) return CURLE_FAILED_INIT;
  SetRequestOptions(handle, "GET", url, limits);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, "");
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendToBuffer);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
  const CURLcode result = curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  return result;
}

size_t Utf8ToWide(const char* src, wchar_t* dst, size_t capacity) {
  if (!dst || capacity == 0) return 0;
  size_t out = 0;
  if (src) {
    const auto* text = reinterpret_cast<const unsigned char*>(src);
    const size_t len = std::char_traits<char>::length(src);
    for (size_t i = 0; i < len;) {
      char32_t cp = 0;
      const size_t used = DecodeUtf8(text, len, i, cp);
      const size_t units = WideUnits(cp);
      if (out + units > capacity - 1) break;
      if (units == 2) {
        const char32_t v = cp - 0x10000;
        dst[out++] = static_cast<wchar_t>(0xD800 + (v >> 10));
        dst[out++] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
      } else {
        dst[out++] = static_cast<wchar_t>(cp);
      }
      i += used;
    }
  }
  dst[out] = 0;
  return out;
}

size_t Utf8ToWide(const std::string& src, wchar_t* dst, size_t capacity) {
  return Utf8ToWide(src.c_str(), dst, capacity);
}

size_t WideToUtf8(const wchar_t* src, char* dst, size_t capacity) {
  if (!dst || capacity == 0) return 0;
  size_t out = 0;
  for (size_t i = 0; src && src[i];) {
    char32_t cp = static_cast<char32_t>(src[i]);
    size_t used = 1;
    if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(src[i + 1]) - 0xDC00);
      used = 2;
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    char buf[4];
    size_t n;
    if (cp < 0x80) {
      buf[0] = static_cast<char>(cp), n = 1;
    } else if (cp < 0x800) {
      buf[0] = static_cast<char>(0xC0 | (cp >> 6)), buf[1] = static_cast<char>(0x80 | (cp & 0x3F)), n = 2;
    } else if (cp < 0x10000) {
      buf[0] = static_cast<char>(0xE0 | (cp >> 12)), buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      buf[2] = static_cast<char>(0x80 | (cp & 0x3F)), n = 3;
    } else {
      buf[0] = static_cast<char>(0xF0 | (cp >> 18)), buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), buf[3] = static_cast<char>(0x80 | (cp & 0x3F)), n = 4;
    }
    if (out + n > capacity - 1) break;
    for (size_t k = 0; k < n; ++k) dst[out++] = buf[k];
    i += used;
  }
  dst[out] = 0;
  return out;
}

std::string WideToUtf8(const wchar_t* src) {
  size_t len = 0;
  while (src && src[len]) ++len;
  std::string out(len * 4 + 1, '\0');
  out.resize(WideToUtf8(src, out.data(), out.size()));
  return out;
}

bool IsValidUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const size_t used = DecodeUtf8(bytes, text.size(), i, cp);
    // A decoded U+FFFD is only legitimate when it was written out as its three bytes.
    if (cp == 0xFFFD && !(used == 3 && bytes[i] == 0xEF && bytes[i + 1] == 0xBF && bytes[i + 2] == 0xBD)) return false;
    i += used;
  }
  return true;
}

void CopyBounded(wchar_t* dst, size_t capacity, const std::wstring& src) {
  if (!dst || capacity == 0) return;
  const size_t n = std::min(src.size(), capacity - 1);
  src.copy(dst, n);
  dst[n] = 0;
}

namespace {

std::wstring FallbackUrl(const wchar_t* package) {
  wchar_t host[kAddressChars];
  Utf8ToWide(ServiceHosts::Get().DownloadHost(), host, kAddressChars);
  return L"https://" + std::wstring(host) + L"/down/down?path=" + package;
}

}  // namespace

std::wstring FallbackOnlineUrl() { return FallbackUrl(L"VEXLA_Online.exe"); }

std::wstring FallbackOfflineUrl() { return FallbackUrl(L"VEXLA_Offline.exe"); }

bool ParseAddressReply(const std::string& reply, wchar_t* onlineUrl, wchar_t* offlineUrl) {
  try {
    Json::Reader reader;
    Json::Value root;
    if (!reader.parse(reply.data(), reply.data() + reply.size(), root, true)) return false;
    // A null or absent state converts to 0; a text, array or object throws.
    if (root["state"].asInt() != 0) return false;

    Json::Value again;
    if (!reader.parse(reply, again, true)) return false;
    const Json::Value& data = again["data"];
    if (data.isNull()) return false;
    const std::string text = data.isString() ? data.asString() : Json::FastWriter().write(data);
    if (text.empty()) return false;
    Json::Value addresses;
    if (!reader.parse(text, addresses, true)) return false;
    const Json::Value& online = addresses["onlineUrl"];
    const Json::Value& offline = addresses["offlineUrl"];
    if (!online.isString() || !offline.isString()) return false;
    Utf8ToWide(online.asString(), onlineUrl, kAddressChars);
    Utf8ToWide(offline.asString(), offlineUrl, kAddressChars);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

#pragma GCC diagnostic pop

bool QueryDownloadAddresses(wchar_t* onlineUrl, wchar_t* offlineUrl) {
  char softType[kPathChars];
  WideToUtf8(InstallJob::GetSoftType(), softType, sizeof softType);
  const std::string url =
      "https://" + ServiceHosts::Get().AddressHost() + "/mervox/getDownUrl?softType=" + softType;
  std::string reply;
  const CURLcode result = FetchReply(url, ServiceHosts::Limits(), reply);

  if (result == CURLE_OK && ParseAddressReply(reply, onlineUrl, offlineUrl)) return true;
  CopyBounded(onlineUrl, kAddressChars, FallbackOnlineUrl());
  CopyBounded(offlineUrl, kAddressChars, FallbackOfflineUrl());
  return false;
}
