#pragma once
// One animated change of a controller in flight (a push, a pop, a presentation): its finishing
// step runs when the duration has passed on the run loop's clock, or at once when another change
// of the same controller starts first, so appearance calls never interleave.
#include <cstdint>
#include <functional>

namespace ui {

class PendingTransition {
public:
    PendingTransition() = default;
    ~PendingTransition();
    PendingTransition(const PendingTransition&) = delete;
    PendingTransition& operator=(const PendingTransition&) = delete;

    // Runs any earlier finishing step, then `finish` after `duration` (at once when not animated).
    void start(bool animated, double duration, std::function<void()> finish);
    // Runs the pending finishing step now, if any.
    void finishNow();
    bool active() const { return static_cast<bool>(finish_); }

private:
    uint64_t timer_{0};
    std::function<void()> finish_;
};

} // namespace ui
