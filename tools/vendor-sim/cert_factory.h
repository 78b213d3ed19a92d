// Throw-away certificates for the local services: one CA, server certificates signed by it, and a
// self-signed one that no client trusts. Everything lives in memory; only the CA is written out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>
#include <openssl/x509.h>

struct X509Deleter {
  void operator()(X509* p) const { X509_free(p); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

struct CertAndKey {
  X509Ptr cert;
  PkeyPtr key;
};

class CertFactory {
 public:
  // Creates the CA. Check Valid() before use.
  CertFactory();

  bool Valid() const { return m_ca.cert && m_ca.key; }

  // A server certificate signed by the CA. altNames are "IP:127.0.0.1" / "DNS:localhost" items.
  CertAndKey IssueServer(const std::string& commonName, const std::vector<std::string>& altNames) const;

  // A self-signed certificate for the given names: valid names, untrusted issuer.
  static CertAndKey SelfSigned(const std::string& commonName, const std::vector<std::string>& altNames);

  // PEM text of the CA certificate.
  std::string CaPem() const;

 private:
  CertAndKey m_ca;
};
