/*
 * Finds where the online and offline packages are. QueryDownloadAddresses sends a GET with the
 * product's soft type to the address host and hands a successful reply to ParseAddressReply. When
 * the transfer fails or the reply is unusable, it clears the hash and writes the fallback
 * addresses, so both buffers are always filled. ParseAddressReply writes the buffers only after
 * every check on the reply has passed.
 */
#include "app/download_address.h"

#include "app/http_request.h"
#include "app/install_log.h"
#include "app/product.h"
#include "app/service_hosts.h"
#include "app/text_conversion.h"

// The JSON reader and writer named here are the classic jsoncpp ones; the library marks them
// deprecated in favour of its builders.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <json/json.h>

namespace {

std::wstring FallbackUrl(const wchar_t* package) {
  wchar_t host[kAddressChars];
  Utf8ToWide(ServiceHosts::Get().DownloadHost(), host, kAddressChars);
  return L"https://" + std::wstring(host) + L"/down/down?path=" + package;
}

}  // namespace

std::wstring FallbackOnlineUrl() { return FallbackUrl(kPackageFileName); }

std::wstring FallbackOfflineUrl() { return FallbackUrl(kOfflinePackageFileName); }

bool ParseAddressReply(const std::string& reply, wchar_t* onlineUrl, wchar_t* offlineUrl, PackageHash* hash) {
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
    // The addresses may come as a JSON text inside data or as an object; an object is written back
    // to text so that both take the same parse below.
    const std::string text = data.isString() ? data.asString() : Json::FastWriter().write(data);
    if (text.empty()) return false;
    Json::Value addresses;
    if (!reader.parse(text, addresses, true)) return false;
    const Json::Value& online = addresses["onlineUrl"];
    const Json::Value& offline = addresses["offlineUrl"];
    // A reply lacking either address as a string is rejected before anything is written, so the
    // buffers keep what they held.
    if (!online.isString() || !offline.isString()) return false;
    Utf8ToWide(online.asString(), onlineUrl, kAddressChars);
    Utf8ToWide(offline.asString(), offlineUrl, kAddressChars);
    if (hash) {
      // An absent or null sha256 leaves the hash absent, a text goes through FromText, and any
      // other JSON type is marked malformed.
      const Json::Value& sha256 = addresses["sha256"];
      *hash = sha256.isNull()     ? PackageHash()
              : sha256.isString() ? PackageHash::FromText(sha256.asString())
                                  : PackageHash::MalformedValue();
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

#pragma GCC diagnostic pop

bool QueryDownloadAddresses(wchar_t* onlineUrl, wchar_t* offlineUrl, const JobLimits& limits, PackageHash* hash,
                            const std::atomic<bool>* stop) {
  char softType[kPathChars];
  WideToUtf8(kSoftType, softType, sizeof softType);
  const std::string url =
      "https://" + ServiceHosts::Get().AddressHost() + "/mervox/getDownUrl?softType=" + softType;
  std::string reply;
  const CURLcode result = FetchReply(url, limits, reply, stop);

  if (result == CURLE_OK) {
    if (ParseAddressReply(reply, onlineUrl, offlineUrl, hash)) return true;
    LogLine("address reply not usable (%llu bytes)", static_cast<unsigned long long>(reply.size()));
  }
  if (hash) *hash = PackageHash();
  CopyBounded(onlineUrl, kAddressChars, FallbackOnlineUrl());
  CopyBounded(offlineUrl, kAddressChars, FallbackOfflineUrl());
  return false;
}
