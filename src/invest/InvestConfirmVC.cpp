#include "InvestConfirmVC.h"

#include <algorithm>

#include "AccountRecord.h"
#include "BarTextButton.h"
#include "CommonWebVC.h"
#include "InputTradePwdVC.h"
#include "Intent.h"
#include "InvestConfirmView.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRechareVC.h"
#include "SelectLuckyMoneyVC.h"
#include "base/Amount.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

InvestConfirmVC::InvestConfirmVC() = default;
InvestConfirmVC::~InvestConfirmVC() = default;

void InvestConfirmVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void InvestConfirmVC::setUpView() {
    setTitle("确认投资");
    baseSetup(BackButtonPop);
    purchase = std::make_shared<Intent>();
    configNavigationRightItemAsShare();

    vInvest = std::make_shared<InvestConfirmView>(view()->bounds());
    vInvest->configViews();
    vInvest->configViewWithDict(dictParm);
    auto weak = weakSelf<InvestConfirmVC>();
    vInvest->actionBlock = [weak](InvestConfirmView::Action action) {
        if (auto self = weak.lock()) self->actionTaken(action);
    };
    vInvest->jumpVCBlock = [weak] {
        if (auto self = weak.lock())
            self->afterDelayOnce("jumpRechargeVC", 0.3, [weak] {
                if (auto screen = weak.lock()) screen->jumpRechargeVC();
            });
    };
    view()->addSubview(vInvest);
}

void InvestConfirmVC::configNavigationRightItemAsShare() {
    setRightBarTextButton(*this, "全投了 ", 60, [weak = weakSelf<InvestConfirmVC>()] {
        if (auto self = weak.lock()) self->BtnClick();
    });
}

void InvestConfirmVC::actionTaken(InvestConfirmView::Action action) {
    if (!vInvest) return;
    switch (action) {
    case InvestConfirmView::Action::Envelopes:
        luckyBag();
        return;
    case InvestConfirmView::Action::Confirm:
        submitWithDict({vInvest->amount(), vInvest->tfMoney->text()});
        return;
    case InvestConfirmView::Action::Agreement: {
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("快捷支付协议");
        web->setStrWebUrl("/appcontent/config/quick_pay_pro.app");
        qxPushViewController(web, true);
        return;
    }
    }
}

void InvestConfirmVC::BtnClick() {
    if (!vInvest) return;
    const base::Value& info = base::entry(dictParm, "borrowInfo");
    base::Amount x = std::min(base::Amount::valueOr0(dictParm, "avalableMoney"),
                              base::Amount::valueOr0(info, "balanceMoney"));
    const base::Amount most = base::Amount::valueOr0(info, "maxAmount");
    if (!most.isZero() && x > most) x = most;
    // Whole yuan, rounded down; never below zero.
    const base::Amount whole = base::Amount::fromYuan(std::max<int64_t>(0, x.yuan()));
    vInvest->showInvestAll(whole);
}

void InvestConfirmVC::luckyBag() {
    if (base::text(base::entry(dictParm, "borrowInfo"), "bidKind") == "12") {
        showMessage("新手标不能使用红包");
        return;
    }
    auto chooser = std::make_shared<SelectLuckyMoneyVC>();
    chooser->borrowEid = base::text(dictParm, "borrowEid");
    chooser->minMoney = vInvest ? vInvest->tfMoney->text() : std::string();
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
        return base::isArray(arrSelect) && i < arrSelect.size() ? arrSelect[i] : none;
    };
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
        for (const auto& record : slot(1)) {
            choice.redMoney += base::Amount::valueOr0(record, "red_money");
            choice.summary += base::text(record, "red_money") + "元 ";
            choice.shareRedIds += base::text(record, "redEnvelopID") + ",";
        }
    }
    if (base::isDictionary(slot(2))) {
        choice.summary += "加息券:" + base::text(slot(2), "rise_rate") + "%";
        choice.eCouponId = base::text(slot(2), "redEnvelopID");
    }
    if (vInvest) vInvest->configLuckyMoney(choice);
}

void InvestConfirmVC::submitWithDict(const TypedAmount& amount) {
    // A second tap while the trade-password step is already on its way pushes nothing, and a
    // purchase on its way or accepted is not made again.
    if (!isTopOfStack() || !purchase || !purchase->isOpen()) return;
    // Whether a pay password is set is the account record's word: the session's record is in first.
    withAccountRecord([weak = weakSelf<InvestConfirmVC>(), amount] {
        if (auto self = weak.lock()) self->openTradePassword(amount);
    });
}

void InvestConfirmVC::openTradePassword(const TypedAmount& amount) {
    if (!checkJumpSetPayPwd()) return;

    const base::Value& info = base::entry(dictParm, "borrowInfo");
    const EnvelopeChoice& choice = vInvest ? vInvest->luckyMoney : EnvelopeChoice{};
    dictTender = Tender{.borrowId = base::text(dictParm, "borrowEid"),
                        .amount = amount,
                        .redMoney = choice.redMoney,
                        .eRedId = choice.eRedId,
                        .shareRedIds = choice.shareRedIds,
                        .eCouponId = choice.eCouponId,
                        .bidKind = base::text(info, "bidKind"),
                        .tenderPassword = base::text(info, "tenderPassword")};

    auto trade = std::make_shared<InputTradePwdVC>();
    trade->dict = dictTender;
    trade->purchase = purchase;
    qxPushViewController(trade, true);
}

bool InvestConfirmVC::checkJumpSetPayPwd() {
    if (AccountRecord::hasPayPassword()) return true;
    // A way to the step already waiting takes this tap too: one step, one code.
    if (isPending("jumpSetPayPwd")) return false;
    showMessage("还没有设置支付密码，请先去设置支付密码");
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
    recharge->isInvestJump = true;
    qxPushViewController(recharge, true);
}
