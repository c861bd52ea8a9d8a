#pragma once
// A plain HTTPS client for the service tests (cpp-httplib, verifying the test CA): posts forms,
// keeps the "JSESSIONID" cookie and the token of a login, and reads the JSON envelope.
#include <map>
#include <memory>
#include <string>

#include "base/Value.h"

namespace httplib {
class SSLClient;
}

namespace servicetest {

struct Answer {
    int status = 0; // 0: no response
    std::string contentType;
    std::string body;
    base::Value json; // null when the body is not JSON
    std::string code() const { return base::text(json, "code"); }
    std::string message() const { return base::text(json, "message"); }
    const base::Value& result() const { return base::entry(json, "result"); }
};

// A few bytes that begin as a JPEG file does: what the uploads send.
inline const std::string kJpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-demo-bytes";

class HttpsClient {
public:
    explicit HttpsClient(int port);
    ~HttpsClient();

    Answer post(const std::string& path, const std::map<std::string, std::string>& form = {});
    Answer upload(const std::string& path, const std::string& part, const std::string& bytes);
    Answer get(const std::string& path);
    // Logs in (password enciphered as the client does) and keeps the session.
    bool login(const std::string& phone, const std::string& password);
    void setReadTimeout(double seconds);

    std::string cookie;
    std::string token;

private:
    Answer finish(bool ok, int status, const std::string& type, const std::string& body);
    std::unique_ptr<httplib::SSLClient> client_;
};

} // namespace servicetest
