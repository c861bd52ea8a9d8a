#include "TestCertificates.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testsupport {
namespace {

// One deleter type serves all three smart pointers, and overload resolution picks the free
// function from the pointer type.
struct Deleter {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(FILE* f) const { std::fclose(f); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter>;
using CertPtr = std::unique_ptr<X509, Deleter>;
using FilePtr = std::unique_ptr<FILE, Deleter>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

KeyPtr makeKey() {
    KeyPtr key{EVP_EC_gen("P-256")};
    check(key != nullptr, "key generation failed");
    return key;
}

// With no config database, the value string alone (for example "critical,CA:TRUE") defines the
// extension. Putting issuer and subject into ctx lets "hash" and "keyid" be computed from their
// keys. X509_add_ext stores a copy, so the local extension is freed afterwards.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A server certificate's names and validity (seconds from now).
struct ServerNames {
    const char* altNames = "IP:127.0.0.1,DNS:localhost";
    long notBefore = -3600;
    // By default a certificate is valid from an hour before now until 30 days after (60*60*24*30 =
    // 2,592,000 seconds), so one made this second already counts as valid.
    long notAfter = 60L * 60 * 24 * 30;
};

CertPtr makeCert(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                 bool isCa, const ServerNames& names = {}) {
    CertPtr cert{X509_new()};
    check(cert != nullptr, "X509_new failed");
    // The value 2 means X.509 version 3, the version that carries extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), names.notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), names.notAfter);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Brevanto Tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    // A null issuer makes the certificate self-signed. Its own subject becomes the issuer name,
    // and since the caller passes its own key as issuerKey, it signs itself.
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (isCa) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, names.altNames);
        // "keyid" takes the identifier from the signer's subject key identifier, which only the CA
        // branch above adds.
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    check(X509_sign(cert.get(), issuerKey, EVP_sha256()) > 0, "signing failed");
    return cert;
}

void writeCert(const std::string& path, X509* cert) {
    FilePtr f{std::fopen(path.c_str(), "w")};
    check(f != nullptr && PEM_write_X509(f.get(), cert) == 1, "cannot write certificate");
}

void writeKey(const std::string& path, EVP_PKEY* key) {
    FilePtr f{std::fopen(path.c_str(), "w")};
    check(f != nullptr && PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "cannot write key");
}

} // namespace

TestCertificates& TestCertificates::shared() {
    static TestCertificates certificates;
    return certificates;
}

TestCertificates::TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevanto-tls-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX in place, so afterwards pattern holds the created
    // folder's path.
    check(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    folder_ = pattern;
    caFile_ = folder_ + "/ca.pem";
    certFile_ = folder_ + "/server.pem";
    keyFile_ = folder_ + "/server.key";
    strangerCaFile_ = folder_ + "/stranger-ca.pem";
    expiredCertFile_ = folder_ + "/expired.pem";
    otherHostCertFile_ = folder_ + "/other-host.pem";

    KeyPtr caKey = makeKey();
    CertPtr ca = makeCert(caKey.get(), "Brevanto Test CA", 1, nullptr, caKey.get(), true);
    KeyPtr serverKey = makeKey();
    CertPtr server = makeCert(serverKey.get(), "127.0.0.1", 2, ca.get(), caKey.get(), false);

    writeCert(caFile_, ca.get());
    writeCert(certFile_, server.get());
    writeKey(keyFile_, serverKey.get());

    // Signed by the trusted CA with the server's key, but expired yesterday, or for another host.
    ServerNames expired;
    // Valid from 30 days ago until one day ago, so it is already expired when tests run.
    expired.notBefore = -60L * 60 * 24 * 30;
    expired.notAfter = -60L * 60 * 24;
    writeCert(expiredCertFile_,
              makeCert(serverKey.get(), "127.0.0.1", 4, ca.get(), caKey.get(), false, expired).get());
    ServerNames elsewhere;
    elsewhere.altNames = "DNS:service.example.com";
    writeCert(
        otherHostCertFile_,
        makeCert(serverKey.get(), "service.example.com", 5, ca.get(), caKey.get(), false, elsewhere).get());

    KeyPtr strangerKey = makeKey();
    CertPtr stranger =
        makeCert(strangerKey.get(), "Brevanto Stranger CA", 3, nullptr, strangerKey.get(), true);
    writeCert(strangerCaFile_, stranger.get());
}

TestCertificates::~TestCertificates() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

} // namespace testsupport
