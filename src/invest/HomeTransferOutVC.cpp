/*
 * The "转出" screen stacks two forms in the same frame below a two-item segment bar, and shows
 * exactly one of them at a time. The segment delegate callback toggles which form is visible. The
 * balance form's callback logs the amount. The bank-card form's callback logs the action number
 * and then either opens the pay-password recovery flow or calls submit. The navigation bar's
 * "转出说明" button only logs.
 */
#include "HomeTransferOutVC.h"

#include "BrevantoUITool.h"
#include "HomeTranferToAvailableMoney.h"
#include "HomeTransferToBankCard.h"
#include "MyModifyVerificationEmailVC.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

void HomeTransferOutVC::loadView() {
    // The forms stand on a scroll view of the screen's size.
    setView(std::make_shared<ui::ScrollView>(ui::Screen::main().bounds()));
}

void HomeTransferOutVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void HomeTransferOutVC::setUpView() {
    const double w = ui::Screen::main().width;
    const double h = ui::Screen::main().height;
    setTitle("转出");
    baseSetup(BackButtonPop);
    view()->setBackgroundColor(theme::kBackground);
    configNavigationRightItemAsInfo();

    // vHead is clear, and a white view of the same size inside it gives the bar its background.
    vHead = UIKitFactory::createViewWithFrame({0, 0, w, 34}, gfx::Color::clear(), view());
    UIKitFactory::createViewWithFrame({0, 0, w, 34}, gfx::Color::white(), vHead);
    segmentItems =
        CustomSegment::initWithBtnTitles({"转出到余额", "转出到银行卡"}, theme::kBrandBlue, theme::kTextMid,
                                         "progressSelectIndex", {10, 0, w - 20, 34});
    segmentItems->setDelegate(weakSelf<HomeTransferOutVC>());
    vHead->addSubview(segmentItems);
    BrevantoUITool::createSeparatorLineWithPosition({0, 33.5}, w, vHead);

    // Both forms take this same frame, starting just below the 34-high head.
    const gfx::Rect form{0, 34, w, h - 64 - 34};
    vAvailableMoney = HomeTranferToAvailableMoney::initWithFrame(form);
    vAvailableMoney->actionBlock = [](const std::string& amount) { base::Log::line(amount); };
    view()->addSubview(vAvailableMoney);
    vBankCard = HomeTransferToBankCard::initWithFrame(form);
    // The card form starts hidden, so only the balance form shows until the segment reports a
    // change.
    vBankCard->setHidden(true);
    std::weak_ptr<HomeTransferOutVC> weak = weakSelf<HomeTransferOutVC>();
    // ForgetPwd goes to forgetTradePwd and any other action goes to submit. The log line shows 301
    // or 302.
    vBankCard->actionBlock = [weak](HomeTransferToBankCard::Action action) {
        auto self = weak.lock();
        if (!self) return;
        base::Log::line(std::to_string(int64_t(action)));
        if (action == HomeTransferToBankCard::Action::ForgetPwd)
            self->forgetTradePwd();
        else
            self->submit();
    };
    view()->addSubview(vBankCard);
}

void HomeTransferOutVC::configNavigationRightItemAsInfo() {
    const double w = ui::Screen::main().width;
    // The button size scales from a 320-wide layout: at 375 wide it is about 64.5 by 19.9.
    btnInfo = createRightUIBarButtonItemWithImage("", {0, 0, w * 55 / 320, w * 17 / 320}, "转出说明");
    btnInfo->titleLabel()->font = gfx::Font::systemFont(13);
    std::weak_ptr<HomeTransferOutVC> weak = weakSelf<HomeTransferOutVC>();
    btnInfo->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->transferinInfo();
        },
        ui::TouchUpInside);
}

void HomeTransferOutVC::transferinInfo() {
    base::Log::line("转出说明");
}

// Index 0 shows the balance form, and any other index shows the card form. Both views are set on
// every call, so exactly one is visible.
void HomeTransferOutVC::customSegment(CustomSegment&, int64_t selectChanged) {
    vAvailableMoney->setHidden(selectChanged != 0);
    vBankCard->setHidden(selectChanged == 0);
}

void HomeTransferOutVC::forgetTradePwd() {
    MyModifyVerificationEmailVC::openForAccountPhone(*this, "trade");
}

void HomeTransferOutVC::submit() {}
