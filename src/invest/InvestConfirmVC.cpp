/*
 * Drives the purchase confirmation: it builds the form, hooks the form's callbacks to its own
 * methods, and checks amounts against what is left of the product, the balance and the minimum.
 * The envelope choice comes back from the chooser, is summed in envelopeSelectionApplied and is
 * kept in dictInvest. Confirming goes from submitWithDict, once the account record is in, to
 * openTradePassword. That step either pushes the trade-password screen with a Tender snapshot and
 * the shared purchase Intent, or, through checkJumpSetPayPwd, sends the user to set a pay
 * password.
 */
#include "InvestConfirmVC.h"

#include <algorithm>
#include <optional>

#include "AccountRecord.h"
#include "BarTextButton.h"
#include "CommonWebVC.h"
#include "InputTradePwdVC.h"
#include "Intent.h"
#include "InvestConfirmView.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRechareVC.h"
#include "QXTools/Category/Calculate.h"
#include "SelectLuckyMoneyVC.h"
#include "base/Amount.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

// The whole amount a field text stands for; nullopt for a text too long to be an amount (more
// than any limit).
std::optional<base::Amount> amountOf(const std::string& text) {
    // An empty text is zero, not nullopt, so an empty field passes every above() check and the pay
    // figure shows zero.
    if (text.empty()) return base::Amount();
    return base::Amount::parse(text);
}

// Whether `text` stands for more than `limit` (an unreadable text is more than anything).
bool above(const std::string& text, base::Amount limit) {
    auto value = amountOf(text);
    // With a limit of 5000, "5000" is not above but "5001" is.
    return !value || *value > limit;
}

// A typed amount of this many characters or more is refused before it is shown as the amount to
// pay, so the figure shown is always the field's.
constexpr size_t kAmountCharacters = 14;

} // namespace

InvestConfirmVC::InvestConfirmVC() = default;
InvestConfirmVC::~InvestConfirmVC() = default;

void InvestConfirmVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    // Runs after the base setup so that view() and its bounds exist.
    setUpView();
}

void InvestConfirmVC::setUpView() {
    setTitle("确认投资");
    baseSetup(BackButtonPop);
    // One purchase per loaded screen, shared by every trade-password step it opens.
    purchase = std::make_shared<Intent>();
    configNavigationRightItemAsShare();
    dictInvest = EnvelopeChoice{};

    vInvest = std::make_shared<InvestConfirmView>(view()->bounds());
    // configViews must come first, because configViewWithDict writes to labels that it creates.
    vInvest->configViews();
    vInvest->configViewWithDict(dictParm);
    auto weak = weakSelf<InvestConfirmVC>();
    // Each block holds the screen weakly, since the screen owns the form that keeps these blocks.
    // A strong capture would keep the screen alive through its own form.
    vInvest->actionBlock = [weak](InvestConfirmView::Action action) {
        if (auto self = weak.lock()) self->actionTaken(action);
    };
    vInvest->shouldChangeAmountBlock = [weak](const std::string& next, bool deleting) {
        auto self = weak.lock();
        // With the screen gone, the edit is let through rather than blocked.
        return !self || self->shouldChangeAmount(next, deleting);
    };
    vInvest->editEndBlock = [weak] {
        if (auto self = weak.lock()) self->editEnded();
    };
    vInvest->jumpVCBlock = [weak] {
        if (auto self = weak.lock())
            self->afterDelayOnce("jumpRechargeVC", 0.3, [weak] {
                if (auto screen = weak.lock()) screen->jumpRechargeVC();
            });
    };
    vInvest->amountChangedBlock = [weak](const std::string& text) {
        // The only place in this file that writes amountText_.
        if (auto self = weak.lock()) self->amountText_ = text;
    };
    vInvest->luckyClearedBlock = [weak] {
        if (auto self = weak.lock()) self->clearEnvelopeChoice();
    };
    view()->addSubview(vInvest);
}

void InvestConfirmVC::configNavigationRightItemAsShare() {
    setRightBarTextButton(*this, "全投了 ", 60, [weak = weakSelf<InvestConfirmVC>()] {
        if (auto self = weak.lock()) self->BtnClick();
    });
}

base::Amount InvestConfirmVC::amount() const {
    return amountOf(amountText_).value_or(base::Amount());
}

void InvestConfirmVC::actionTaken(InvestConfirmView::Action action) {
    if (!vInvest) return;
    const base::Value& info = base::entry(dictParm, "borrowInfo");
    switch (action) {
    case InvestConfirmView::Action::Envelopes:
        // A text of only spaces or line breaks counts as empty.
        if (Calculate::trimmingWhitespaceAndNewlines(amountText_).empty()) {
            vInvest->showMessage("请输入投资金额");
            return;
        }
        // For example, a minimum of 100 refuses a typed 50.
        if (amount() < base::Amount::valueOr0(info, "minAmount")) {
            vInvest->showMessage("投资金额小于起投金额");
            return;
        }
        luckyBag();
        return;
    case InvestConfirmView::Action::Confirm: {
        const base::Amount remaining = base::Amount::valueOr0(info, "balanceMoney");
        const base::Amount minimum = base::Amount::valueOr0(info, "minAmount");
        // The last part of a product may be smaller than its minimum.
        const base::Amount threshold = remaining < minimum ? remaining : minimum;
        if (amount() < threshold) {
            vInvest->showMessage("投资金额小于起投金额");
            return;
        }
        // The tender keeps both the parsed amount and the text as typed.
        submitWithDict({amount(), amountText_});
        return;
    }
    case InvestConfirmView::Action::Agreement: {
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("快捷支付协议");
        web->setStrWebUrl("/appcontent/config/quick_pay_pro.app");
        qxPushViewController(web, true);
        return;
    }
    }
}

bool InvestConfirmVC::shouldChangeAmount(const std::string& next, bool deleting) {
    if (!vInvest) return true;
    // Deleting skips the limits, so the user can always shorten the text. The checks run in order
    // (what is left, then balance, then length), and the first that fails shows its alert.
    if (!deleting) {
        const base::Value& info = base::entry(dictParm, "borrowInfo");
        if (above(next, base::Amount::valueOr0(info, "balanceMoney"))) {
            vInvest->showAlert("投资金额大于标剩余可投金额", InvestConfirmView::Alert::Remaining);
            return false;
        }
        if (above(next, base::Amount::valueOr0(dictParm, "avalableMoney"))) {
            vInvest->showAlert("账户余额不足，请先充值", InvestConfirmView::Alert::Balance);
            return false;
        }
        if (base::utf16::length(next) >= kAmountCharacters) return false;
    }
    // The figure here is the raw amount, with no envelopes taken off.
    vInvest->calculMoneyWithMoney(amountOf(next).value_or(base::Amount()));
    return true;
}

void InvestConfirmVC::editEnded() {
    // Only a message: the text stays in the field.
    if (vInvest && above(amountText_, base::Amount::valueOr0(dictParm, "avalableMoney")))
        vInvest->showMessage("账户余额不足，请充值");
}

void InvestConfirmVC::BtnClick() {
    if (!vInvest) return;
    const base::Value& info = base::entry(dictParm, "borrowInfo");
    // For example, a balance of 1234.56 with 5000 left and no maximum gives 1234. With a maximum
    // of 1000 it gives 1000.
    base::Amount x = std::min(base::Amount::valueOr0(dictParm, "avalableMoney"),
                              base::Amount::valueOr0(info, "balanceMoney"));
    const base::Amount most = base::Amount::valueOr0(info, "maxAmount");
    // A maximum of zero means the product sets no cap.
    if (!most.isZero() && x > most) x = most;
    // Whole yuan, rounded down; never below zero.
    const base::Amount whole = base::Amount::fromYuan(std::max<int64_t>(0, x.yuan()));
    // The pay figure is the whole amount less the envelopes, never negative: 2000 with 15 in
    // envelopes shows 1985, and 20 with 30 shows 0.
    vInvest->showInvestAll(whole, std::max(whole - dictInvest.redMoney, base::Amount()));
}

void InvestConfirmVC::luckyBag() {
    if (base::text(base::entry(dictParm, "borrowInfo"), "bidKind") == "12") {
        showMessage("新手标不能使用红包");
        return;
    }
    auto chooser = std::make_shared<SelectLuckyMoneyVC>();
    chooser->borrowEid = base::text(dictParm, "borrowEid");
    // The chooser receives the typed text as its minimum.
    chooser->minMoney = amountText_;
    // The chooser holds this screen until it hands its selection back or goes.
    auto self = std::static_pointer_cast<InvestConfirmVC>(sharedController());
    chooser->selectLuckyBlock = [self](const base::Value& arrSelect) {
        self->envelopeSelectionApplied(arrSelect);
    };
    qxPushViewController(chooser, true);
}

void InvestConfirmVC::envelopeSelectionApplied(const base::Value& arrSelect) {
    auto slot = [&](size_t i) -> const base::Value& {
        static const base::Value none;
        // A missing index or a selection that is not an array yields one shared empty value, so
        // every slot test below simply fails.
        return base::isArray(arrSelect) && i < arrSelect.size() ? arrSelect[i] : none;
    };
    // A fresh choice replaces the old one entirely. Nothing is merged.
    EnvelopeChoice choice;
    choice.summary = "可用红包详情:";
    if (base::isDictionary(slot(0))) {
        const base::Value& lucky = base::entry(slot(0), "lucky");
        choice.redMoney = base::Amount::valueOr0(lucky, "red_money");
        choice.summary += " 满减红包:" + base::text(lucky, "red_money");
        choice.eRedId = base::text(lucky, "redEnvelopID");
    }
    if (base::isArray(slot(1)) && !slot(1).empty()) {
        choice.summary += " 分享红包:";
        // Share envelopes of 5 and 10 add 15 to redMoney and leave each id followed by a comma,
        // for example "a,b,".
        for (const auto& record : slot(1)) {
            choice.redMoney += base::Amount::valueOr0(record, "red_money");
            choice.summary += base::text(record, "red_money") + "元 ";
            choice.shareRedIds += base::text(record, "redEnvelopID") + ",";
        }
    }
    if (base::isDictionary(slot(2))) {
        // The coupon adds only a rate to the summary, no money.
        choice.summary += "加息券:" + base::text(slot(2), "rise_rate") + "%";
        choice.eCouponId = base::text(slot(2), "redEnvelopID");
    }
    dictInvest = std::move(choice);
    // The choice is stored even when the form is gone.
    if (!vInvest) return;
    vInvest->configLuckyMoney(dictInvest);
    // For example, 100 typed with 15 in envelopes shows 85.
    vInvest->calculMoneyWithMoney(std::max(amount() - dictInvest.redMoney, base::Amount()));
}

void InvestConfirmVC::clearEnvelopeChoice() {
    // Only the screen's copy is cleared here. The form clears its own in clearLuckyMoney.
    dictInvest = EnvelopeChoice{};
}

void InvestConfirmVC::submitWithDict(const TypedAmount& amount) {
    // A second tap while the trade-password step is already on its way pushes nothing, and a
    // purchase on its way or accepted is not made again.
    if (!isTopOfStack() || !purchase || !purchase->isOpen()) return;
    // Whether a pay password is set is the account record's word: the session's record is in first.
    withAccountRecord([weak = weakSelf<InvestConfirmVC>(), amount] {
        // The amount is copied into the block. If the screen is gone when the record arrives,
        // nothing opens.
        if (auto self = weak.lock()) self->openTradePassword(amount);
    });
}

void InvestConfirmVC::openTradePassword(const TypedAmount& amount) {
    if (!checkJumpSetPayPwd()) return;

    const base::Value& info = base::entry(dictParm, "borrowInfo");
    // The tender is a snapshot: changing the envelope choice later does not touch the tender
    // already handed on.
    dictTender = Tender{.borrowId = base::text(dictParm, "borrowEid"),
                        .amount = amount,
                        .redMoney = dictInvest.redMoney,
                        .eRedId = dictInvest.eRedId,
                        .shareRedIds = dictInvest.shareRedIds,
                        .eCouponId = dictInvest.eCouponId,
                        .bidKind = base::text(info, "bidKind"),
                        .tenderPassword = base::text(info, "tenderPassword")};

    auto trade = std::make_shared<InputTradePwdVC>();
    trade->dict = dictTender;
    // Every step shares the same purchase, which is how the isOpen guard in submitWithDict learns
    // of an earlier submission.
    trade->purchase = purchase;
    qxPushViewController(trade, true);
}

bool InvestConfirmVC::checkJumpSetPayPwd() {
    if (AccountRecord::hasPayPassword()) return true;
    // A way to the step already waiting takes this tap too: one step, one code.
    if (isPending("jumpSetPayPwd")) return false;
    showMessage("还没有设置支付密码，请先去设置支付密码");
    // Both this branch and the pending one return false, so no tender is built without a pay
    // password.
    afterDelayOnce("jumpSetPayPwd", 2.0, [weak = weakSelf<InvestConfirmVC>()] {
        if (auto self = weak.lock()) self->jumpSetPayPwd();
    });
    return false;
}

void InvestConfirmVC::jumpSetPayPwd() {
    MyModifyVerificationEmailVC::openForAccountPhone(*this, "trade");
}

void InvestConfirmVC::jumpRechargeVC() {
    auto recharge = std::make_shared<MyRechareVC>();
    // Marks the recharge screen as reached from an investment.
    recharge->isInvestJump = true;
    qxPushViewController(recharge, true);
}
