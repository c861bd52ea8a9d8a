// The share sheet, the share-envelope offer and the experience-money question as plain popups over
// the window: what their buttons hand on, what dismisses them, the dim layer, showing again, and
// the product detail's share item that opens the sheet.
#include "RewardsTestSupport.h"

#include "InvestDetailVC.h"
#include "ProfileCalculView.h"
#include "ShareLuckyMoney.h"
#include "ShareLuckyMoneyToWeChat.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace rewardstest {
namespace {

// The app is launched without login. The popups are shown over the key window.
class SharePopupsTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        launch();
    }
    std::shared_ptr<ui::Window> window() const { return ui::Application::shared().keyWindow(); }
    // On the window and drawn where it ends up (the slide-in has run its 10 s).
    static bool onScreen(const SlidePopupView& popup) {
        return popup.superview() && popup.bgView->superview() && !popup.bgView->isHidden();
    }
    // Gone from the window with its dim layer.
    static bool gone(const SlidePopupView& popup) { return !popup.superview() && !popup.bgView->superview(); }
};

// A target tap calls the block with that target and leaves the sheet up. Repeated taps call it
// again each time.
TEST_F(SharePopupsTest, SheetTargetsHandThemselvesAndLeaveTheSheetUp) {
    using Target = ShareLuckyMoneyToWeChat::Target;
    auto sheet = ShareLuckyMoneyToWeChat::create();
    std::vector<Target> chosen;
    sheet->setShareToWechat([&](Target target) { chosen.push_back(target); });
    sheet->show();
    // Touches find the buttons where the slide-in ends, at once.
    ASSERT_TRUE(driver.tap(sheet->btnWechat));
    EXPECT_EQ(chosen, (std::vector<Target>{Target::Wechat}));
    driver.advance(10.0);
    EXPECT_TRUE(onScreen(*sheet));
    // The popup is laid out over the whole window frame.
    EXPECT_EQ(sheet->presentationFrame(), window()->frame());
    for (const char* text : {"微信", "朋友圈", "取消"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    shot("share-sheet");
    ASSERT_TRUE(driver.tap(sheet->btnMoment));
    ASSERT_TRUE(driver.tap(sheet->btnMoment));
    EXPECT_EQ(chosen, (std::vector<Target>{Target::Wechat, Target::Moment, Target::Moment}));
    EXPECT_TRUE(onScreen(*sheet));
}

// Three ways of dismissing the sheet, none of which calls the block. Each case shows the sheet
// again after it has gone.
TEST_F(SharePopupsTest, CancelTheDimLayerOrTheSheetOutsideItsButtonsDismissWithoutAChoice) {
    auto sheet = ShareLuckyMoneyToWeChat::create();
    int chosen = 0;
    sheet->setShareToWechat([&](ShareLuckyMoneyToWeChat::Target) { ++chosen; });
    const double H = ui::Screen::main().bounds().height();
    const double W = ui::Screen::main().bounds().width();
    struct Case {
        const char* what;
        std::function<bool()> touch;
    };
    const Case cases[] = {
        {"取消", [&] { return driver.tap(sheet->cancelBtn); }},
        {"dimmed area",
         [&] {
             // A point near the top of the screen, on the dim layer outside the sheet.
             return driver.tapAt({W / 2, 100});
         }},
        {"sheet between the targets",
         [&] {
             // 125 above the bottom of the screen, a point the test takes as inside the sheet but
             // between its buttons.
             return driver.tapAt({W / 2, H - 145 + 20});
         }},
    };
    for (const auto& c : cases) {
        sheet->show();
        driver.advance(10.0);
        ASSERT_TRUE(onScreen(*sheet)) << c.what;
        ASSERT_TRUE(c.touch()) << c.what;
        // isShowing turns false at once, while removal from the window finishes only within the
        // 2.0 advance.
        EXPECT_FALSE(sheet->isShowing()) << c.what;
        driver.advance(2.0);
        EXPECT_TRUE(gone(*sheet)) << c.what;
        // Shown again, it is whole and dimmed again, with one copy of its content.
        sheet->show();
        EXPECT_TRUE(onScreen(*sheet)) << c.what;
        // One subview and one "微信" text show that a second show does not add the content again.
        EXPECT_EQ(sheet->subviews().size(), 1u) << c.what;
        EXPECT_EQ(driver.findAllText("微信").size(), 1u) << c.what;
        sheet->dismiss();
        driver.advance(2.0);
    }
    EXPECT_EQ(chosen, 0);
}

TEST_F(SharePopupsTest, ALateDismissalLeavesAShownAgainPopupAndDestructionTakesTheDimLayerAway) {
    auto sheet = ShareLuckyMoneyToWeChat::create(gfx::Rect{});
    sheet->show();
    driver.advance(10.0);
    sheet->dismiss();
    driver.advance(1.0);
    sheet->show();
    driver.advance(3.0);
    // The dismissal started before the re-show does not take the re-shown sheet off when it
    // completes.
    EXPECT_TRUE(onScreen(*sheet));
    EXPECT_TRUE(sheet->isShowing());

    // A popup made and dropped leaves no dim layer behind.
    auto offer = ShareLuckyMoney::create();
    // A weak pointer, so the test itself does not keep the dim layer alive.
    std::weak_ptr<ui::View> dim = offer->bgView;
    // The dim layer is on the window from creation, before show is called.
    EXPECT_EQ(dim.lock()->superview(), window());
    offer.reset();
    EXPECT_TRUE(!dim.lock() || !dim.lock()->superview());
}

TEST_F(SharePopupsTest, TheOfferRunsItsBlockThenGoesAndWithoutABlockStays) {
    auto offer = ShareLuckyMoney::create();
    offer->show();
    driver.advance(10.0);
    for (const char* text : {"恭喜获得Tessavon分享红包可以分享", "请在下次投资的时候使用", "发红包"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    shot("share-offer");
    ASSERT_TRUE(driver.tap(offer->btnLuckyMoney));
    // Without a block a tap on the button does nothing visible, and the offer stays up.
    EXPECT_TRUE(offer->isShowing());

    // The block may be set after show; it runs before the card goes.
    bool ran = false;
    offer->setShareBlock([&] {
        ran = true;
        EXPECT_TRUE(offer->isShowing());
    });
    ASSERT_TRUE(driver.tap(offer->btnLuckyMoney));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(offer->isShowing());
    driver.advance(2.0);
    EXPECT_TRUE(gone(*offer));

    offer->show();
    ASSERT_TRUE(driver.tap(offer->cancelBtn));
    EXPECT_FALSE(offer->isShowing());
}

TEST_F(SharePopupsTest, TheExperienceQuestionRunsItsBlockOnSureAndCancelsWithoutIt) {
    auto popup = ProfileCalculView::create();
    int used = 0;
    popup->setUseExperienceBlock([&] { ++used; });
    // Shows the question for 5000 of experience money. The same popup is later shown again with an
    // empty object.
    popup->showWithDict({{"experienceMoney", "5000"}}, false);
    driver.advance(10.0);
    for (const char* text : {"体验金", "是否使用该体验金", "取消", "确定"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    ASSERT_TRUE(driver.tap(popup->btnSure));
    EXPECT_EQ(used, 1);
    // btnSure runs the block but does not dismiss. Cancel and close dismiss without running it, so
    // `used` stays 1.
    EXPECT_TRUE(popup->isShowing());
    ASSERT_TRUE(driver.tap(popup->btnCancel));
    EXPECT_FALSE(popup->isShowing());
    popup->showWithDict(base::Value::object(), false);
    ASSERT_TRUE(driver.tap(popup->btnClose));
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(used, 1);
}

TEST_F(SharePopupsTest, TheProductDetailsShareItemSharesTheInvitationThroughTheSheet) {
    ASSERT_TRUE(driver.tapText("投资"));
    driver.advance(0.5);
    auto detail = std::make_shared<InvestDetailVC>();
    detail->isProject = true;
    detail->borrowEid = "BV2612011";
    detail->navTitle = "票链通-PL2612011期";
    push(detail);
    ASSERT_TRUE(advanceUntil(
        0.5, [&] { return !service->requests("/appBorrowTender/getBorrowDetail.app").empty(); }));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tap(detail->btnShare));
    auto sheet = driver.find<ShareLuckyMoneyToWeChat>();
    ASSERT_TRUE(sheet);
    driver.advance(10.0);
    shot("product-share-sheet");
    ASSERT_TRUE(driver.tap(sheet->btnMoment));
    ASSERT_TRUE(driver.tap(sheet->btnWechat));
    ASSERT_EQ(share->shares.size(), 2u);
    // Shares are recorded in tap order: moments goes to WechatTimeline and wechat to
    // WechatSession, without the editor.
    EXPECT_EQ(share->shares[0].platform, services::WechatTimeline);
    EXPECT_EQ(share->shares[1].platform, services::WechatSession);
    EXPECT_FALSE(share->shares[0].editor);
    EXPECT_EQ(share->shares[0].content.text, "邀请好友疯狂送现金");
    EXPECT_EQ(share->shares[0].content.title, "邀请好友");
    ASSERT_TRUE(driver.tap(sheet->cancelBtn));
    driver.advance(2.0);
    EXPECT_FALSE(driver.find<ShareLuckyMoneyToWeChat>());
    // Cancelling the sheet leaves the detail screen on top.
    EXPECT_EQ(topScreen(), detail);
}

} // namespace
} // namespace rewardstest
