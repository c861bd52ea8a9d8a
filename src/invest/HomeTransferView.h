#pragma once
// The demand product's transfer-in form: the amount, the envelope row (demand products take no
// envelopes), the choice between the balance (201) and quick pay (202), the pay button (203) and
// the agreement link (204). Its figures are fixed: any typed amount shows "确认支付￥999.00". The
// pay button, the agreement and the envelope row (0) are handed to `actionBlock`.
#include <cstdint>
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
    static constexpr int kTagMoney = 201;
    static constexpr int kTagBank = 202;
    static constexpr int kTagSubmit = 203;
    static constexpr int kTagProtocol = 204;

    explicit HomeTransferView(const gfx::Rect& frame);
    // Made and built (the form hands itself to its field as delegate).
    static std::shared_ptr<HomeTransferView> initWithFrame(const gfx::Rect& frame);

    std::function<void(int64_t)> actionBlock;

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
    void btnClick(int tag);
    void tapLucky();
    void tapAvail();
    void tapBank();
    void configBtnStatus();

    bool textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                         const std::string& replacement) override;

    static gfx::Color enabledColor() { return theme::kCommitBlue; }
    static gfx::Color disabledColor() { return theme::kDisabledGrey; }
};
