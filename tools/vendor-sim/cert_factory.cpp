/*
 * Builds P-256 certificates in memory with OpenSSL: the constructor makes a self-issued CA whose
 * key signs server certificates, and a static path makes self-signed ones. Each certificate goes
 * through NewCert, then AddExt for its extensions, then Sign. Certificate and key move into the
 * result only after every step succeeds, so any failure yields an empty CertAndKey. Serial numbers
 * come from one process-wide counter.
 */
#include "cert_factory.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace {

PkeyPtr NewKey() { return PkeyPtr(EVP_EC_gen("P-256")); }

// The context names the issuer so that extensions such as the authority key identifier can be
// derived from it. X509_add_ext stores a copy, so the local extension is freed either way.
bool AddExt(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) return false;
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// Fills the common fields; the issuer name and signature are set by the caller.
X509Ptr NewCert(EVP_PKEY* key, const std::string& commonName, long serial) {
  X509Ptr cert(X509_new());
  if (!cert) return nullptr;
  // Version value 2 means X.509 v3, which extensions need. Validity runs from one hour back to
  // seven days (604800 seconds) ahead.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("vendor-sim"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
  return cert;
}

// True when both integers of the certificate's ECDSA signature fill their 32 bytes.
bool FullLengthSignature(const X509* cert) {
  const ASN1_BIT_STRING* signature = nullptr;
  X509_get0_signature(&signature, nullptr, cert);
  if (signature == nullptr) return false;
  const unsigned char* der = signature->data;
  // d2i advances the pointer it is given, so a copy is passed. BN_num_bytes drops leading zero
  // bytes, so an r with a zero top byte counts 31.
  ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &der, signature->length);
  if (sig == nullptr) return false;
  const bool full = BN_num_bytes(ECDSA_SIG_get0_r(sig)) == 32 && BN_num_bytes(ECDSA_SIG_get0_s(sig)) == 32;
  ECDSA_SIG_free(sig);
  return full;
}

// Signs with SHA-256. Wine's certificate verification rejects an ECDSA signature whose r or s
// is shorter than the curve's 32 bytes (a leading zero byte, about one signature in 128), so
// the simulator signs again until both are full length: every certificate it makes verifies
// under Wine as it does with OpenSSL.
bool Sign(X509* cert, EVP_PKEY* key) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    if (X509_sign(cert, key, EVP_sha256()) == 0) return false;
    if (FullLengthSignature(cert)) return true;
  }
  return true;  // chance below 2^-300; the certificate is still valid elsewhere
}

std::string JoinAltNames(const std::vector<std::string>& altNames) {
  std::string out;
  for (const auto& n : altNames) {
    if (!out.empty()) out += ",";
    out += n;
  }
  return out;
}

// Starts at 1000 and is incremented before use, so the first certificate gets serial 1001.
long NextSerial() {
  static long serial = 1000;
  return ++serial;
}

}  // namespace

CertFactory::CertFactory() {
  PkeyPtr key = NewKey();
  // Any early return leaves m_ca empty, which Valid() reports as false.
  if (!key) return;
  X509Ptr cert = NewCert(key.get(), "vendor-sim throw-away CA", NextSerial());
  if (!cert) return;
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  // The CA's subject key identifier is what the server certificates' authority key identifier is
  // later derived from.
  if (!AddExt(cert.get(), cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExt(cert.get(), cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !AddExt(cert.get(), cert.get(), NID_subject_key_identifier, "hash") ||
      !Sign(cert.get(), key.get())) {
    return;
  }
  m_ca.cert = std::move(cert);
  m_ca.key = std::move(key);
}

CertAndKey CertFactory::IssueServer(const std::string& commonName,
                                    const std::vector<std::string>& altNames) const {
  CertAndKey out;
  if (!Valid()) return out;
  PkeyPtr key = NewKey();
  if (!key) return out;
  X509Ptr cert = NewCert(key.get(), commonName, NextSerial());
  if (!cert) return out;
  // The issuer name is the CA's subject, and m_ca.cert is also the issuer given to AddExt, so the
  // chain links by both name and key identifier.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(m_ca.cert.get()));
  if (!AddExt(cert.get(), m_ca.cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
      !AddExt(cert.get(), m_ca.cert.get(), NID_key_usage, "critical,digitalSignature") ||
      !AddExt(cert.get(), m_ca.cert.get(), NID_ext_key_usage, "serverAuth") ||
      !AddExt(cert.get(), m_ca.cert.get(), NID_authority_key_identifier, "keyid") ||
      !AddExt(cert.get(), m_ca.cert.get(), NID_subject_alt_name, JoinAltNames(altNames)) ||
      !Sign(cert.get(), m_ca.key.get())) {
    return out;
  }
  out.cert = std::move(cert);
  out.key = std::move(key);
  return out;
}

CertAndKey CertFactory::SelfSigned(const std::string& commonName,
                                   const std::vector<std::string>& altNames) {
  CertAndKey out;
  PkeyPtr key = NewKey();
  if (!key) return out;
  X509Ptr cert = NewCert(key.get(), commonName, NextSerial());
  if (!cert) return out;
  // Issuer equals subject and only the alternative names are added, with no CA extensions; no
  // factory state is used.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(cert.get()));
  if (!AddExt(cert.get(), cert.get(), NID_subject_alt_name, JoinAltNames(altNames)) ||
      !Sign(cert.get(), key.get())) {
    return out;
  }
  out.cert = std::move(cert);
  out.key = std::move(key);
  return out;
}

std::string CertFactory::CaPem() const {
  std::string pem;
  if (!m_ca.cert) return pem;
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return pem;
  if (PEM_write_bio_X509(bio, m_ca.cert.get()) == 1) {
    char* data = nullptr;
    // The BIO owns the memory that data points into, so it is copied into the string before
    // BIO_free.
    const long len = BIO_get_mem_data(bio, &data);
    if (len > 0) pem.assign(data, static_cast<size_t>(len));
  }
  BIO_free(bio);
  return pem;
}
