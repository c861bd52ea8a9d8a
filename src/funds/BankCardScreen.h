#pragma once
// What the two bank-card screens (the card of "银行卡" and the form that binds one) share: the title
// "银行卡", the back button, "提现卡说明" on the right opening the withdrawal card's description,
// and a grey plain table the size of the screen, reporting to the screen.
#include <memory>

class BaseViewController;

namespace ui {
class TableView;
} // namespace ui

namespace BankCardScreen {

// Sets `screen` up so and returns its table (`screen` is the table's data source and delegate).
std::shared_ptr<ui::TableView> setUp(BaseViewController& screen);
// Opens the description of the withdrawal card over `screen`.
void openWithdrawInstruction(BaseViewController& screen);

// Whether the last binding the form sent for the stored session has no known outcome (it is on its
// way, or its answer never came whole): until one is known, only the service's word says whether a
// card is bound. The form marks it as it sends and clears it on an answer; another session's
// binding says nothing of this one's card. Main thread only.
bool lastBindingNotKnown();
void setLastBindingNotKnown(bool notKnown);

} // namespace BankCardScreen
