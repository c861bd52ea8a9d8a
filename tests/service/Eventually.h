#pragma once
// The wait of the service tests that watch real sockets and threads.
#include <chrono>
#include <functional>
#include <thread>

namespace servicetest {

// Runs `until` every few milliseconds until it holds or `seconds` of real time pass (a bound on a
// wait, generous for a busy machine, never a figure asserted).
inline bool eventually(const std::function<bool()>& until, double seconds = 120) {
    using Clock = std::chrono::steady_clock;
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!until()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace servicetest
