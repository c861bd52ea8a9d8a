#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/RunLoop.h"

using base::ManualClock;
using base::RunLoop;
using base::Timer;

namespace {

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().reset();
        clock = std::make_shared<ManualClock>();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        RunLoop::main().reset();
        RunLoop::main().setClock(nullptr);
    }
    std::shared_ptr<ManualClock> clock;
};

TEST_F(RunLoopTest, DelayedCallsFireInDueOrderWithPostedTasksBetween) {
    std::vector<std::string> order;
    auto& loop = RunLoop::main();
    loop.after(2, [&] { order.push_back("2s"); });
    loop.after(1, [&] {
        order.push_back("1s");
        loop.post([&] { order.push_back("posted by 1s"); });
    });
    loop.after(1, [&] { order.push_back("1s second"); });
    loop.advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"1s", "posted by 1s", "1s second"}));
    loop.advance(0.5);
    EXPECT_EQ(order.back(), "2s");
    EXPECT_DOUBLE_EQ(clock->now(), 2.0);
}

TEST_F(RunLoopTest, SixtySecondCountdownRunsOnTheManualClock) {
    int count = 60;
    std::vector<double> ticks;
    auto start = std::chrono::steady_clock::now();
    auto timer = Timer::scheduled(1, true, [&](Timer& t) {
        ticks.push_back(RunLoop::main().now());
        if (--count == 0) t.invalidate();
    });
    RunLoop::main().advance(100);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(ticks.size(), 60u);
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks[i], double(i + 1));
    EXPECT_FALSE(timer->isValid());
    // A countdown of a minute takes far less than a second of real time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(RunLoopTest, CallsForADestroyedOwnerDoNothing) {
    struct Screen {
        int hits = 0;
    };
    auto screen = std::make_shared<Screen>();
    int seen = 0;
    RunLoop::main().after<Screen>(1, screen, [&](Screen& s) { ++s.hits, ++seen; });
    auto timer = Timer::scheduled<Screen>(1, true, screen, [&](Screen&, Timer&) { ++seen; });
    screen.reset();
    RunLoop::main().advance(3);
    EXPECT_EQ(seen, 0);
    EXPECT_FALSE(timer->isValid()); // the timer ends itself once its owner is gone
}

TEST_F(RunLoopTest, TimerFireDateAndManualFire) {
    int fired = 0;
    auto t = Timer::scheduled(10, false, [&](Timer&) { ++fired; });
    EXPECT_DOUBLE_EQ(t->fireDate(), 10);
    t->setFireDate(3);
    RunLoop::main().advance(3);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->isValid());
    auto r = Timer::scheduled(5, true, [&](Timer&) { ++fired; });
    r->fire(); // firing by hand leaves a repeating timer scheduled
    EXPECT_TRUE(r->isValid());
    RunLoop::main().advance(5);
    EXPECT_EQ(fired, 3);
    r->invalidate();
    RunLoop::main().advance(50);
    EXPECT_EQ(fired, 3);
}

TEST_F(RunLoopTest, CancelledCallDoesNotRun) {
    bool ran = false;
    auto id = RunLoop::main().after(1, [&] { ran = true; });
    RunLoop::main().cancel(id);
    RunLoop::main().advance(2);
    EXPECT_FALSE(ran);
}

// A watched pipe: the wait wakes for it, runOnce() hands over what was seen, and a handler may drop
// its own watch.
TEST_F(RunLoopTest, WatchedDescriptorsWakeTheWaitAndRunTheirHandler) {
    auto& loop = RunLoop::main();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<unsigned> seen;
    loop.watch(fds[0], RunLoop::IoReadable, [&](int fd, unsigned events) {
        seen.push_back(events);
        char c;
        if (::read(fd, &c, 1) == 1 && c == 'q') loop.unwatch(fd);
    });
    loop.runOnce();
    EXPECT_TRUE(seen.empty());

    auto start = std::chrono::steady_clock::now();
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        [[maybe_unused]] auto n = ::write(fds[1], "x", 1);
    });
    loop.waitForWork(30);
    writer.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)); // woke, not timed out
    EXPECT_TRUE(loop.runOnce());
    EXPECT_EQ(seen, std::vector<unsigned>{RunLoop::IoReadable});

    // A manual clock's advance() looks at the descriptors too.
    ASSERT_EQ(::write(fds[1], "q", 1), 1);
    loop.advance(1);
    EXPECT_EQ(seen.size(), 2u);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    loop.runOnce();
    EXPECT_EQ(seen.size(), 2u); // unwatched by its handler

    // A hang-up is reported as a failure.
    loop.watch(fds[0], RunLoop::IoReadable, [&](int, unsigned events) {
        seen.push_back(events);
        loop.unwatch(fds[0]);
    });
    ::close(fds[1]);
    loop.runOnce();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen.back() & RunLoop::IoFailed);
    ::close(fds[0]);
}

// An I/O library's deadline runs on real time: the manual clock moving an hour does not fire it,
// reset() between test cases keeps it, and cancel() drops it.
TEST_F(RunLoopTest, RealTimeDeadlinesIgnoreTheManualClock) {
    auto& loop = RunLoop::main();
    bool fired = false, cancelled = false;
    loop.afterRealTime(0.05, [&] { fired = true; });
    loop.cancel(loop.afterRealTime(0, [&] { cancelled = true; }));
    loop.advance(3600);
    EXPECT_FALSE(fired);
    loop.reset();
    auto start = std::chrono::steady_clock::now();
    while (!fired && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        loop.waitForWork(10);
        loop.runOnce();
    }
    EXPECT_TRUE(fired);
    EXPECT_FALSE(cancelled);
    EXPECT_DOUBLE_EQ(clock->now(), 3600);
}

// A call for the next turn runs first thing in the next dispatch of I/O, never in the one that
// asked for it (a handler that asks again each time runs once a turn), and the loop does not
// sleep while one waits.
TEST_F(RunLoopTest, ACallForTheNextTurnWaitsForItAndKeepsTheLoopAwake) {
    auto& loop = RunLoop::main();
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    std::vector<uint64_t> ranIn;
    std::function<void()> again = [&] {
        ranIn.push_back(loop.ioTurn());
        if (ranIn.size() < 3) loop.onNextIoTurn(again);
    };
    bool handled = false;
    loop.watch(fds[0], RunLoop::IoReadable, [&](int fd, unsigned) {
        char c;
        [[maybe_unused]] auto n = ::read(fd, &c, 1);
        handled = true;
        loop.onNextIoTurn(again);
    });
    const uint64_t first = loop.ioTurn();
    loop.runOnce();
    EXPECT_TRUE(handled);
    EXPECT_TRUE(ranIn.empty());
    EXPECT_TRUE(loop.watchesIo());
    loop.unwatch(fds[0]);
    EXPECT_TRUE(loop.watchesIo()); // the call still waits
    const auto start = std::chrono::steady_clock::now();
    loop.waitForWork(30);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)); // did not sleep
    loop.runOnce();
    loop.advance(1); // a manual clock's advance() turns the I/O too (twice)
    EXPECT_EQ(ranIn, (std::vector<uint64_t>{first + 2, first + 3, first + 4}));
    EXPECT_FALSE(loop.watchesIo());
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(RunLoopThreads, PostFromOtherThreadsRunsOnTheLoop) {
    RunLoop::main().reset();
    RunLoop::main().setClock(nullptr);
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 100; ++k)
                RunLoop::main().post([&] { ++done; });
        });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done == 400; }, 10));
    for (auto& t : threads)
        t.join();
}

TEST(RunLoopThreads, RunUntilGivesUpAfterItsTimeout) {
    RunLoop::main().setClock(nullptr);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
    // At its time-out, not before it and not long after (a loaded machine may add a little).
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(50));
    EXPECT_LT(took, std::chrono::seconds(2));
}

} // namespace
