#pragma once
// A local HTTPS server (cpp-httplib) on 127.0.0.1 with the test certificate, a fresh data folder,
// and the "caFile" setting pointing at the test CA. Routes are added in the test's setUp before
// start(); the server runs on its own thread until the fixture ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <httplib.h>

#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/TransferEngine.h"
#include "service/Listening.h"
#include "tls/TestCertificates.h"

namespace nettest {

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& certs = testsupport::TestCertificates::shared();
        server_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        // Each answer closes its connection, so no idle kept-alive connection holds a server thread
        // (or the server's stop) while the client pools it.
        server_->set_post_routing_handler(
            [](const httplib::Request&, httplib::Response& res) { res.set_header("Connection", "close"); });
        server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
        // An answer written in pieces goes out at once, not after the client's delayed acknowledgement.
        server_->set_tcp_nodelay(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "brevanto-net-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        base::Paths::setDataDir(dataDir_);
        base::Settings::shared().setOverride("caFile", certs.caFile());
        // A bound on a hang, generous for a busy machine: cases about time-outs set their own.
        base::Settings::shared().setOverride("requestTimeout", 60);
    }

    void TearDown() override {
        // A case that failed with a request still in flight leaves nothing for the next case of the
        // same process: its completion would write into the finished case's variables.
        net::detail::TransferEngine::shared().abandonAll();
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    httplib::SSLServer& server() { return *server_; }

    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = testsupport::listenInBackground(*server_);
    }

    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Runs the main loop until `done` holds (real I/O: up to `seconds`, a bound on a hang).
    static bool waitFor(const std::function<bool()>& done, double seconds = 60) {
        return base::RunLoop::main().runUntil(done, seconds);
    }

    std::filesystem::path dataDir_;
    int port_{0};

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
};

} // namespace nettest
