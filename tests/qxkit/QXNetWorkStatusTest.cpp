/*
 * Checks the shared QXNetWorkStatus. It has one instance and one reachability monitor, starts at
 * 3, then copies each status the monitor reports and ignores change notices posted by other
 * monitors.
 */
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "QXStatus/QXNetWorkStatus.h"

namespace {

class QXNetWorkStatusTest : public KitTest {
protected:
    void TearDown() override {
        // Clears the injected status so the next test's monitor reports normally.
        net::Reachability::setTestStatus(std::nullopt);
        KitTest::TearDown();
    }
};

TEST_F(QXNetWorkStatusTest, NotYetKnownUntilTheFirstNoticeThenFollowsTheMonitor) {
    auto& status = QXNetWorkStatus::sharedNetWorkStatus();
    EXPECT_EQ(status.netWorkStatus, 3);
    ASSERT_TRUE(status.hostReachability);

    net::Reachability::setTestStatus(0);
    EXPECT_EQ(status.netWorkStatus, 0);
    net::Reachability::setTestStatus(1);
    EXPECT_EQ(status.netWorkStatus, 1);
    net::Reachability::setTestStatus(2); // Wi-Fi to mobile data directly
    EXPECT_EQ(status.netWorkStatus, 2);
}

TEST_F(QXNetWorkStatusTest, OneInstanceAndOneMonitor) {
    auto& a = QXNetWorkStatus::sharedNetWorkStatus();
    auto monitor = a.hostReachability;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(&QXNetWorkStatus::sharedNetWorkStatus(), &a);
        EXPECT_EQ(QXNetWorkStatus::sharedNetWorkStatus().hostReachability, monitor);
    }
}

TEST_F(QXNetWorkStatusTest, NoticesOfAnotherMonitorAreNotRead) {
    auto& status = QXNetWorkStatus::sharedNetWorkStatus();
    status.netWorkStatus = 1;
    auto other = net::Reachability::withHostName("192.0.2.1");
    // The notice carries another monitor as its object, so the shared status keeps the 1 set just
    // before it.
    base::NotificationCenter::defaultCenter().post(net::Reachability::changedNotification, other.get());
    EXPECT_EQ(status.netWorkStatus, 1);
}

} // namespace
