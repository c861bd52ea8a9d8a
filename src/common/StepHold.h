#pragma once
// How a step waits while its intent's request is on its way (see Intent): its navigation stack may
// hold the user's way back (the back button and the swipe back do not go back), and its loading
// overlay may show. The overlay is the step's own one; while the way back is held it covers the
// whole stack, its navigation bar included, else the step's view alone. Destroying the hold gives
// both back.
//
// A held step looks held: the bar dims its back arrow. A try to go back is answered: the overlay,
// while it shows, is the answer; without it a short notice (heldNotice) shows above everything,
// once at a time, below the middle of the screen, where it leaves the outcome's toast readable.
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
    StepHold(BaseViewController& step, bool holdBack, const std::optional<std::string>& loadingText);
    ~StepHold();
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;

    // What a try to go back meets on a held step without an overlay.
    static constexpr const char* heldNotice = "正在处理，请稍候";
    // How far below the middle of the screen the notice stands (points).
    static constexpr double heldNoticeOffset = 150;

    bool hasOverlay() const { return overlay_ != nullptr; }
    // Takes the overlay away while the way back stays held (an accepted step showing its outcome
    // until the app leads the user on).
    void hideOverlay();
    // The overlay shows `text` in place of its words and goes `seconds` later.
    void showResult(const std::string& text, double seconds);

private:
    std::weak_ptr<ui::NavigationController> stack_;
    std::shared_ptr<void> backHold_;
    std::shared_ptr<ui::ProgressHUD> overlay_;
};
