#pragma once
// The last step of the purchase road ("输入支付密码"): the pay password and, for a directed
// product, its bid password; then a tender of a loan product (with the tender the purchase
// confirmation built) or a transfer purchase of a debt-transfer item (`isTransfer`, `borrowEid`,
// `actionMoney`). An accepted purchase returns to the root; a missing pay password leads to the
// verification step that sets one. The purchase is an Intent shared with the confirmation that
// opened the step: none is sent while one is under way or after one was accepted, and while one is
// under way the user cannot leave the step; the road ends through tradeSuccess.
#include <functional>
#include <memory>
#include <string>

#include "Intent.h"
#include "Roads.h"
#include "SecondLevelViewController.h"
#include "Theme.h"
#include "gfx/Color.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class InputTradePwdVC : public SecondLevelViewController, public ui::TextFieldDelegate {
public:
    InputTradePwdVC();
    ~InputTradePwdVC() override;

    // Set by the caller before the push. A tender: `dict`, the tender (sent as it is, with the
    // passwords typed here). A transfer purchase: `isTransfer`, `borrowEid` (the item's id) and
    // `actionMoney` (its transfer price as the detail shows it).
    Tender dict;
    bool isTransfer{false};
    std::string borrowEid;
    std::string actionMoney;
    // Handed over by the purchase confirmation; no step of this screen runs it.
    std::function<void()> successBlock;
    // The purchase this step sends, handed over by the confirmation; a step opened without one
    // (a transfer item from the detail) makes its own when its view is built.
    std::shared_ptr<Intent> purchase;

    std::weak_ptr<ui::TextField> inputPwd;
    std::weak_ptr<ui::Label> lblFixBidPwd;
    std::weak_ptr<ui::TextField> tfFixBidPwd;
    std::weak_ptr<ui::Button> btnCommit;

    // The commit actions of a tender and of a transfer purchase.
    void doNextWithTradePwd();
    void transferInputPwd();
    void btnForgetClick();
    // Pushes the verification step for a new pay password.
    void jumpTradePwd();
    // Ends the road of an accepted tender: back to the root.
    virtual void tradeSuccess();
    // Blue and tappable while the needed fields hold text and no purchase is under way or done.
    void configbtnStatus();
    void tfEditChange();

    // Whether the product was decided to be directed when the view was built.
    bool isDirected() const { return directed_; }
    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }

    // ui::TextFieldDelegate: at most 16 characters, or a change holding a line end.
    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setUpView();
    std::string typedPayPassword() const;
    // What follows a purchase: `end` after an acceptance; a refusal for want of a pay password (told
    // by the envelope's code 303 when `payPasswordByCode`, else by its words) leads on to setting
    // one; the commit button follows the intent.
    IntentNext purchaseNext(IntentThen end, bool payPasswordByCode);

    bool directed_{false};
};
