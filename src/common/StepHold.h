#pragma once
// Keeps the user on a step while its request is on its way, where leaving would lose sight of
// money that moves (a purchase, a withdrawal, a recharge): the step's navigation stack holds the
// user's way back (the back button and the swipe back do nothing) and, for a step that shows one,
// a loading overlay covers the whole stack, its navigation bar included. Destroying the hold gives
// both back.
//
// The hold belongs to the stack, not to the step's view: whatever the step's own instance does, the
// stack refuses the way back for as long as the hold lives. A step on no stack gets its overlay on
// its own view and nothing to hold.
#include <memory>
#include <optional>
#include <string>

class BaseViewController;
namespace ui {
class NavigationController;
class ProgressHUD;
} // namespace ui

class StepHold {
public:
    // `loadingText`: the overlay's words ("" a spinner alone); nullopt shows no overlay.
    StepHold(BaseViewController& step, const std::optional<std::string>& loadingText);
    ~StepHold();
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    // Takes the overlay away while the way back stays held (an accepted step showing its outcome
    // until the app leads the user on).
    void hideOverlay();
    // The stack the step stood on when the hold began.
    std::shared_ptr<ui::NavigationController> stack() const { return stack_.lock(); }

private:
    std::weak_ptr<ui::NavigationController> stack_;
    std::shared_ptr<void> backHold_;
    std::shared_ptr<ui::ProgressHUD> overlay_;
};
