#include "PaymentIntent.h"

#include <algorithm>

#include "BaseViewController.h"
#include "StepHold.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"

bool PaymentIntent::send(BaseViewController& step, const std::optional<std::string>& loadingText) {
    if (state_ != State::Open) return false;
    state_ = State::Sending;
    hold_ = std::make_shared<StepHold>(step, loadingText);
    stepIndex_ = 0;
    if (auto nav = hold_->stack()) {
        const auto& stack = nav->viewControllers();
        auto at = std::find_if(stack.begin(), stack.end(), [&](const auto& vc) { return vc.get() == &step; });
        if (at != stack.end()) stepIndex_ = at - stack.begin();
    }
    return true;
}

void PaymentIntent::refused(const std::string& message) {
    if (state_ != State::Sending) return;
    state_ = State::Open;
    hold_.reset();
    BaseViewController::showMessageAboveAll(message);
}

void PaymentIntent::accepted(const std::string& message, double returnAfter, int64_t returnToIndex) {
    if (state_ != State::Sending) return;
    state_ = State::Accepted;
    auto hold = std::move(hold_);
    hold->hideOverlay();
    BaseViewController::showMessageAboveAll(message);
    // The road ends on the stack the payment was made on, kept by the stack, not by the step: the
    // step may be covered by then (a lock screen presented over the app).
    std::weak_ptr<ui::NavigationController> stack = hold->stack();
    base::RunLoop::main().after(returnAfter, [stack, hold, returnToIndex] {
        auto nav = stack.lock();
        if (!nav || returnToIndex < 0) return;
        const auto& screens = nav->viewControllers();
        if (int64_t(screens.size()) > returnToIndex)
            nav->popToViewController(screens[size_t(returnToIndex)].get(), true);
    });
}
