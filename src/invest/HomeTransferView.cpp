/*
 * The transfer-in form is laid out on a 320-wide grid scaled by the screen width. It has an amount
 * and lucky-bag card, a payment-method card with two mutually exclusive choices (balance, quick
 * pay), and the pay button with its agreement link. Row taps and button presses either flip the
 * payment choice locally or report an Action through actionBlock. The text field's delegate hook
 * rewrites the pay caption on every edit, and its change action re-runs configBtnStatus.
 */
#include "HomeTransferView.h"

#include "AppImages.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
// Used only for the agreement part of the protocol button's title.
const gfx::Color kLinkBlue = gfx::Color::rgb(59, 89, 152);

// A white card with the thin grey border of the forms.
std::shared_ptr<ui::View> card(const gfx::Rect& frame, const std::shared_ptr<ui::View>& in) {
    auto v = UIKitFactory::createViewWithFrame(frame, gfx::Color::white(), in);
    v->layer.borderWidth = 0.5;
    v->layer.borderColor = theme::kLine;
    return v;
}

// The round choice mark of a payment row.
std::shared_ptr<ui::Button> choiceButton(const gfx::Rect& frame, const std::shared_ptr<ui::View>& in) {
    auto b = UIKitFactory::createButtonWithFrame(frame, "", "", "", gfx::Font::systemFont(12),
                                                 theme::kTextMid, gfx::Color::white(), in);
    b->layer.cornerRadius = frame.width() / 2;
    b->layer.borderWidth = 0.5;
    b->layer.borderColor = theme::kTextMid;
    b->setClipsToBounds(true);
    b->setImage(AppImages::named("select_h"), ui::StateSelected);
    return b;
}
} // namespace

HomeTransferView::HomeTransferView(const gfx::Rect& frame) : ui::View(frame) {}

std::shared_ptr<HomeTransferView> HomeTransferView::initWithFrame(const gfx::Rect& frame) {
    auto view = std::make_shared<HomeTransferView>(frame);
    view->configViews();
    return view;
}

void HomeTransferView::configViews() {
    const double W = ui::Screen::main().width;
    // s scales the layout from 320 wide: at 375 it is 1.171875, making rowH about 49.2.
    const double s = W / 320;
    const double rowH = 42 * s;
    auto self = sharedAs<HomeTransferView>();
    std::weak_ptr<HomeTransferView> weak = self;
    // Plain views take no touches by default, so interaction is enabled first. The recognizer
    // calls the given member on the form only while it is still alive.
    auto tap = [&](const std::shared_ptr<ui::View>& v, void (HomeTransferView::*action)()) {
        v->userInteractionEnabled = true;
        v->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak, action](ui::GestureRecognizer&) {
                if (auto form = weak.lock()) (form.get()->*action)();
            }));
    };

    // The 84s-high card splits into the 42s amount row and the 42s lucky-bag row below it.
    vTop = card({-1, 15 * s, W + 2, 84 * s}, self);
    lblMoneyContent =
        UIKitFactory::createLabelWithFrame({16, 0, 100 * s, rowH}, "投资金额(元)", gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Left, vTop);
    // The field starts after the 100s caption and ends 15 from the right edge: 16 + 100s + (W - 31
    // - 100s) = W - 15.
    tfMoney = std::make_shared<ui::TextField>(gfx::Rect{16 + 100 * s, 0, W - 31 - 100 * s, rowH});
    tfMoney->placeholder = "1元起投,每人投资上限100,000元";
    tfMoney->font = gfx::Font::systemFont(12);
    tfMoney->keyboardType = ui::KeyboardType::DecimalPad;
    tfMoney->borderStyle = ui::BorderStyle::None;
    tfMoney->textAlignment = gfx::TextAlignment::Right;
    // As delegate, this view gets textFieldShouldChangeCharacters before each edit, which
    // refreshes the pay caption.
    tfMoney->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    tfMoney->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->configBtnStatus();
        },
        ui::EditingChanged);
    vTop->addSubview(tfMoney);
    lblSep = UIKitFactory::createViewWithFrame({16, rowH - 0.5, W - 15, 0.5}, theme::kLine, vTop);
    vLuckBag =
        UIKitFactory::createViewWithFrame({0, rowH, W + 2, vTop->height() - rowH}, gfx::Color::clear(), vTop);
    lblLuckyBag = UIKitFactory::createLabelWithFrame({16, 0, 100 * s, vLuckBag->height()}, "可用红包",
                                                     gfx::Font::systemFont(14), theme::kTextDark,
                                                     gfx::TextAlignment::Left, vLuckBag);
    lblLuckyBagContent = UIKitFactory::createLabelWithFrame(
        {16 + 100 * s, 0, W - 44 - 100 * s, vLuckBag->height()}, "活期产品不适用红包",
        gfx::Font::systemFont(12), theme::kTextLight, gfx::TextAlignment::Right, vLuckBag);
    imvJump = UIKitFactory::createImageViewWithFrame({W - 15 - 7.5, (vLuckBag->height() - 14) / 2, 7.5, 14},
                                                     "icon_more", vLuckBag);
    tap(vLuckBag, &HomeTransferView::tapLucky);

    lblSelect = UIKitFactory::createLabelWithFrame({15, vTop->frame().maxY(), W - 30, 30 * s}, "选择支付方式",
                                                   gfx::Font::systemFont(12), theme::kTextLight,
                                                   gfx::TextAlignment::Left, self);
    // This card holds two 55s payment rows, 110s in all.
    vBtm = card({-1, lblSelect->frame().maxY(), W + 2, 110 * s}, self);
    const double payH = 55 * s;
    vAvail = UIKitFactory::createViewWithFrame({0, 0, W + 2, payH}, gfx::Color::clear(), vBtm);
    imvAvailMoney = UIKitFactory::createImageViewWithFrame({16, payH / 2 - 12, 24, 24}, "balance", vAvail);
    lblAvailMoney = UIKitFactory::createLabelWithFrame({50, 0, W - 100, payH}, "账户余额(剩余￥125545.00)",
                                                       gfx::Font::systemFont(14), theme::kTextDark,
                                                       gfx::TextAlignment::Left, vAvail);
    btnMoney = choiceButton({W - 15 - 20, payH / 2 - 10, 20, 20}, vAvail);
    // Balance starts chosen. tapAvail and tapBank always set one mark and clear the other.
    btnMoney->setSelected(true);
    // Tapping anywhere in the row selects it, and so does pressing its mark.
    tap(vAvail, &HomeTransferView::tapAvail);
    lblSepBtm = UIKitFactory::createViewWithFrame({16, payH - 0.5, W - 15, 0.5}, theme::kLine, vBtm);
    vBank = UIKitFactory::createViewWithFrame({0, payH, W + 2, payH}, gfx::Color::clear(), vBtm);
    // The quick-pay mark: a small card drawn in the brand blue.
    imvBank = UIKitFactory::createViewWithFrame({16, payH / 2 - 8, 24, 16}, theme::kBrandBlue, vBank);
    imvBank->layer.cornerRadius = 3;
    lblBank = UIKitFactory::createLabelWithFrame({50, payH / 2 - 19, W - 100, 20}, "快捷支付",
                                                 gfx::Font::systemFont(14), theme::kTextDark,
                                                 gfx::TextAlignment::Left, vBank);
    lblBankContent = UIKitFactory::createLabelWithFrame({50, payH / 2 + 3, W - 100, 14},
                                                        "银盛支付旗下快捷支付", gfx::Font::systemFont(9),
                                                        theme::kTextMid, gfx::TextAlignment::Left, vBank);
    btnBank = choiceButton({W - 15 - 20, payH / 2 - 10, 20, 20}, vBank);
    tap(vBank, &HomeTransferView::tapBank);

    lblMaxMoney = UIKitFactory::createLabelWithFrame({15, vBtm->frame().maxY() + 4 * s, W - 30, 16 * s},
                                                     "本次最大充值金额0元", gfx::Font::systemFont(9),
                                                     theme::kTextMid, gfx::TextAlignment::Left, self);
    // The button carries no title. Its caption is lblSubmit, a label with the same frame added
    // just after it.
    btnSubmit = UIKitFactory::createButtonWithFrame(
        {15, lblMaxMoney->frame().maxY() + 20 * s, W - 30, 40 * s}, "", "", "", gfx::Font::systemFont(15),
        gfx::Color::white(), enabledColor(), self);
    btnSubmit->layer.cornerRadius = 5;
    btnSubmit->setClipsToBounds(true);
    lblSubmit =
        UIKitFactory::createLabelWithFrame(btnSubmit->frame(), "确认支付￥0.00", gfx::Font::systemFont(15),
                                           gfx::Color::white(), gfx::TextAlignment::Center, self);
    lblContent = UIKitFactory::createLabelWithFrame(
        {15, btnSubmit->frame().maxY() + 12 * s, W - 30, 18}, "点击“确定支付”即表示同意并遵守",
        gfx::Font::systemFont(12), theme::kTextMid, gfx::TextAlignment::Center, self);
    btnProtocol = UIKitFactory::createButtonWithFrame(
        {15, lblContent->frame().maxY() + 2, W - 30, 20}, "Tessavon快捷支付协议", "", "",
        gfx::Font::systemFont(12), theme::kTextMid, gfx::Color::clear(), self);
    // The product's name in grey, the agreement's six characters in link blue.
    btnProtocol->titleLabel()->addColor(kLinkBlue, 8, 6);

    auto tapButton = [&](const std::shared_ptr<ui::Button>& button,
                         std::function<void(HomeTransferView&)> act) {
        button->addAction(
            [weak, act = std::move(act)](ui::Control&) {
                if (auto form = weak.lock()) act(*form);
            },
            ui::TouchUpInside);
    };
    tapButton(btnMoney, [](HomeTransferView& form) { form.tapAvail(); });
    tapButton(btnBank, [](HomeTransferView& form) { form.tapBank(); });
    tapButton(btnSubmit, [](HomeTransferView& form) { form.btnClick(Action::Submit); });
    tapButton(btnProtocol, [](HomeTransferView& form) { form.btnClick(Action::Protocol); });
    // The amount field starts empty, so the pay button starts disabled.
    configBtnStatus();
}

// The record is ignored; the balance line is set to a fixed text.
void HomeTransferView::configViewWithDict(const base::Value&) {
    lblAvailMoney->setText("账户余额(剩余￥123456.00)");
}

// This always returns true, so every edit is accepted. The caption is refreshed on each one.
bool HomeTransferView::textFieldShouldChangeCharacters(ui::TextField&, base::utf16::Range,
                                                       const std::string&) {
    calculPayforMoney();
    return true;
}

void HomeTransferView::calculPayforMoney() {
    lblSubmit->setText("确认支付￥999.00");
    // Colouring starts at character 5 and covers six characters. In "确认支付￥999.00" those are
    // "999.00", so the figure is orange and the words and ￥ stay white.
    lblSubmit->addColor(theme::kFigureOrange, 5, 6);
}

// The rule matches the balance transfer-out form: enabled, with the enabled colour, only while the
// field holds text.
void HomeTransferView::configBtnStatus() {
    const bool filled = !tfMoney->text().empty();
    btnSubmit->setEnabled(filled);
    btnSubmit->setBackgroundColor(filled ? enabledColor() : disabledColor());
}

void HomeTransferView::btnClick(Action action) {
    if (actionBlock) actionBlock(action);
}

// Envelopes is reported only from a tap on the lucky-bag row, not from a button.
void HomeTransferView::tapLucky() {
    if (actionBlock) actionBlock(Action::Envelopes);
}

void HomeTransferView::tapAvail() {
    btnMoney->setSelected(true);
    btnBank->setSelected(false);
}

void HomeTransferView::tapBank() {
    btnBank->setSelected(true);
    btnMoney->setSelected(false);
}
