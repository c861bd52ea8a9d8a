#pragma once
// A screen: owns one view (made on first use), takes part in the responder chain after its view,
// and receives the appearance calls as the phone platform sends them — through tab bar,
// navigation stack and modal presentation. Containers (navigation and tab bar controllers) are
// view controllers with children; presentation puts a controller full screen over another.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/PendingTransition.h"
#include "ui/Responder.h"

namespace ui {

class View;
class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
enum class StatusBarStyle { Default, LightContent };

// Edges under which a screen's view may extend (under translucent bars).
enum RectEdge : unsigned {
    RectEdgeNone = 0,
    RectEdgeTop = 1u << 0,
    RectEdgeLeft = 1u << 1,
    RectEdgeBottom = 1u << 2,
    RectEdgeRight = 1u << 3,
    RectEdgeAll = 0xfu,
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public Responder {
public:
    ViewController();
    ~ViewController() override;

    std::shared_ptr<ViewController> sharedController() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // ---- view -----------------------------------------------------------------------------
    // The view; the first call loads it (loadView, then viewDidLoad).
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Sets the view (what loadView overrides do); outside loadView, no viewDidLoad follows.
    void setView(std::shared_ptr<View> view);

    // ---- items shown by containers --------------------------------------------------------
    const std::string& title() const { return title_; }
    // Also the navigation item's and the tab bar item's title.
    void setTitle(const std::string& title);
    NavigationItem& navigationItem();
    std::shared_ptr<NavigationItem> navigationItemShared();
    TabBarItem& tabBarItem();
    std::shared_ptr<TabBarItem> tabBarItemShared();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);

    // Hides the tab bar while this screen is on a navigation stack.
    bool hidesBottomBarWhenPushed{false};
    // Turns the navigation stack's full-screen swipe-back gesture off while this screen is on top.
    bool interactivePopDisabled{false};
    // Edges (RectEdge) under which the view extends when the bar there is translucent.
    unsigned edgesForExtendedLayout{RectEdgeAll};
    ModalTransitionStyle modalTransitionStyle{ModalTransitionStyle::CoverVertical};

    // ---- containment ----------------------------------------------------------------------
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest navigation / tab bar controller among this controller and its ancestors'
    // parents (a presented controller has neither unless it is inside one).
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // ---- modal presentation ---------------------------------------------------------------
    // Puts `controller` full screen over the screen this controller belongs to. Refused, with a
    // console line, while that screen already presents something, is being dismissed or is not in
    // a window.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller presents; when it presents nothing, asks the controller
    // that presented it to dismiss it. Does nothing (no completion) when neither applies.
    void dismissViewController(bool animated, std::function<void()> completion = nullptr);
    // What this controller (or the ancestor that presents for it) presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // The controller that presented this one (or the presented ancestor).
    std::shared_ptr<ViewController> presentingViewController() const;
    bool isBeingDismissed() const { return beingDismissed_; }

    // ---- appearance -----------------------------------------------------------------------
    AppearanceState appearanceState() const { return appearance_; }
    // Whether this screen is on screen (appeared, or appearing).
    bool isVisible() const {
        return appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing;
    }
    // Drive the appearance calls; containers call them on their children. Repeated or
    // out-of-order calls are ignored, so a screen never hears "will appear" twice in a row.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // ---- status bar -----------------------------------------------------------------------
    // The child that decides the status-bar style instead of this controller, if any.
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    // The application, not each screen, sets the status-bar style here, so this only records
    // the request.
    void setNeedsStatusBarAppearanceUpdate() { ++statusBarUpdateRequests_; }

    // Responder chain: after the view comes its controller, then the view's superview.
    std::shared_ptr<Responder> nextResponder() const override;

    // Lays out the children's views (containers) after this controller's view changed size.
    virtual void layoutChildViews() {}

    // Console name of this controller ("<ClassName: 0x...>").
    std::string debugName() const;

    // ---- closed screens -------------------------------------------------------------------
    // A screen is closed once it has been on screen and has then left for good: popped, dismissed
    // or taken out of its container (it, or the outermost controller it sits in, has no parent,
    // presents nothing, is not presented and its view is in no window), and it has not been shown
    // again. What still runs for a closed screen — a request's answer holds its screen until it
    // has run — may finish the screen's own state, but must not reach out from it: a closed
    // screen that asks for its navigation stack or tab bar, presents or dismisses is counted
    // here, so a host can check that no late callback acts on the app through a screen already
    // gone. The appearance calls a screen receives while it leaves are not counted.
    bool isClosed() const;
    // Such calls since the start of the process (or the last reset), and the first few of them
    // described ("<Class: 0x…> asked for its navigation controller").
    static int closedScreenCalls();
    static std::vector<std::string> closedScreenCallLog();
    static void resetClosedScreenCalls();

protected:
    // Makes the view. The default is an empty view of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The children that receive this controller's appearance calls. Default: every child whose
    // view is loaded and inside this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
    // A child was added or removed.
    virtual void didAddChild(ViewController& /*child*/) {}

private:
    friend class Window;
    // The outermost controller of this one's parent chain: the one that presents and is presented.
    ViewController* presentationRoot();
    const ViewController* presentationRoot() const;
    void dismissPresented(bool animated, std::function<void()> completion);
    // Counts `what` when this screen is closed (see isClosed).
    void noteCallWhenClosed(const char* what) const;

    std::shared_ptr<View> view_;
    bool loadingView_{false};
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    bool beingPresented_{false};
    bool beingDismissed_{false};
    AppearanceState appearance_{AppearanceState::Disappeared};
    // Whether the screen has ever finished appearing, and how deep it is in its own appearance
    // calls (a screen hears viewDidDisappear as it leaves; that is not a late call).
    bool everAppeared_{false};
    int appearanceCallDepth_{0};
    bool appearanceAnimated_{false};
    PendingTransition presentation_;
    int statusBarUpdateRequests_{0};
};

} // namespace ui
