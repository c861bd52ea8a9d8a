#pragma once
// The purchase confirmation ("确认投资") of a loan product. The product detail pushes it with its
// detail reply (`dictParm`). The user types a whole amount or takes "全投了 ", may attach red
// envelopes or a rate coupon through the chooser, and confirms: with a pay password set, the
// tender goes to the trade-password screen; without one, the user is sent to set it.
// The form (`InvestConfirmView`) takes digits and shows what this screen decides; this screen owns
// the amount typed and its limits (what is left of the product, the balance, the minimum, the
// maximum of invest all), the envelope choice (`dictInvest`), the navigation and the tender
// (`dictTender`), a typed record that the trade-password step sends as it is.
#include <memory>
#include <string>

#include "InvestConfirmView.h"
#include "Roads.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"

class Intent;

class InvestConfirmVC : public SecondLevelViewController {
public:
    InvestConfirmVC();
    ~InvestConfirmVC() override;

    // The product-detail reply, set by the caller before the push.
    base::Value dictParm = base::Value::object();

    std::shared_ptr<InvestConfirmView> vInvest;
    // The envelope choice; none at first.
    EnvelopeChoice dictInvest;
    // The last tender built.
    Tender dictTender;
    // The purchase this screen stands for, shared with every trade-password step it opens: once it
    // is on its way or accepted, confirming opens no further step.
    std::shared_ptr<Intent> purchase;

    // The bar item "全投了 ".
    void configNavigationRightItemAsShare();
    // Invest all: the smaller of the balance and what is left of the product, at most the
    // product's maximum (when it has one), in whole yuan rounded down.
    void BtnClick();
    // Opens the red-envelope chooser (not on a novice product).
    void luckyBag();
    // The chooser's three-slot selection becomes the envelope choice and is shown.
    void envelopeSelectionApplied(const base::Value& arrSelect);
    // Forgets the envelope choice (the amount changed under it).
    void clearEnvelopeChoice();
    // Builds the tender for the amount typed and opens the trade-password step.
    void submitWithDict(const TypedAmount& amount);
    // The trade-password step for `amount`, or the way to set a pay password first.
    void openTradePassword(const TypedAmount& amount);
    // Whether a pay password is set; otherwise says so and opens the way to set one 2.0 s later
    // (once: while that way is waiting, further confirms are absorbed).
    bool checkJumpSetPayPwd();
    void jumpSetPayPwd();
    void jumpRechargeVC();

protected:
    void viewDidLoad() override;

private:
    void setUpView();
    // What the form reported: the user's action, and a text the field would take.
    void actionTaken(InvestConfirmView::Action action);
    bool shouldChangeAmount(const std::string& next, bool deleting);
    // Editing ended by the return key: an amount above the balance is said.
    void editEnded();
    // The amount typed (0 for an empty text, or one too long to read).
    base::Amount amount() const;

    // The amount field's text as the form last reported it.
    std::string amountText_;
};
