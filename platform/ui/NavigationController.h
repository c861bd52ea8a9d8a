#pragma once
// A stack of screens with a navigation bar: push slides a screen in from the right, pop slides
// it back out; the bar shows the top screen's navigation item. Pops that the phone platform
// ignores (popping the root, popping to a screen not on the stack) do nothing here either. A
// rightward swipe anywhere pops the top screen unless that screen switched the gesture off.
//
// A screen whose work must not be left behind half done (a payment on its way) holds the user's
// way back: while any hold lives, the bar's back button and the swipe back do not go back, and
// screens that make their own back buttons ask userBackHeld() first. The way back looks held (the
// bar dims its back button and the items marked as going back), and a try to go back is answered:
// the newest hold's answer runs (userBackRefused()), so the user sees why nothing moves. Pops made
// by the app itself still run.
//
// While a push or pop slides, the application ignores a person's new touches, as on the phone
// (Application::ignoreInteractionEvents): a second click on the row that pushed a screen opens
// nothing more.
#include <functional>
#include <memory>
#include <vector>

#include "ui/PendingTransition.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationBar;
class SwipeGestureRecognizer;

class NavigationController : public ViewController {
public:
    using Stack = std::vector<std::shared_ptr<ViewController>>;

    NavigationController();
    ~NavigationController() override;
    // A navigation controller with `root` as its first screen.
    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root);

    const Stack& viewControllers() const { return stack_; }
    void setViewControllers(Stack controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // The screen on top of the stack decides the status-bar style.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override {
        return topViewController();
    }

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen; nullptr (nothing happens) when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    // The popped screens; empty when the root is already on top.
    Stack popToRootViewController(bool animated);
    // The popped screens; empty (nothing happens) when `controller` is not on the stack or is on top.
    Stack popToViewController(const ViewController* controller, bool animated);

    // Keeps the user on the top screen until the returned hold is let go (several may be held).
    // `answer` runs when the user tries to go back meanwhile (the newest hold's answer).
    [[nodiscard]] std::shared_ptr<void> holdUserBack(std::function<void()> answer = nullptr);
    bool userBackHeld() const;
    // The user tried to go back while the way back is held: runs the answer of the newest hold
    // that has one.
    void userBackRefused();

    NavigationBar& navigationBar();
    std::shared_ptr<NavigationBar> navigationBarShared();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);

    // The screen area a controller on this stack gets (below an opaque bar, above a visible
    // opaque tab bar), in this controller's view coordinates.
    gfx::Rect contentFrameFor(const ViewController& controller);
    void layoutChildViews() override;

    // How long a push or pop slides.
    static constexpr double transitionDuration = 0.35;

protected:
    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;

private:
    enum class Direction { Forward, Back };
    void stackChanged();
    void installTopSilently();
    // Moves the screen from `from` to `to` as the stack changed, with the appearance calls the
    // platform sends; `leaving` are the screens to let go once the move is finished.
    void move(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
              bool animated, Direction direction, Stack leaving);
    // Whether a swipe to the right would take the top screen off (held or not).
    bool swipeBackPossible() const;
    // The user's back, through the bar's own back button or the swipe.
    void userBack();
    // Tells the bar whether the way back is held now.
    void backHoldsChanged();

    Stack stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<SwipeGestureRecognizer> backSwipe_;
    bool barHidden_{false};
    PendingTransition transition_;
    // The application ignores new touches while this lives: from the start of a slide to its end.
    std::shared_ptr<void> touchesIgnored_;
    struct BackHold {
        std::weak_ptr<void> hold;
        std::function<void()> answer;
    };
    std::vector<BackHold> backHolds_;
};

} // namespace ui
