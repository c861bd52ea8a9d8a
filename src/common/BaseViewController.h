#pragma once
// The frame every screen lives in: the navigation-bar look, the back-button types, one loading
// overlay, the text toast, push and pop helpers, bar-button makers, the return to the root when
// the gesture lock is given up ("gestureset") and the login screen when a request answers 401
// ("NotificationNeedLogin") while the screen is visible.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "gfx/Geometry.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class ImageView;
class ProgressHUD;
class View;
} // namespace ui

// Back-button types of baseSetup().
enum BackButtonType : int {
    BackButtonNone = 0,    // tab roots
    BackButtonDismiss = 1, // presented screens (login)
    BackButtonPop = 2,     // pushed screens
    BackButtonPopToRoot = 3,
};

class BaseViewController : public ui::ViewController {
public:
    BaseViewController();
    ~BaseViewController() override;

    // The screen's one loading overlay, made with the view (not shown until showLoading).
    std::shared_ptr<ui::ProgressHUD> progressHud;
    // The navigation bar's one-point bottom line, hidden when the view loads.
    std::shared_ptr<ui::ImageView> navBarHairlineImageView;

    // A text toast titled "提示" with `message`, gone 1.5 s later; several may show at once, each
    // leaving on its own. Every toast lets touches through to what is below it. The app's own
    // words: no words, no toast.
    void showMessage(const std::string& message);
    // A request's failure (code, message) as the same toast: the service's words, or the toast
    // titled "提示" alone when it gave none. Nothing for an answer dropped because its session has
    // ended (BaseRequest::kAnswerDropped): that failure is no news for the user.
    void showFailure(int64_t code, const std::string& message);
    // The same toast on any view (a form view that reports by itself). Returns the toast (nullptr
    // for an empty message).
    static std::shared_ptr<ui::ProgressHUD> showMessageOnView(const std::shared_ptr<ui::View>& onView,
                                                              const std::string& message);
    // The same toast above everything the key window shows, presented screens included (and those
    // presented while it shows): for an outcome the user must see wherever the app stands when it
    // comes. Returns the toast (nullptr without a key window).
    static std::shared_ptr<ui::ProgressHUD> showMessageAboveAll(const std::string& message);
    // A refusal above everything: as showMessageAboveAll(), the toast titled "提示" alone when the
    // service gave no words.
    static std::shared_ptr<ui::ProgressHUD> showRefusalAboveAll(const std::string& message);
    void showLoading(const std::string& text);
    void hideLoading();

    // Grey 245 background and the back button of `type` (BackButtonType).
    void baseSetup(int type);
    void dismissVC();
    void popToViewControllerAtIndex(int64_t index);
    void popToRoot();
    // Pops one screen; the web screen goes back inside its page first.
    virtual void popVC();
    // Every screen opens its pushed screens through this: from a tab root the pushed screen hides
    // the tab bar. A screen that is not the top of its stack pushes nothing.
    void qxPushViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated);

    // A bar button (bold 15 title, or the named image when the title is empty) as the right or
    // left item; the caller adds its action.
    std::shared_ptr<ui::Button> createRightUIBarButtonItemWithImage(const std::string& imageName,
                                                                    const gfx::Rect& frame,
                                                                    const std::string& title = "");
    std::shared_ptr<ui::Button> createLeftUIBarButtonItemWithImage(const std::string& imageName,
                                                                   const gfx::Rect& frame,
                                                                   const std::string& title = "");
    void changeStatusBarStyle(int64_t style);

    // The view itself when it is an image view at most one point high, else the first such view
    // among its subviews, depth first; nullptr when none.
    static std::shared_ptr<ui::ImageView> findHairlineImageViewUnder(const std::shared_ptr<ui::View>& view);

    // Asks the session object to present the login screen over this screen.
    void showLogin();

    // Runs `fn` after `seconds` on the main run loop while this screen is alive (nothing happens
    // once it is gone), for an action the user asks for once however often they tap (the step that
    // sets a missing pay password, the recharge screen): while one under `name` is waiting, a
    // further request is absorbed. Returns whether this one was scheduled.
    bool afterDelayOnce(const std::string& name, double seconds, std::function<void()> fn);
    bool isPending(const std::string& name) const;
    // Runs `fn` once when this screen has next appeared (what was presented over it went away);
    // nothing happens if the screen goes first.
    void afterNextAppearance(std::function<void()> fn);

    // The screen shows what a road may have changed at the service (the account's figures, a list
    // of products, records or cards): after an outcome that was not known, the service may act
    // only after the app has given up and reloaded, so `reload` runs when the screen next appears
    // after such an outcome (once for each), and what the user sees comes right without a pull.
    void reloadsAfterUnknownOutcomes(std::function<void()> reload);

    // Whether this screen is the top of its navigation stack (or on no stack): screens act on a
    // tap only from there, not while one pushed on top is still sliding in.
    bool isTopOfStack() const;

    // Whether this screen was drawn under a stored session (or none) that has been replaced since (a
    // login, a logout, the lock screen's lock-out): what it shows and holds is that session's.
    bool drawnUnderAnotherSession() const;

    // Runs `road` once the account record of the current session is stored: at once when it is, or
    // when nobody is logged in (the road goes where it goes for nobody); otherwise after loading
    // it under the loading overlay, and then only while this screen is still the top of its stack.
    // A failed load is told as the failure it is; the road is not taken.
    void withAccountRecord(std::function<void()> road);

    // Empties every secret field under `view`: the passwords and the one-time codes typed.
    static void emptySecretFields(ui::View& view);

    // The weak handle that observers, timers and delayed calls of a screen keep.
    template <class T = BaseViewController> std::weak_ptr<T> weakSelf() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

protected:
    void viewDidLoad() override;
    virtual void configUI();
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // The user's back through this screen's own back button, unless its stack holds it.
    void userBack(int type);

    std::vector<std::string> pending_;
    std::vector<std::function<void()>> nextAppearance_;
    std::function<void()> reloadAfterUnknown_;
    // The outcomes not known that this screen has loaded after (UnknownOutcome::count()).
    uint64_t unknownOutcomesSeen_{0};
    // The stored session this screen was drawn under (UserManager::storedSession()).
    uint64_t drawnUnder_{0};
    base::NotificationCenter::Token needLoginObservation_;
    base::NotificationCenter::Token gestureSetObservation_;
};
