#pragma once
// One movement of money the user has decided on: the tender of a confirmation's amount with its
// envelopes, the purchase of one debt-transfer item, a withdrawal, a recharge. The screens of its
// road share it (the purchase confirmation hands it to every trade-password step it opens), so
// however the user moves between them, at most one request for it is on its way and none follows
// an accepted one.
//
//   send()      starts the request from a step: refused while one is on its way or after an
//               acceptance. Until the answer the user cannot leave the step (StepHold: back and
//               swipe-back do nothing, the loading overlay covers the stack and its bar).
//   refused()   the answer said no: the overlay goes, the payment may be tried again.
//   accepted()  for good: the overlay goes, and after the given delay the stack returns to the
//               screen at the given index (0 its root), whatever came on top meanwhile; the user
//               stays held until then.
// Both outcomes are shown above everything on screen, so the user sees them wherever the app
// stands when they come.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class BaseViewController;
class StepHold;

class PaymentIntent {
public:
    enum class State { Open, Sending, Accepted };

    State state() const { return state_; }
    bool isOpen() const { return state_ == State::Open; }

    // `loadingText` as StepHold takes it: words on the overlay, "" a spinner alone, nullopt none.
    bool send(BaseViewController& step, const std::optional<std::string>& loadingText);
    void refused(const std::string& message);
    void accepted(const std::string& message, double returnAfter, int64_t returnToIndex = 0);
    // Where the step stood on its stack when it sent (0 when on none).
    int64_t stepIndex() const { return stepIndex_; }

private:
    State state_{State::Open};
    std::shared_ptr<StepHold> hold_;
    int64_t stepIndex_{0};
};
