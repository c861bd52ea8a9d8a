/*
 * A form for moving money out of the demand product to the account balance. It has one amount
 * field and "确认转出", which is enabled only while the field holds text. A press parses the text,
 * checks it against kMaxFen, and passes the text as typed to actionBlock.
 */
#include "HomeTranferToAvailableMoney.h"

#include "HomeTransferView.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Amount.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

HomeTranferToAvailableMoney::HomeTranferToAvailableMoney(const gfx::Rect& frame) : ui::View(frame) {}

// setupViews runs only after make_shared, because it calls sharedAs on the view.
std::shared_ptr<HomeTranferToAvailableMoney>
HomeTranferToAvailableMoney::initWithFrame(const gfx::Rect& frame) {
    auto view = std::make_shared<HomeTranferToAvailableMoney>(frame);
    view->setupViews();
    return view;
}

void HomeTranferToAvailableMoney::setupViews() {
    const double W = ui::Screen::main().width;
    auto self = sharedAs<HomeTranferToAvailableMoney>();
    // The controls' actions capture only a weak pointer, so the closures held by this view's own
    // controls keep no strong reference back to it.
    std::weak_ptr<HomeTranferToAvailableMoney> weak = self;
    // Starting at x -1 and running W+2 wide puts the side borders just off screen, so only the top
    // and bottom lines show.
    vTop = UIKitFactory::createViewWithFrame({-1, 15, W + 2, 44}, gfx::Color::white(), self);
    vTop->layer.borderWidth = 0.5;
    vTop->layer.borderColor = theme::kLine;
    lblMoneyContent =
        UIKitFactory::createLabelWithFrame({16, 0, 100, 44}, "转出金额(元)", gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Left, vTop);
    tfMoney = std::make_shared<ui::TextField>(gfx::Rect{116, 0, W - 131, 44});
    tfMoney->placeholder = "本次最多可转出9000.00元";
    tfMoney->font = gfx::Font::systemFont(14);
    tfMoney->keyboardType = ui::KeyboardType::DecimalPad;
    tfMoney->textAlignment = gfx::TextAlignment::Right;
    tfMoney->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->configBtnStatus();
        },
        ui::EditingChanged);
    vTop->addSubview(tfMoney);
    btn = UIKitFactory::createButtonWithFrame({15, vTop->frame().maxY() + 30, W - 30, 40}, "确认转出", "", "",
                                              gfx::Font::systemFont(15), gfx::Color::white(),
                                              HomeTransferView::enabledColor(), self);
    btn->layer.cornerRadius = 5;
    btn->setClipsToBounds(true);
    btn->addAction(
        [weak](ui::Control&) {
            if (auto form = weak.lock()) form->btnClick();
        },
        ui::TouchUpInside);
    // The field starts empty, so the button starts disabled and grey.
    configBtnStatus();
}

void HomeTranferToAvailableMoney::configBtnStatus() {
    const bool filled = !tfMoney->text().empty();
    btn->setEnabled(filled);
    btn->setBackgroundColor(filled ? HomeTransferView::enabledColor() : HomeTransferView::disabledColor());
}

void HomeTranferToAvailableMoney::btnClick() {
    // With no callback set, the text is not even parsed.
    if (!actionBlock) return;
    // Compared in whole fen: 9000 passes, 9000.01 does not.
    const auto amount = base::Amount::parse(tfMoney->text());
    // Text that does not parse returns silently, as does an amount above 900000 fen. The callback
    // gets the original text, not the parsed amount.
    if (!amount || amount->fen() > kMaxFen) return;
    actionBlock(tfMoney->text());
}
