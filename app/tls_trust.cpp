#include "app/tls_trust.h"

#include <fstream>
#include <iterator>

#include "app/curl_library.h"
#include "app/service_hosts.h"

namespace {

bool ReadFile(const char* path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

std::string BuildBundle() {
  const std::string& extraFile = ServiceHosts::Get().CaFile();
  if (extraFile.empty()) return {};
  std::string bundle;
  CurlLibrary::Prepare();
  if (CURL* probe = curl_easy_init()) {
    char* defaultPath = nullptr;
    char* defaultDir = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAPATH, &defaultDir);
    // NOTE: the blob replaces the default bundle file but not the default hashed directory. With
    // such a directory the system's authorities stay trusted through it (looked up only when
    // needed, which spares parsing the whole bundle for every connection); without one the
    // bundle file is copied in first.
    if (!defaultDir && curl_easy_getinfo(probe, CURLINFO_CAINFO, &defaultPath) == CURLE_OK && defaultPath) {
      ReadFile(defaultPath, bundle);
    }
    curl_easy_cleanup(probe);
  }
  std::string extra;
  if (ReadFile(extraFile.c_str(), extra)) {
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    bundle += extra;
  }
  return bundle;
}

}  // namespace

const std::string& TlsTrust::Bundle() {
  // NOTE: never freed: the library reads the blob in place, also in a request still running
  // while the process ends.
  static const std::string* const bundle = new std::string(BuildBundle());
  return *bundle;
}

void TlsTrust::Apply(CURL* handle) {
  const std::string& bundle = Bundle();
  if (bundle.empty()) return;
  curl_blob blob{};
  blob.data = const_cast<char*>(bundle.data());
  blob.len = bundle.size();
  blob.flags = CURL_BLOB_NOCOPY;  // the bundle is never freed
  curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &blob);
}
