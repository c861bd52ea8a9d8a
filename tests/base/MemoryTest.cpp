// The allocator's settings and pages made resident ahead of their writer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "base/Memory.h"

namespace {

bool eventually(const std::function<bool()>& holds) {
    for (int i = 0; i < 2000 && !holds(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return holds();
}

// A large block is populated to its last whole page, what was written in it before stays as it
// was, and once stopped nothing more of it is touched; a small block is left to its writer.
TEST(PagesAhead, PopulatesALargeBlockWithoutChangingItAndStopsWhenTold) {
    constexpr size_t kBytes = 8u << 20;
    char* block = static_cast<char*>(std::malloc(kBytes));
    ASSERT_TRUE(block);
    std::memset(block, 'x', kBytes / 2);
    auto ahead = base::PagesAhead::start(block, kBytes);
    if (!ahead) GTEST_SKIP() << "this system cannot populate pages on request";
    // The first and last partial pages are the writer's.
    EXPECT_TRUE(eventually([&] { return ahead->populated() >= kBytes - 2 * 4096; })) << ahead->populated();
    EXPECT_LE(ahead->populated(), kBytes);
    for (size_t i = 0; i < kBytes / 2; i += 4096)
        ASSERT_EQ(block[i], 'x') << i;
    ahead->stop();
    const size_t stopped = ahead->populated();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ahead->populated(), stopped);
    ahead.reset();
    std::free(block);

    // Stopped before it began: nothing of the block is touched, and it may go at once.
    char* other = static_cast<char*>(std::malloc(kBytes));
    auto stoppedAtOnce = base::PagesAhead::start(other, kBytes);
    ASSERT_TRUE(stoppedAtOnce);
    stoppedAtOnce->stop();
    const size_t atStop = stoppedAtOnce->populated();
    std::free(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(stoppedAtOnce->populated(), atStop);

    char small[64 * 1024];
    EXPECT_FALSE(base::PagesAhead::start(small, sizeof small));
    EXPECT_FALSE(base::PagesAhead::start(nullptr, kBytes));
}

} // namespace

// A block handed over to be let go goes, and not on the thread that handed it over.
TEST(ReleaseElsewhere, LetsGoOfTheBlockOnAnotherThread) {
    std::atomic<bool> gone{false};
    std::thread::id goneOn;
    std::shared_ptr<const void> block(new int(1), [&](const void* p) {
        goneOn = std::this_thread::get_id();
        delete static_cast<const int*>(p);
        gone = true;
    });
    base::releaseElsewhere(std::move(block));
    EXPECT_FALSE(block);
    ASSERT_TRUE(eventually([&] { return gone.load(); }));
    EXPECT_NE(goneOn, std::this_thread::get_id());
}
