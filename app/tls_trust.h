// The certificate authorities every TLS request trusts: the transfer library's default bundle
// plus, when VEXLA_CA_FILE names one, an extra PEM file (the local services' throw-away CA).
// Verification itself always stays on.
#pragma once

#include <curl/curl.h>

#include <string>

class TlsTrust {
 public:
  // Sets the trusted authorities on a handle; leaves the library's defaults when there is no
  // extra file.
  static void Apply(CURL* handle);

  // The PEM text handed to the library: the extra file, preceded by the default bundle when the
  // library has no default certificate directory; empty without an extra file. Built once.
  static const std::string& Bundle();
};
