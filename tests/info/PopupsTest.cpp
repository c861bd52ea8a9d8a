/*
 * Tests two popups shown over the key window: the confirm alert, which reports its one or two
 * buttons to a delegate, and the trade-password popup, which hands what was typed to a block when
 * it closes. Both fixtures build on InfoTest, which launches the app and collects log lines.
 * ConfirmAlertTest shows each alert through show, which runs the clock 0.7 s so the 0.6 s pop-in
 * has ended. TradePasswordTest builds one popup per test in SetUp, wires its two blocks to handed
 * and forgotten, and releases the popup in TearDown before the base teardown.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CustomEnsureAlertView.h"
#include "InfoTestSupport.h"
#include "LrdPasswordAlertView.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"
#include "ui/Screen.h"
#include "ui/TouchRouter.h"

namespace {

// ---- confirm alert ------------------------------------------------------------------------------

class Choices : public CustomEnsureAlertViewDelegate {
public:
    // Records side and button title, so the test checks both order and titles.
    void CustomLeftAlertViewBtnEnsureClick(ui::Button& b) override {
        taps.push_back("left:" + b.currentTitle());
    }
    void CustomRightAlertViewBtnEnsureClick(ui::Button& b) override {
        taps.push_back("right:" + b.currentTitle());
    }
    std::vector<std::string> taps;
};

class ConfirmAlertTest : public InfoTest {
protected:
    std::shared_ptr<CustomEnsureAlertView> show(const std::string& message, const std::string& right) {
        auto alert = std::make_shared<CustomEnsureAlertView>();
        // The delegate is set before the alert shows; title and left button are fixed, only the
        // message and right title vary.
        alert->delegate = choices;
        alert->showWithTitle("温馨提示", message, "确定", right);
        driver.advance(0.7);
        return alert;
    }
    std::shared_ptr<Choices> choices = std::make_shared<Choices>();
};

TEST_F(ConfirmAlertTest, TwoButtonsReportToTheDelegateAndTheBackdropClosesSilently) {
    auto alert = show("确定要放弃本次投资吗？", "取消");
    ASSERT_EQ(alert->superview(), window());
    EXPECT_EQ(alert->frame(), window()->frame());
    EXPECT_DOUBLE_EQ(alert->vContent->frame().width(), 250);
    // Two buttons halve the 250-point card: 125 each, the cancel button starting at 125.
    EXPECT_DOUBLE_EQ(alert->buttonWidth(), 125);
    ASSERT_TRUE(alert->btnCancel && alert->vLineHSep);
    EXPECT_DOUBLE_EQ(alert->btnCancel->frame().x(), 125);
    EXPECT_EQ(alert->vContent->center(), alert->vBg->center());
    shot("popup-confirm-two-buttons");

    ASSERT_TRUE(driver.tap(alert->btnEnsure));
    ASSERT_TRUE(driver.tap(alert->btnCancel));
    EXPECT_EQ(choices->taps, (std::vector<std::string>{"left:确定", "right:取消"}));
    EXPECT_EQ(alert->superview(), window()); // the buttons leave the dialog on screen

    // A tap at (20, 100) lands on the backdrop outside the card: it removes the alert and calls no
    // delegate method.
    ASSERT_TRUE(driver.tapAt({20, 100}));
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_EQ(choices->taps.size(), 2u);
}

TEST_F(ConfirmAlertTest, WithoutARightTitleOneButtonSpansTheCard) {
    auto alert = show("余额不足，请先充值", "");
    // With an empty right title, the one button takes the full 250 and neither cancel button nor
    // separator is built.
    EXPECT_DOUBLE_EQ(alert->buttonWidth(), 250);
    EXPECT_DOUBLE_EQ(alert->btnEnsure->frame().width(), 250);
    EXPECT_FALSE(alert->btnCancel);
    EXPECT_FALSE(alert->vLineHSep);
    shot("popup-confirm-one-button");
    alert->disappear();
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST_F(ConfirmAlertTest, ALongMessageGrowsTheCardUpToThreeHundredPoints) {
    auto shortOne = show("确定吗？", "取消");
    const double shortHeight = shortOne->vContent->frame().height();
    shortOne->disappear();

    std::string longer;
    for (int i = 0; i < 6; ++i)
        longer += "出借有风险，请您仔细阅读项目说明与相关协议，确认理解后再进行投资。";
    auto mid = show(longer, "取消");
    EXPECT_GT(mid->vContent->frame().height(), shortHeight);
    // The card is the label's height plus a fixed 60 and 40.
    EXPECT_DOUBLE_EQ(mid->vContent->frame().height(), mid->lblTipShow->frame().height() + 60 + 40);
    mid->disappear();

    std::string huge;
    for (int i = 0; i < 10; ++i)
        huge += longer;
    auto big = show(huge, "取消");
    // A very long message keeps the label between 250 and 300 points.
    EXPECT_LE(big->lblTipShow->frame().height(), 300);
    EXPECT_GT(big->lblTipShow->frame().height(), 250);
    shot("popup-confirm-long");
}

TEST_F(ConfirmAlertTest, TheMessageWrapsByWordOverTheLinesItNeeds) {
    auto alert =
        show("Your order is placed once it is confirmed and the amount is held until the term ends.", "取消");
    const ui::Label& message = *alert->lblTipShow;
    // More than two lines proves the message wraps.
    EXPECT_GT(message.frame().height(), 2 * message.font.lineHeight());
    // Laid out in its width, the whole message takes the height it was given: no line is cut short.
    EXPECT_NEAR(message.sizeThatFits({message.frame().width(), gfx::kUnbounded}).height,
                message.frame().height(), 2.0);
    shot("popup-confirm-wrapped");
}

TEST_F(ConfirmAlertTest, CardPopsInThroughItsScales) {
    auto alert = std::make_shared<CustomEnsureAlertView>();
    // No clock advance, so the pop animation is still attached when its keys are read.
    alert->showWithTitle("温馨提示", "确定吗？", "确定", "取消");
    auto keys = alert->vContent->layer.animationKeys();
    ASSERT_EQ(keys.size(), 1u);
    auto pop = alert->vContent->layer.animationForKey(keys[0]);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->keyPath, "transform");
    // Scales 0.5 to 1.2 to 1.0 over 0.6 s, and kept after it ends; after one second the card shows
    // at scale 1.
    EXPECT_EQ(pop->values, (std::vector<double>{0.5, 1.2, 1.0}));
    EXPECT_EQ(pop->duration, 0.6);
    EXPECT_FALSE(pop->removedOnCompletion);
    driver.advance(1);
    EXPECT_EQ(alert->vContent->presentationTransform(), ui::Transform::scale(1, 1));
}

// ---- trade password -----------------------------------------------------------------------------

class TradePasswordTest : public InfoTest {
protected:
    void SetUp() override {
        InfoTest::SetUp();
        // The blocks capture this, so the popup is released in TearDown before the fixture goes.
        popup = LrdPasswordAlertView::create(window()->bounds());
        popup->block = [this](const std::string& text) { handed.push_back(text); };
        popup->blockForgetPwd = [this] { ++forgotten; };
    }
    void TearDown() override {
        popup.reset();
        InfoTest::TearDown();
    }
    void showPopup() {
        popup->pop();
        driver.advance(0.3);
    }
    std::vector<bool> dots() const {
        std::vector<bool> shown;
        // One flag per digit cell, true where its dot shows.
        for (int i = 0; i < LrdPasswordAlertView::kDigits; ++i)
            shown.push_back(!popup->dots[size_t(i)]->isHidden());
        return shown;
    }
    bool onScreen() const { return popup->superview() == window(); }

    std::shared_ptr<LrdPasswordAlertView> popup;
    std::vector<std::string> handed;
    int forgotten{0};
};

TEST_F(TradePasswordTest, SixDigitsCloseThePopupAndAreHandedOverOnce) {
    popup->setStrDetailTitle("投资");
    popup->setStrAmount("￥5,000.00");
    showPopup();
    ASSERT_TRUE(onScreen());
    EXPECT_TRUE(driver.hasText("请输入交易密码"));
    EXPECT_TRUE(driver.hasText("投资"));
    EXPECT_TRUE(driver.hasText("￥5,000.00"));
    EXPECT_FALSE(driver.hasText("提现"));
    EXPECT_TRUE(popup->inputTextFiled->isFirstResponder());

    driver.type(popup->inputTextFiled, "12345");
    EXPECT_EQ(dots(), (std::vector<bool>{true, true, true, true, true, false}));
    shot("popup-trade-password");
    driver.type(popup->inputTextFiled, "6");
    // The sixth digit closes the popup and hands over all six at once.
    EXPECT_EQ(handed, (std::vector<std::string>{"123456"}));
    EXPECT_EQ(dots(), std::vector<bool>(6, true)); // the sixth dot shows as it closes
    EXPECT_FALSE(popup->inputTextFiled->isFirstResponder());

    // A touch on the dimmed layer or the close button while it fades adds no hand-over.
    driver.tapAt({30, 600});
    popup->closeWindow();
    driver.advance(0.25);
    EXPECT_FALSE(onScreen());
    EXPECT_EQ(handed.size(), 1u);
    // Once gone, the field and its dots are empty.
    EXPECT_EQ(popup->inputTextFiled->text(), "");
    EXPECT_EQ(dots(), std::vector<bool>(6, false));
    // The typed password must appear in no captured log line.
    for (const auto& line : log)
        EXPECT_EQ(line.find("123456"), std::string::npos) << line;
}

TEST_F(TradePasswordTest, EveryWayOfClosingHandsOverWhatWasTyped) {
    struct Case {
        const char* typed;
        const char* how;
    };
    for (const Case c :
         {Case{"123", "close"}, Case{"98", "outside"}, Case{"", "outside"}, Case{"4", "box"}}) {
        handed.clear();
        showPopup();
        EXPECT_EQ(popup->inputTextFiled->text(), "") << "each showing starts empty";
        if (*c.typed) driver.type(popup->inputTextFiled, c.typed);
        if (std::string(c.how) == "close") {
            ASSERT_TRUE(driver.tap(popup->closeBuuton));
        } else if (std::string(c.how) == "outside") {
            ASSERT_TRUE(driver.tapAt({30, 600}));
        } else {
            // A touch on the box outside its controls does nothing.
            ASSERT_TRUE(driver.tap(popup->lblAmount));
            EXPECT_TRUE(handed.empty());
            ASSERT_TRUE(driver.tap(popup->closeBuuton));
        }
        EXPECT_EQ(handed, (std::vector<std::string>{c.typed})) << c.how;
        driver.advance(0.25);
        EXPECT_FALSE(onScreen()) << c.how;
    }
}

TEST_F(TradePasswordTest, OnlyDigitsUpToSixAndADeletedDigitHidesItsDot) {
    showPopup();
    auto field = popup->inputTextFiled;
    // type returns the count of characters kept: 3 of "1a2-3 ".
    EXPECT_EQ(driver.type(field, "1a2-3 "), 3);
    EXPECT_EQ(field->text(), "123");
    // Pastes are refused, with or without letters, and the paste action is off.
    EXPECT_FALSE(driver.paste(field, "4b"));
    EXPECT_FALSE(driver.paste(field, "4567"));
    EXPECT_FALSE(field->canPerformAction("paste"));
    EXPECT_EQ(dots(), (std::vector<bool>{true, true, true, false, false, false}));
    // Deleting the third digit hides only the third dot.
    driver.deleteBackward(field);
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(dots(), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_TRUE(handed.empty());

    // The forgotten-password link leaves the popup open with what was typed.
    ASSERT_TRUE(driver.tap(popup->btnForgetPwd));
    EXPECT_EQ(forgotten, 1);
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(field->text(), "12");
    EXPECT_TRUE(handed.empty());
}

TEST_F(TradePasswordTest, BoxSitsAboveTheKeyboardWithSixCells) {
    showPopup();
    const auto box = popup->centerView->frame();
    EXPECT_DOUBLE_EQ(box.width(), 300);
    EXPECT_DOUBLE_EQ(box.height(), 200);
    EXPECT_DOUBLE_EQ(box.x(), 37.5);
    // (667 - 200 - 348) / 2 + 88 = 59.5 + 88 = 147.5.
    EXPECT_DOUBLE_EQ(box.y(), (667 - 200 - 348) / 2.0 + 88);
    const auto field = popup->inputTextFiled->frame();
    EXPECT_DOUBLE_EQ(field.x(), 15);
    // 40 + 1 + 25.2 + 50 = 116.2, compared with a tolerance as the sum is not exact in floating
    // point.
    EXPECT_NEAR(field.y(), 40 + 1 + 3 * 8.4 + 50, 1e-9);
    // 270 = 6 cells of 45; separators stand at 45, 90, … 225, and none before the first cell.
    EXPECT_DOUBLE_EQ(field.width(), 270);
    EXPECT_DOUBLE_EQ(field.height(), 43);
    for (int i = 1; i < LrdPasswordAlertView::kDigits; ++i) {
        auto line = popup->separators[size_t(i)];
        ASSERT_TRUE(line) << i;
        EXPECT_DOUBLE_EQ(line->frame().x(), 45.0 * i);
    }
    EXPECT_FALSE(popup->separators[0]);
    // Building the cells again reuses them.
    const size_t before = popup->inputTextFiled->subviews().size();
    // Calling the builder again leaves the field's subview count unchanged.
    popup->textFieldAddSubview();
    EXPECT_EQ(popup->inputTextFiled->subviews().size(), before);
}

} // namespace
