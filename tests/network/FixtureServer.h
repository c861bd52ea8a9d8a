#pragma once
// A small HTTPS server on 127.0.0.1 (a free port) with the test certificate, answering every
// request with a reply the test sets, and remembering what it received. Trusting its CA and
// pointing the service host at it is done through the settings, as the app would be configured.
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

struct ReceivedRequest {
    std::string method;
    std::string target; // as sent, escapes included
    std::string path;   // decoded
    std::string body;
    httplib::Headers headers;
    httplib::MultipartFormDataMap files;

    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string{} : it->second;
    }
};

struct Reply {
    int status{200};
    std::string body;
    std::string contentType{"application/json"};
    std::string contentDisposition;
};

class FixtureServer {
public:
    FixtureServer();
    ~FixtureServer();

    // Every following request gets `reply`.
    void setReply(Reply reply);
    // Or a reply made per request.
    void setHandler(std::function<Reply(const ReceivedRequest&)> handler);

    std::vector<ReceivedRequest> received() const;
    size_t receivedCount() const;
    // "https://127.0.0.1:<port>"
    std::string host() const;

private:
    httplib::SSLServer server_;
    std::thread thread_;
    int port_{0};
    mutable std::mutex mutex_;
    std::vector<ReceivedRequest> received_;
    std::function<Reply(const ReceivedRequest&)> handler_;
};
