#pragma once
// An httplib server of a test or a bench, listening on a thread of its own.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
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

} // namespace testsupport
