#pragma once
// A stand-in service for tests whose clock the test moves on (code lifetimes, hourly limits, locks),
// without waiting for real time to pass.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "service/TestService.h"

struct ServiceWithClock {
    using Clock = std::chrono::steady_clock;
    std::shared_ptr<std::atomic<int64_t>> offset = std::make_shared<std::atomic<int64_t>>(0);
    testsupport::TestService svc{[o = offset](service::Options& options) {
        options.clock = [o] { return Clock::now() + std::chrono::seconds(o->load()); };
    }};
    void advanceSeconds(int64_t seconds) { *offset += seconds; }
};
