#pragma once
// The demand product's transfer-in form: the amount, the envelope row (demand products take no
// envelopes), the choice between the balance and quick pay, the pay button and the agreement link.
// Its figures are fixed: any typed amount shows "确认支付￥999.00". The pay button, the agreement
// and the envelope row report their action to `actionBlock`.
#include <functional>
#include <memory>

#include "Theme.h"
#include "base/Value.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class HomeTransferView : public ui::View, public ui::TextFieldDelegate {
public:
    // What the user asked of the form: the envelope row, pay, or the agreement link.
    enum class Action { Envelopes, Submit, Protocol };

    explicit HomeTransferView(const gfx::Rect& frame);
    // Made and built (the form hands itself to its field as delegate).
    static std::shared_ptr<HomeTransferView> initWithFrame(const gfx::Rect& frame);

    std::function<void(Action)> actionBlock;

    std::shared_ptr<ui::View> vTop;
    std::shared_ptr<ui::Label> lblMoneyContent;
    std::shared_ptr<ui::TextField> tfMoney;
    std::shared_ptr<ui::View> lblSep;
    std::shared_ptr<ui::View> vLuckBag;
    std::shared_ptr<ui::Label> lblLuckyBagContent;
    std::shared_ptr<ui::Label> lblLuckyBag;
    std::shared_ptr<ui::View> imvJump;
    std::shared_ptr<ui::Label> lblSelect;
    std::shared_ptr<ui::View> vBtm;
    std::shared_ptr<ui::View> vAvail;
    std::shared_ptr<ui::View> imvAvailMoney;
    std::shared_ptr<ui::Label> lblAvailMoney;
    std::shared_ptr<ui::Button> btnMoney;
    std::shared_ptr<ui::View> lblSepBtm;
    std::shared_ptr<ui::View> vBank;
    std::shared_ptr<ui::View> imvBank;
    std::shared_ptr<ui::Label> lblBank;
    std::shared_ptr<ui::Label> lblBankContent;
    std::shared_ptr<ui::Button> btnBank;
    std::shared_ptr<ui::Label> lblMaxMoney;
    std::shared_ptr<ui::Button> btnSubmit;
    std::shared_ptr<ui::Label> lblSubmit;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Button> btnProtocol;

    void configViews();
    // The argument is not read: the balance shown is fixed.
    void configViewWithDict(const base::Value& dict);
    void calculPayforMoney();
    // The pay button and the agreement link: hands `action` to `actionBlock`.
    void btnClick(Action action);
    void tapLucky();
    void tapAvail();
    void tapBank();
    void configBtnStatus();

    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
};
