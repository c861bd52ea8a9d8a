/*
 * Builds the bank-card screens' shared title, buttons and table, and keeps one process-wide mark
 * naming the stored session whose last binding has no known outcome. The mark is a function-local
 * static, read and written only through the two accessors.
 */
#include "BankCardScreen.h"

#include <cstdint>
#include <optional>

#include "BaseViewController.h"
#include "CommonWebVC.h"
#include "Theme.h"
#include "UserManager.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace BankCardScreen {

std::shared_ptr<ui::TableView> setUp(BaseViewController& screen) {
    screen.setTitle("银行卡");
    screen.baseSetup(BackButtonPop);
    std::weak_ptr<BaseViewController> weak = screen.weakSelf();
    // The closure holds the screen weakly, so the button does not keep it alive; a tap after the
    // screen is gone does nothing.
    screen.createRightUIBarButtonItemWithImage("", gfx::Rect{0, 0, 80, 30}, "提现卡说明")
        ->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) openWithdrawInstruction(*self);
            },
            ui::TouchUpInside);
    auto& main = ui::Screen::main();
    auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, main.width, main.height - 64},
                                                 ui::TableViewStyle::Plain);
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    table->backgroundColor = theme::kFormBackground;
    // The screen's class must derive from the data source and delegate interfaces, or these casts
    // give null.
    table->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(screen.shared_from_this());
    table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(screen.shared_from_this()));
    screen.view()->addSubview(table);
    return table;
}

void openWithdrawInstruction(BaseViewController& screen) {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("提现卡说明");
    web->setStrWebUrl("/appcontent/config/withdraw_desc.app");
    screen.qxPushViewController(web, true);
}

namespace {
// The stored session whose last binding has no known outcome.
std::optional<uint64_t>& notKnownUnder() {
    static std::optional<uint64_t> session;
    return session;
}
} // namespace

bool lastBindingNotKnown() {
    // A nullopt mark never equals a session, so a cleared mark reads false; a mark set under
    // session 7 reads false once the stored session is 8.
    return notKnownUnder() == UserManager::storedSession();
}

void setLastBindingNotKnown(bool notKnown) {
    notKnownUnder() = notKnown ? std::optional<uint64_t>(UserManager::storedSession()) : std::nullopt;
}

} // namespace BankCardScreen
