#pragma once
// Transfer out of the demand product to the bank card: the card (shown as a placeholder), the
// amount, the pay password, "找回支付密码" and "确认转出"; both buttons hand their action to
// `actionBlock`. "确认转出" is enabled while both the amount and the password hold text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
} // namespace ui

class HomeTransferToBankCard : public ui::View {
public:
    // What the user asked of the form: a new pay password, or the transfer. Numbered as the
    // console writes them.
    enum class Action : int64_t { ForgetPwd = 301, Submit = 302 };

    explicit HomeTransferToBankCard(const gfx::Rect& frame);
    static std::shared_ptr<HomeTransferToBankCard> initWithFrame(const gfx::Rect& frame);

    std::function<void(Action)> actionBlock;

    std::shared_ptr<ui::View> vTop;
    std::shared_ptr<ui::View> imvLogo;
    std::shared_ptr<ui::Label> lblBank;
    std::shared_ptr<ui::Label> lblBankContent;
    std::shared_ptr<ui::Label> lblBankNum;
    std::shared_ptr<ui::View> vCenter;
    std::shared_ptr<ui::Label> lblMoney;
    std::shared_ptr<ui::TextField> tfMoney;
    std::shared_ptr<ui::View> vBtm;
    std::shared_ptr<ui::Label> lblPwd;
    std::shared_ptr<ui::TextField> tfPwd;
    std::shared_ptr<ui::Button> btnForgetPwd;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Button> btnSubmit;

    void setupViews();
    void btnClick(Action action);
    void configBtnStatus();

    // A white card with a 0.5 border of grey 225.
    std::shared_ptr<ui::View> creatView(const gfx::Rect& frame);
    std::shared_ptr<ui::Label> creatlblWithTitle(const std::string& title, gfx::Color withTextColor,
                                                 double WithFont);
    // Placeholder, system font 14, right-aligned; each change restyles "确认转出".
    std::shared_ptr<ui::TextField> creatTfWithPlaceholder(const std::string& placeholder);
};
