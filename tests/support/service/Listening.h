#pragma once
// An httplib server of a test or a bench: listening on a thread of its own, serving encoded bodies.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace testsupport {

// Runs the accept loop of `server` (bound already) on a new thread and returns that thread once the
// loop runs: stop() reaches only a loop that has begun, so a server stopped before it began (a case
// that sent nothing, on a busy machine) would never end and its join would hang.
inline std::thread listenInBackground(httplib::Server& server) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([&server, ended] {
        server.listen_after_bind();
        *ended = true;
    });
    while (!server.is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return thread;
}

// Serves `body` (which lives as long as the server) at `path` as it stands, saying it comes in
// `coding` ("gzip", "zstd"), of a type the server does not compress once more, on a connection
// closed after it.
inline void serveEncoded(httplib::Server& server, const char* path, const std::string& body,
                         const char* coding) {
    server.Get(path, [&body, coding](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", coding);
        res.set_header("Connection", "close");
        res.set_content(body, "application/octet-stream");
    });
}

} // namespace testsupport
