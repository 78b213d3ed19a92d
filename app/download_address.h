// The download-address query and the helpers the other network steps share: the request set-up,
// the reply collector and the bounded UTF-8 <-> wide conversions.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "app/service_hosts.h"

// Capacities of the installer's fixed wide buffers, in characters.
constexpr size_t kPathChars = 260;
constexpr size_t kAddressChars = 520;
constexpr size_t kCommandChars = 2048;

// Replies collected by AppendToBuffer are limited to this many bytes.
constexpr size_t kReplyLimit = 1024 * 1024;

// Transfer write callback: appends size * count bytes to the std::string at userdata and returns
// that product, or 0 (which aborts the transfer) when the reply would pass kReplyLimit.
size_t AppendToBuffer(char* data, size_t size, size_t count, void* userdata);

// What the address query, the IP lookup and the report share: the method and URL, redirects
// followed, https as the default scheme, no signals, the request time limits and the trusted
// authorities.
void SetRequestOptions(CURL* handle, const char* method, const std::string& url, const NetworkLimits& limits);

// A GET with an empty form body whose reply AppendToBuffer collects into reply; the transfer's
// result, CURLE_FAILED_INIT when there was no handle.
CURLcode FetchReply(const std::string& url, const NetworkLimits& limits, std::string& reply);

// UTF-8 to wide text in a buffer of capacity characters (one is kept for the terminator). A text
// that does not fit is cut without splitting a character; a null source gives an empty string.
// Returns the number of characters written.
size_t Utf8ToWide(const char* src, wchar_t* dst, size_t capacity);
size_t Utf8ToWide(const std::string& src, wchar_t* dst, size_t capacity);
// The converse, in bytes.
size_t WideToUtf8(const wchar_t* src, char* dst, size_t capacity);
std::string WideToUtf8(const wchar_t* src);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const std::string& text);

// Copies at most capacity - 1 characters and terminates: the silent truncation of fixed buffers.
void CopyBounded(wchar_t* dst, size_t capacity, const std::wstring& src);

// Reads the two package addresses from an address-service reply. Writes both (each cut to its
// 520-character buffer) and returns true only when the reply is usable; otherwise leaves both.
bool ParseAddressReply(const std::string& reply, wchar_t* onlineUrl, wchar_t* offlineUrl);

// The fixed fallback addresses on the download host.
std::wstring FallbackOnlineUrl();
std::wstring FallbackOfflineUrl();

// Asks the address service for both addresses; fills both buffers (520 characters each) with its
// answer or with the fallbacks. Returns true when the service's addresses were used.
bool QueryDownloadAddresses(wchar_t* onlineUrl, wchar_t* offlineUrl);
