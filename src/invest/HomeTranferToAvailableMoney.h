#pragma once
// Transfer out of the demand product to the account balance: the amount and "确认转出". At most
// 9000.00 may be transferred: a larger amount (or text that is no amount) does nothing.
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
class TextField;
} // namespace ui

class HomeTranferToAvailableMoney : public ui::View {
public:
    // The most that may be transferred, in fen.
    static constexpr int64_t kMaxFen = 900000;

    explicit HomeTranferToAvailableMoney(const gfx::Rect& frame);
    static std::shared_ptr<HomeTranferToAvailableMoney> initWithFrame(const gfx::Rect& frame);

    // Receives the amount as typed.
    std::function<void(const std::string&)> actionBlock;

    std::shared_ptr<ui::View> vTop;
    std::shared_ptr<ui::Label> lblMoneyContent;
    std::shared_ptr<ui::TextField> tfMoney;
    std::shared_ptr<ui::Button> btn;

    void setupViews();
    void btnClick();
    void configBtnStatus();
};
