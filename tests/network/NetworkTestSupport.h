#pragma once
// Each test: a fresh data folder and user defaults, a manual clock, the network state "Wi-Fi",
// the service host pointed at a fixture server whose CA is trusted, and captured console lines.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BaseRequest.h"
#include "FixtureServer.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "net/TransferEngine.h"
#include "tls/TestCertificates.h"

// What a wrapper handed to its blocks.
struct Outcome {
    int calls{0};
    bool succeeded{false};
    base::Value payload;
    int64_t code{0};
    std::string message;

    BaseRequest::SuccessBlock success() {
        return [this](const base::Value& p) {
            ++calls;
            succeeded = true;
            payload = p;
        };
    }
    BaseRequest::FailureBlock failure() {
        return [this](int64_t c, const std::string& m) {
            ++calls;
            code = c;
            message = m;
        };
    }
};

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/network-test-XXXXXX";
        dataDir_ = mkdtemp(pattern);
        base::Paths::setDataDir(dataDir_);
        base::UserDefaults::standard().reload(dataDir_);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
        server_ = std::make_unique<FixtureServer>();
        base::Settings::shared().setOverride("caFile", testsupport::TestCertificates::shared().caFile());
        base::Settings::shared().setOverride("serviceHost", server_->host());
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        base::Log::setSink([this](const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // A case that failed with a request still in flight leaves nothing for the next case of the
        // same process: its completion would write into the finished case's variables.
        net::detail::TransferEngine::shared().abandonAll();
        base::Log::setSink(nullptr);
        server_.reset();
        base::RunLoop::main().reset();
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Runs the main loop until `outcome` got its call (real I/O; 10 s at most).
    bool waitFor(const Outcome& outcome) {
        return base::RunLoop::main().runUntil([&] { return outcome.calls > 0; }, 10.0);
    }
    // `seconds` only bounds a hang: a case whose work is large (hundreds of thousands of records
    // under the sanitizers on a loaded machine) gives itself more.
    bool waitUntil(const std::function<bool()>& predicate, double seconds = 10.0) {
        return base::RunLoop::main().runUntil(predicate, seconds);
    }
    void reply(int status, const std::string& body, const std::string& contentType = "application/json") {
        server_->setReply({status, body, contentType, ""});
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<FixtureServer> server_;
    std::vector<std::string> log_;
};
