// Network status from the routing table, notices on the main thread, the test setter.
#include <gtest/gtest.h>

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/Reachability.h"

using net::Reachability;

namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    // Resetting the test status and the overrides here keeps a status or host set by one case from
    // reaching the next case of the same process.
    void TearDown() override {
        Reachability::setTestStatus(std::nullopt);
        base::Settings::shared().clearOverrides();
    }
};

TEST_F(ReachabilityTest, WatchedHostComesFromTheSettings) {
    auto& settings = base::Settings::shared();
    settings.setOverride("reachabilityHost", "");
    settings.setOverride("serviceHost", "https://127.0.0.1:8443");
    EXPECT_EQ(Reachability::defaultHost(), "127.0.0.1");
    settings.setOverride("serviceHost", "https://api.example.com/base");
    EXPECT_EQ(Reachability::defaultHost(), "api.example.com");
    settings.setOverride("reachabilityHost", "www.example.org");
    EXPECT_EQ(Reachability::defaultHost(), "www.example.org");
    EXPECT_EQ(Reachability::withHostName(""), nullptr);
}

TEST_F(ReachabilityTest, LoopbackServiceCountsAsReachableAfterTheFirstNotice) {
    auto monitor = Reachability::withHostName("127.0.0.1");
    ASSERT_TRUE(monitor);
    std::vector<int64_t> notices;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        Reachability::changedNotification,
        [&](const base::Notification& n) {
            notices.push_back(static_cast<const Reachability*>(n.object)->currentStatus());
        },
        monitor.get());
    ASSERT_TRUE(monitor->startNotifier());
    // The first status arrives only later, as a notice posted to the main loop.
    EXPECT_TRUE(notices.empty()); // never during the start itself
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !notices.empty(); }, 10));
    EXPECT_EQ(notices.front(), Reachability::ReachableViaWiFi);
    EXPECT_EQ(Reachability::assess("localhost"), Reachability::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, TestSetterReportsEachStatusToStartedMonitors) {
    auto monitor = Reachability::withHostName("127.0.0.1");
    monitor->startNotifier();
    // Waiting for the first real, nonzero status keeps that notice out of the four counted below.
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return monitor->currentStatus() != 0; }, 10));
    int notices = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        Reachability::changedNotification, [&](const base::Notification&) { ++notices; }, monitor.get());
    // The notices are counted without running the loop, so each setter call must deliver its
    // notice itself. The repeated 0 still counts, which gives four notices.
    for (int64_t status : {0, 2, 1, 0}) {
        Reachability::setTestStatus(status);
        EXPECT_EQ(monitor->currentStatus(), status);
    }
    EXPECT_EQ(notices, 4);
    // Clearing the test status returns the monitor to its real reading of the loopback host.
    Reachability::setTestStatus(std::nullopt);
    EXPECT_EQ(monitor->currentStatus(), Reachability::ReachableViaWiFi);
    monitor->stopNotifier();
}

} // namespace
