#pragma once
// A throw-away certificate authority and a server certificate it signed, for 127.0.0.1 and
// localhost, made in-process with OpenSSL on first use and written as PEM files into a fresh
// temporary folder (removed at exit). Tests trust the CA through the "caFile" setting and serve
// HTTPS with the certificate and key, so TLS verification stays on.
#include <string>

namespace testsupport {

class TestCertificates {
public:
    static TestCertificates& shared();

    const std::string& caFile() const { return caFile_; }
    const std::string& certFile() const { return certFile_; }
    const std::string& keyFile() const { return keyFile_; }
    // Another authority, which signed nothing the tests serve: trusting only it, a client must
    // refuse every test server.
    const std::string& strangerCaFile() const { return strangerCaFile_; }
    // Certificates the trusted CA signed for the same key (keyFile()) that a client must refuse
    // all the same: one that expired yesterday, one for another host name (service.example.com).
    const std::string& expiredCertFile() const { return expiredCertFile_; }
    const std::string& otherHostCertFile() const { return otherHostCertFile_; }
    // The folder holding the files.
    const std::string& folder() const { return folder_; }

    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

private:
    TestCertificates();
    std::string folder_;
    std::string caFile_;
    std::string certFile_;
    std::string keyFile_;
    std::string strangerCaFile_;
    std::string expiredCertFile_;
    std::string otherHostCertFile_;
};

} // namespace testsupport
