/*
 * Builds the share-envelope offer card and wires its two buttons. `initViews` stacks the image,
 * title, content and "发红包" down the card, each placed from the previous view's bottom edge.
 * `btnWithFrame` adds the close button. Both buttons reach the view through a weak reference, so a
 * tap after the view is gone does nothing. "发红包" goes through `shareLuckyMoney`, which runs
 * `shareBlock` before dismissing.
 */
#include "ShareLuckyMoney.h"

#include "AppImages.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

std::shared_ptr<ShareLuckyMoney> ShareLuckyMoney::create(const gfx::Rect&) {
    return make<ShareLuckyMoney>();
}

ShareLuckyMoney::ShareLuckyMoney() = default;

void ShareLuckyMoney::initViews() {
    const double W = ui::Screen::main().bounds().width();
    const double H = ui::Screen::main().bounds().height();
    // The card is 100 narrower than the screen and starts at x 40, so it is centred: 275 wide on a
    // 375-wide screen.
    const double C = W - 100;

    // The card is 225 tall, with its top 100 above the screen's middle.
    whiteView = std::make_shared<ui::View>(gfx::Rect{40, H / 2 - 100, C, 225});
    whiteView->backgroundColor = theme::kBackground;
    addSubview(whiteView);

    // The close button is 13 square, inset 10 from the card's top right corner. It must be made
    // after `whiteView`, since `btnWithFrame` adds it there.
    cancelBtn = btnWithFrame({C - 10 - 13, 10, 13, 13});

    imv = std::make_shared<ui::ImageView>(gfx::Rect{C / 2 - 40, 30, 79, 80});
    imv->image = AppImages::named("moeney");
    whiteView->addSubview(imv);

    // Each row is placed from the one above. The title starts 10 below the image (110 → 120), the
    // content 20 below the title (140 → 160), and the button 5 below the content, spanning 180 to
    // 216.
    lblTitle = std::make_shared<ui::Label>(gfx::Rect{15, imv->frame().maxY() + 10, C - 30, 20});
    lblTitle->setText("恭喜获得Tessavon分享红包可以分享");
    lblTitle->textAlignment = gfx::TextAlignment::Center;
    lblTitle->textColor = gfx::Color::rgb(255, 67, 61);
    lblTitle->font = gfx::Font::systemFont(11);
    whiteView->addSubview(lblTitle);

    lblContent = std::make_shared<ui::Label>(gfx::Rect{15, lblTitle->frame().maxY() + 20, C - 30, 15});
    lblContent->setText("请在下次投资的时候使用");
    lblContent->textAlignment = gfx::TextAlignment::Center;
    lblContent->textColor = theme::kTextMid;
    lblContent->font = gfx::Font::systemFont(10);
    whiteView->addSubview(lblContent);

    btnLuckyMoney = ui::Button::create(gfx::Rect{15, lblContent->frame().maxY() + 5, C - 30, 36});
    btnLuckyMoney->backgroundColor = theme::kBrandBlue;
    btnLuckyMoney->setTitle("发红包", ui::StateNormal);
    btnLuckyMoney->setTitleColor(gfx::Color::white(), ui::StateNormal);
    btnLuckyMoney->titleLabel()->font = gfx::Font::systemFont(15);
    btnLuckyMoney->layer.cornerRadius = 5;
    btnLuckyMoney->setClipsToBounds(true);
    std::weak_ptr<ShareLuckyMoney> weak = sharedAs<ShareLuckyMoney>();
    btnLuckyMoney->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->shareLuckyMoney();
        },
        ui::TouchUpInside);
    whiteView->addSubview(btnLuckyMoney);
}

std::shared_ptr<ui::Button> ShareLuckyMoney::btnWithFrame(const gfx::Rect& frame) {
    auto button = ui::Button::create(frame, ui::ButtonType::System);
    button->setBackgroundImage(AppImages::named("x"), ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(18);
    std::weak_ptr<ShareLuckyMoney> weak = sharedAs<ShareLuckyMoney>();
    button->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->dismiss();
        },
        ui::TouchUpInside);
    whiteView->addSubview(button);
    return button;
}

void ShareLuckyMoney::shareLuckyMoney() {
    // Without a block it returns before dismissing, so the card stays up.
    if (!shareBlock) return;
    shareBlock();
    dismiss();
}

gfx::Rect ShareLuckyMoney::dismissedFrame() const {
    // The card leaves with the screen's width as its y, as it always has.
    const auto screen = ui::Screen::main().bounds();
    return {0, screen.width(), screen.width(), screen.height()};
}
