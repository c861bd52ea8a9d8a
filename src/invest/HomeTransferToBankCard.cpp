/*
 * A form for moving money out of the demand product to a bank card. It is stacked as three
 * bordered white cards (card, amount, pay password), then "找回支付密码", a note, and "确认转出". Each text
 * field's change re-runs configBtnStatus. Each button press hands its Action to actionBlock for
 * the owner to act on.
 */
#include "HomeTransferToBankCard.h"

#include "HomeTransferView.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

HomeTransferToBankCard::HomeTransferToBankCard(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<HomeTransferToBankCard> HomeTransferToBankCard::initWithFrame(const gfx::Rect& frame) {
    auto view = std::make_shared<HomeTransferToBankCard>(frame);
    view->setupViews();
    return view;
}

// The card is added to this view itself, so callers receive it already attached.
std::shared_ptr<ui::View> HomeTransferToBankCard::creatView(const gfx::Rect& frame) {
    auto v = UIKitFactory::createViewWithFrame(frame, gfx::Color::white(), sharedAs<ui::View>());
    v->layer.borderWidth = 0.5;
    v->layer.borderColor = theme::kLine;
    return v;
}

// The label comes back unattached and unsized; setupViews places it with the place helper.
std::shared_ptr<ui::Label> HomeTransferToBankCard::creatlblWithTitle(const std::string& title,
                                                                     gfx::Color withTextColor,
                                                                     double WithFont) {
    auto label = std::make_shared<ui::Label>();
    label->setText(title);
    label->textColor = withTextColor;
    label->font = gfx::Font::systemFont(WithFont);
    return label;
}

// This calls sharedAs, so it must run only once the view is held by a shared_ptr, as it is inside
// setupViews via initWithFrame.
std::shared_ptr<ui::TextField>
HomeTransferToBankCard::creatTfWithPlaceholder(const std::string& placeholder) {
    auto field = std::make_shared<ui::TextField>();
    field->placeholder = placeholder;
    field->font = gfx::Font::systemFont(14);
    field->textAlignment = gfx::TextAlignment::Right;
    std::weak_ptr<HomeTransferToBankCard> weak = sharedAs<HomeTransferToBankCard>();
    field->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->configBtnStatus();
        },
        ui::EditingChanged);
    return field;
}

void HomeTransferToBankCard::setupViews() {
    const double W = ui::Screen::main().width;
    auto place = [](const std::shared_ptr<ui::View>& view, const gfx::Rect& frame,
                    const std::shared_ptr<ui::View>& in) {
        view->setFrame(frame);
        in->addSubview(view);
    };

    // Each card starts below the previous one. vTop spans 15 to 75, vCenter 85 to 129, and vBtm
    // 139 to 183. Then the forget button spans 191 to 211, the note 231 to 245, and the submit
    // button 253 to 293.
    vTop = creatView({-1, 15, W + 2, 60});
    // A plain rounded, coloured square stands in for the bank logo, not an image view.
    imvLogo = UIKitFactory::createViewWithFrame({16, 15, 30, 30}, gfx::Color::rgb(230, 60, 60), vTop);
    imvLogo->layer.cornerRadius = 4;
    lblBank = creatlblWithTitle("银行", theme::kTextDark, 14);
    place(lblBank, {56, 12, 120, 20}, vTop);
    lblBankContent = creatlblWithTitle("储蓄卡", theme::kTextLight, 9);
    place(lblBankContent, {56, 33, 120, 14}, vTop);
    lblBankNum = creatlblWithTitle("**** **** **** ****", theme::kTextMid, 12);
    lblBankNum->textAlignment = gfx::TextAlignment::Right;
    // The label is 160 wide from W-175, so its right edge sits 15 from the screen edge, like the
    // text fields.
    place(lblBankNum, {W - 175, 0, 160, 60}, vTop);

    vCenter = creatView({-1, vTop->frame().maxY() + 10, W + 2, 44});
    lblMoney = creatlblWithTitle("转出金额(元)", theme::kTextDark, 14);
    place(lblMoney, {16, 0, 100, 44}, vCenter);
    tfMoney = creatTfWithPlaceholder("本次最多可转出9000.00元");
    tfMoney->keyboardType = ui::KeyboardType::DecimalPad;
    place(tfMoney, {116, 0, W - 131, 44}, vCenter);

    vBtm = creatView({-1, vCenter->frame().maxY() + 10, W + 2, 44});
    lblPwd = creatlblWithTitle("支付密码", theme::kTextDark, 14);
    place(lblPwd, {16, 0, 100, 44}, vBtm);
    tfPwd = creatTfWithPlaceholder("请输入支付密码");
    // A password field: what is typed is drawn as dots.
    tfPwd->secureTextEntry = true;
    place(tfPwd, {116, 0, W - 131, 44}, vBtm);

    btnForgetPwd = UIKitFactory::createButtonWithFrame(
        {W - 15 - 90, vBtm->frame().maxY() + 8, 90, 20}, "找回支付密码", "", "", gfx::Font::systemFont(13),
        gfx::Color::rgb(58, 91, 191), gfx::Color::clear(), sharedAs<ui::View>());
    lblContent = creatlblWithTitle("当天24点前到账", theme::kTextMid, 10);
    lblContent->textAlignment = gfx::TextAlignment::Center;
    place(lblContent, {15, btnForgetPwd->frame().maxY() + 20, W - 30, 14}, sharedAs<ui::View>());
    btnSubmit = UIKitFactory::createButtonWithFrame(
        {15, lblContent->frame().maxY() + 8, W - 30, 40}, "确认转出", "", "", gfx::Font::systemFont(15),
        gfx::Color::white(), HomeTransferView::enabledColor(), sharedAs<ui::View>());
    btnSubmit->layer.cornerRadius = 5;
    btnSubmit->setClipsToBounds(true);

    std::weak_ptr<HomeTransferToBankCard> weak = sharedAs<HomeTransferToBankCard>();
    // The helper captures weak by reference, but it is used only within this function. Each action
    // closure copies weak and action, so it outlives the helper safely.
    auto reports = [&](const std::shared_ptr<ui::Button>& button, Action action) {
        button->addAction(
            [weak, action](ui::Control&) {
                if (auto form = weak.lock()) form->btnClick(action);
            },
            ui::TouchUpInside);
    };
    reports(btnForgetPwd, Action::ForgetPwd);
    reports(btnSubmit, Action::Submit);
    // Both fields start empty, so the submit button starts disabled.
    configBtnStatus();
}

// With no callback set, a press does nothing.
void HomeTransferToBankCard::btnClick(Action action) {
    if (actionBlock) actionBlock(action);
}

void HomeTransferToBankCard::configBtnStatus() {
    // Only emptiness is checked; the amount text is not parsed here.
    const bool filled = !tfMoney->text().empty() && !tfPwd->text().empty();
    btnSubmit->setEnabled(filled);
    btnSubmit->setBackgroundColor(filled ? HomeTransferView::enabledColor()
                                         : HomeTransferView::disabledColor());
}
