// Overlays: the HUD as toast and as loading overlay, alerts answered by button index, and the
// action sheet's indices.
#include "UiFixture.h"

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/Renderer.h"

using namespace uitest;

namespace {

// Each test starts with one recorded screen as the root of a navigation stack in the key, visible
// window, so overlays go onto that screen's view.
class OverlayTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        screen = recorder("Screen");
        nav = ui::NavigationController::create(screen);
        // An opaque bar puts the screen's view below the bar, so an overlay filling that view
        // leaves the bar's items reachable, as the loading overlay test needs.
        nav->navigationBar().setTranslucent(false);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }

    // A toast as the base screens show it.
    std::shared_ptr<ui::ProgressHUD> toast(const std::string& message) {
        auto hud = ui::ProgressHUD::showHUDAddedTo(screen->view(), true);
        hud->setMode(ui::ProgressHUDMode::Text);
        hud->animationType = ui::ProgressHUDAnimation::Zoom;
        hud->setLabelText("提示");
        hud->setDetailsLabelText(message);
        hud->setMargin(10);
        hud->opacity = 0.5;
        hud->removeFromSuperViewOnHide = true;
        // The hide is asked for at once with a 1.5 s delay; because removeFromSuperViewOnHide is
        // set, the HUD leaves the screen's view after hiding, which is what allHUDsForView later
        // counts.
        hud->hide(true, 1.5);
        return hud;
    }

    std::shared_ptr<Recorder> screen;
    std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(OverlayTest, ToastsLeaveOnTheirOwnAfterTheirDelay) {
    auto first = toast("请输入验证码");
    advance(1.0);
    auto second = toast("登录成功");
    EXPECT_EQ(ui::ProgressHUD::allHUDsForView(*screen->view()).size(), 2u);
    EXPECT_EQ(first->detailsLabelText(), "请输入验证码");
    // 1.5 s plus the 0.3 s hide animation.
    advance(0.85);
    // At 1.85 s the first toast, shown at 0 and gone by 1.8, has left, while the second, shown at
    // 1.0 and due to leave at 2.8, remains; the next advance reaches 2.85, past both.
    auto left = ui::ProgressHUD::allHUDsForView(*screen->view());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], second);
    advance(1.0);
    EXPECT_TRUE(ui::ProgressHUD::allHUDsForView(*screen->view()).empty());
    EXPECT_FALSE(second->isShowing());
}

// The popup is added as a window overlay after both HUDs; the toast must still be drawn over it,
// while the loading HUD inside a plain subview is covered.
TEST_F(OverlayTest, AToastIsDrawnAboveAPopupOverItsScreenTheLoadingOverlayIsNot) {
    // A loading overlay over the lower part of the screen, its box well below the toast's.
    auto lower = std::make_shared<ui::View>(gfx::Rect{0, 360, 375, 240});
    screen->view()->addSubview(lower);
    auto loading = ui::ProgressHUD::showHUDAddedTo(lower, false);
    auto hud = toast("红包已发出");
    advance(0.5);
    // A popup shown afterwards over the whole window, in solid green.
    auto popup = std::make_shared<ui::View>(window->bounds());
    popup->backgroundColor = gfx::Color::rgb(0, 200, 0);
    window->addOverlay(popup);
    auto image = ui::Renderer::render(*window, 1);
    const gfx::Rect toastBox = hud->convertRectToView(hud->boxFrame(), window.get());
    const gfx::Rect loadingBox = loading->convertRectToView(loading->boxFrame(), window.get());
    // If the boxes overlapped, one box's sample could land in the other, and the two expectations
    // would test nothing.
    ASSERT_FALSE(toastBox.intersects(loadingBox));
    // Each sample is 3 points in from the box's left edge at its vertical centre; the popup's
    // green channel is 200/255, about 0.78, so a dark toast box reads below 0.6 and a covered
    // loading box above 0.7.
    const gfx::Color inToast = image->pixel(int(toastBox.x() + 3), int(toastBox.center().y));
    const gfx::Color inLoading = image->pixel(int(loadingBox.x() + 3), int(loadingBox.center().y));
    EXPECT_LT(inToast.g, 0.6);   // the toast's dark box over the green
    EXPECT_GT(inLoading.g, 0.7); // the loading box stays under it
    // It still belongs to its screen.
    EXPECT_EQ(hud->superview(), screen->view());
}

TEST_F(OverlayTest, LoadingOverlayBlocksTouchesBelowTheBarAndShowsResultText) {
    int below = 0, inBar = 0;
    auto button = ui::Button::create(gfx::Rect{20, 100, 200, 44});
    button->addAction([&](ui::Control&) { ++below; }, ui::TouchUpInside);
    screen->view()->addSubview(button);
    screen->navigationItem().setRightBarButtonItem(ui::BarButtonItem::withTitle("保存", [&] { ++inBar; }));

    // Created without being shown and added by hand, unlike a toast, so the same overlay can be
    // shown, hidden and shown again across loads.
    auto overlay = ui::ProgressHUD::create(screen->view());
    overlay->opacity = 0.5;
    screen->view()->addSubview(overlay);
    overlay->setLabelText("正在加载个人信息");
    overlay->show(true);
    tap(*button);
    // The bar item still counts its tap because the overlay covers only the screen's view; the
    // button under it gets none.
    tap(*nav->navigationBar().rightViews()[0]);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(inBar, 1);

    // The result goes into the overlay, which leaves 0.5 s later but stays for the next load.
    overlay->setLabelText("上传头像成功");
    overlay->hide(true, 0.5);
    advance(0.49);
    EXPECT_TRUE(overlay->isShowing());
    // At 0.89 s the 0.5 s delay and the hide animation are both over.
    advance(0.4);
    EXPECT_FALSE(overlay->isShowing());
    // Without removeFromSuperViewOnHide the overlay stays in the view after hiding, yet no longer
    // swallows taps, as the next tap shows.
    EXPECT_EQ(overlay->superview(), screen->view());
    tap(*button);
    EXPECT_EQ(below, 1);

    // A show after a delayed hide was asked for cancels it.
    overlay->hide(true, 0.5);
    // The show comes before the delayed hide fires, so one second later the overlay must still be
    // showing.
    overlay->show(false);
    advance(1);
    EXPECT_TRUE(overlay->isShowing());
}

// Alert answers are stored as tag times 10 plus the button index, so one list says both which
// alert and which button: tag 3, index 2 gives 32. Sheet answers keep the index alone.
class RecordingAlertDelegate : public ui::AlertViewDelegate, public ui::ActionSheetDelegate {
public:
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override {
        answers.push_back(alert.tag * 10 + index);
    }
    void clickedButtonAtIndex(ui::ActionSheet&, int index) override { sheetAnswers.push_back(index); }
    std::vector<int> answers;
    std::vector<int> sheetAnswers;
};

// Depth-first search from root: root itself matches only as a visible label with exactly that
// text; each subview is first tried as a button by its current title, then searched in turn.
// Returns nullptr when nothing matches.
std::shared_ptr<ui::View> findText(const std::shared_ptr<ui::View>& root, const std::string& text) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(root);
        label && label->text == text && !label->hidden) {
        // The tappable thing is the button holding the label, if any.
        return root;
    }
    for (auto& sub : root->subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(sub);
            button && button->currentTitle() == text) {
            return button;
        }
        if (auto found = findText(sub, text)) return found;
    }
    return nullptr;
}

TEST_F(OverlayTest, AlertsAreAnsweredByButtonIndexOneAtATime) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        std::string tapped;
        int index;
    };
    // The cancel button takes index 0 when it has a title, and the other buttons follow it; with
    // an empty cancel the first other button is 0. In the last case, tapping the second other
    // button gives index 2.
    std::vector<Case> cases = {
        {"取消", {"去创建"}, "取消", 0},
        {"取消", {"去创建"}, "去创建", 1},
        {"", {"确定"}, "确定", 0},
        {"取消", {"一", "二"}, "二", 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto alert = ui::AlertView::create("", "超过最大次数", delegate, c.cancel, c.others);
        alert->tag = static_cast<int>(i);
        alert->show();
        ASSERT_TRUE(alert->isVisible());
        // The whole window is searched, since the alert is not inside the screen's view.
        auto button = findText(window, c.tapped);
        ASSERT_TRUE(button) << c.tapped;
        tap(*button);
        EXPECT_FALSE(alert->isVisible());
        ASSERT_EQ(delegate->answers.size(), i + 1);
        EXPECT_EQ(delegate->answers.back(), static_cast<int>(i) * 10 + c.index) << c.tapped;
        EXPECT_EQ(alert->buttonTitleAtIndex(c.index), c.tapped);
    }

    // A second alert waits until the first is answered.
    auto first = ui::AlertView::create("一", "", delegate, "好", {});
    auto second = ui::AlertView::create("二", "", delegate, "好", {});
    first->show();
    second->show();
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    first->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(ui::AlertView::current(), second);
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(ui::AlertView::current(), nullptr);

    // An alert stays above a screen presented after it.
    auto third = ui::AlertView::create("三", "", delegate, "好", {});
    third->show();
    screen->presentViewController(recorder("Modal"), false);
    // The presented screen must not end up above the alert among the window's subviews.
    EXPECT_EQ(window->subviews().back(), third);
    third->dismissWithClickedButtonIndex(0, false);
}

TEST_F(OverlayTest, ActionSheetPutsDestructiveFirstAndCancelLast) {
    auto delegate = std::make_shared<RecordingAlertDelegate>();
    // The destructive button comes first at 0, the two others take 1 and 2, and cancel comes last
    // at 3, so tapping the second other button reports 2.
    auto sheet = ui::ActionSheet::create("", delegate, "取消", "删除", {"拍照", "从相册选择"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(screen->view());
    tap(*findText(window, "从相册选择"));
    EXPECT_EQ(delegate->sheetAnswers, (std::vector<int>{2}));
    EXPECT_FALSE(sheet->isVisible());
    // The same sheet is shown again after it closed, and it answers with the cancel index.
    sheet->showInView(screen->view());
    tap(*findText(window, "取消"));
    EXPECT_EQ(delegate->sheetAnswers, (std::vector<int>{2, 3}));
}

} // namespace
