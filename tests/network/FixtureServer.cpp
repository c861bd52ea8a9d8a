/*
 * Runs a local HTTPS server for tests, answering with whatever the test last set and keeping a
 * copy of every request it got. The constructor installs a default handler and registers one
 * serving lambda for GET and POST on any path. It then binds a free loopback port and starts
 * listening on a background thread. Each request is logged and the current handler copied under
 * the mutex, and the handler then runs outside the lock. The destructor stops the server before
 * joining the thread.
 */
#include "FixtureServer.h"
#include "service/Listening.h"

#include "tls/TestCertificates.h"

FixtureServer::FixtureServer()
    : server_{testsupport::TestCertificates::shared().certFile().c_str(),
              testsupport::TestCertificates::shared().keyFile().c_str()} {
    // Until setReply or setHandler is called, each request gets status 200 with a code "0" JSON
    // body and an empty result.
    handler_ = [](const ReceivedRequest&) {
        return Reply{200, R"({"code":"0","message":"","result":{}})", "application/json", ""};
    };
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        ReceivedRequest r{req.method, req.target, req.path, req.body, req.headers, req.files};
        std::function<Reply(const ReceivedRequest&)> handler;
        {
            std::lock_guard lock{mutex_};
            received_.push_back(r);
            // Copying the handler lets it run without holding the mutex, so a handler may call
            // received() or setHandler() without deadlocking; a handler swapped meanwhile leaves
            // this request's reply unchanged.
            handler = handler_;
        }
        const Reply reply = handler(r);
        res.status = reply.status;
        // An empty disposition sends no Content-Disposition header at all.
        if (!reply.contentDisposition.empty())
            res.set_header("Content-Disposition", reply.contentDisposition);
        res.set_content(reply.body, reply.contentType.c_str());
    };
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    server_.set_keep_alive_max_count(1);
    // An answer written in pieces goes out at once, not after the client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    server_.Post(".*", serve);
    server_.Get(".*", serve);
    // The port chosen here is what host() reports.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = testsupport::listenInBackground(server_);
}

FixtureServer::~FixtureServer() {
    // stop() must come first, or the listening thread never returns and join() would block.
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void FixtureServer::setReply(Reply reply) {
    // The reply is captured by value, so each request gets its own copy of the same reply.
    setHandler([reply](const ReceivedRequest&) { return reply; });
}

void FixtureServer::setHandler(std::function<Reply(const ReceivedRequest&)> handler) {
    std::lock_guard lock{mutex_};
    handler_ = std::move(handler);
}

std::vector<ReceivedRequest> FixtureServer::received() const {
    std::lock_guard lock{mutex_};
    return received_;
}

size_t FixtureServer::receivedCount() const {
    std::lock_guard lock{mutex_};
    return received_.size();
}

std::string FixtureServer::host() const {
    return "https://127.0.0.1:" + std::to_string(port_);
}
