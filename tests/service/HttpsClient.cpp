#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "HttpsClient.h"

#include <httplib.h>

#include "service/TestService.h"

namespace servicetest {

HttpsClient::HttpsClient(int port) : client_(std::make_unique<httplib::SSLClient>("127.0.0.1", port)) {
    client_->set_ca_cert_path(testsupport::TestService::caFile().c_str());
    client_->enable_server_certificate_verification(true);
    // A connection time-out of 5 s and a read time-out of 10 s hold until setReadTimeout replaces
    // the read one.
    client_->set_connection_timeout(5);
    client_->set_read_timeout(10);
}

HttpsClient::~HttpsClient() = default;

void HttpsClient::setReadTimeout(double seconds) {
    // Splits fractional seconds into whole seconds and microseconds: 2.5 becomes 2 s and 500000
    // µs.
    client_->set_read_timeout(static_cast<time_t>(seconds),
                              static_cast<time_t>((seconds - static_cast<long>(seconds)) * 1e6));
}

Answer HttpsClient::finish(bool ok, int status, const std::string& type, const std::string& body) {
    Answer a;
    if (!ok) return a;
    a.status = status;
    a.contentType = type;
    a.body = body;
    if (!base::parseJson(body, a.json, false)) a.json = nullptr;
    return a;
}

namespace {
httplib::Headers sessionHeaders(const std::string& cookie, const std::string& token) {
    httplib::Headers h;
    // An empty cookie or token is left out instead of being sent empty, while Request-From goes on
    // every request.
    if (!cookie.empty()) h.emplace("Cookie", "JSESSIONID=" + cookie);
    if (!token.empty()) h.emplace("token", token);
    h.emplace("Request-From", "iOSApp");
    return h;
}
} // namespace

Answer HttpsClient::post(const std::string& path, const std::map<std::string, std::string>& form) {
    httplib::Params params;
    for (const auto& [k, v] : form)
        params.emplace(k, v);
    auto res = client_->Post(path.c_str(), sessionHeaders(cookie, token), params);
    if (!res) return finish(false, 0, "", "");
    return finish(true, res->status, res->get_header_value("Content-Type"), res->body);
}

Answer HttpsClient::upload(const std::string& path, const std::string& part, const std::string& bytes) {
    httplib::MultipartFormDataItems items{{part, bytes, "file.jpeg", "image/jpeg"}};
    // Uploads carry the cookie but no token header, and name the file file.jpeg with type
    // image/jpeg whatever the bytes are.
    auto res = client_->Post(path.c_str(), sessionHeaders(cookie, ""), items);
    if (!res) return finish(false, 0, "", "");
    return finish(true, res->status, res->get_header_value("Content-Type"), res->body);
}

Answer HttpsClient::get(const std::string& path) {
    auto res = client_->Get(path.c_str(), sessionHeaders(cookie, token));
    if (!res) return finish(false, 0, "", "");
    return finish(true, res->status, res->get_header_value("Content-Type"), res->body);
}

bool HttpsClient::login(const std::string& phone, const std::string& password) {
    Answer a = post("/appUserCorrelation/login.app",
                    {{"userAccount", phone}, {"userPassword", testsupport::TestService::des(password)}});
    // Any code other than "0" returns false before the stored cookie and token are touched.
    if (a.code() != "0") return false;
    cookie = base::text(a.result(), "JSESSIONID");
    token = base::text(a.result(), "token");
    // Both fields are overwritten once the code is "0", even when one of them comes back empty and
    // this returns false.
    return !cookie.empty() && !token.empty();
}

} // namespace servicetest
