/*
 * Holds at most one finishing step and its run-loop timer; start runs any earlier step first, so
 * steps always run in the order their transitions started.
 */
#include "ui/PendingTransition.h"

#include "base/RunLoop.h"

namespace ui {

PendingTransition::~PendingTransition() {
    if (timer_) base::RunLoop::main().cancel(timer_);
}

void PendingTransition::start(bool animated, double duration, std::function<void()> finish) {
    finishNow();
    if (!animated || duration <= 0) {
        finish();
        return;
    }
    finish_ = std::move(finish);
    timer_ = base::RunLoop::main().after(duration, [this] {
        timer_ = 0;
        finishNow();
    });
}

void PendingTransition::finishNow() {
    if (timer_) {
        base::RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
    if (!finish_) return;
    // Cleared before the call, so a step that starts another transition keeps that new step.
    auto fn = std::move(finish_);
    finish_ = nullptr;
    fn();
}

} // namespace ui
