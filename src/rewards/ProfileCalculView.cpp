/*
 * Builds and drives the experience-money card. `create` makes the view through `make`.
 * `showWithDict` stores the record and flag, then shows the card. `initViews` lays the card out
 * from the screen's bounds. Cancel and close share one action that dismisses through a weak
 * reference. "确定" only calls `useExperienceBlock`, so the card stays up until its owner dismisses
 * it.
 */
#include "ProfileCalculView.h"

#include "AppImages.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

std::shared_ptr<ProfileCalculView> ProfileCalculView::create() {
    return make<ProfileCalculView>();
}

ProfileCalculView::ProfileCalculView() = default;

// Stores the record and flag before showing; nothing in this file reads them again.
void ProfileCalculView::showWithDict(const base::Value& record, bool withIsProj) {
    dict = record;
    isProj = withIsProj;
    show();
}

void ProfileCalculView::initViews() {
    const double W = ui::Screen::main().bounds().width();
    const double H = ui::Screen::main().bounds().height();
    // C is the card width, leaving 30 points on each side: on a 375-wide screen the card is 315
    // wide, starting at x 30.
    const double C = W - 60;
    const gfx::Color grey51 = theme::kTextDark;
    // The actions capture the view weakly, so the buttons do not keep their own popup alive; a tap
    // after the view is gone does nothing.
    std::weak_ptr<ProfileCalculView> weak = sharedAs<ProfileCalculView>();
    auto dismissAction = [weak](ui::Control&) {
        if (auto self = weak.lock()) self->dismiss();
    };

    // The card is 150 tall with its top 120 above the screen's middle: with H 667 it spans y 213.5
    // to 363.5.
    whiteView = std::make_shared<ui::View>(gfx::Rect{30, H / 2 - 120, C, 150});
    whiteView->backgroundColor = theme::kBackground;
    whiteView->layer.cornerRadius = 5;
    whiteView->setClipsToBounds(true);
    addSubview(whiteView);

    lblTitle = std::make_shared<ui::Label>(gfx::Rect{C / 2 - 50, 9, 100, 25});
    lblTitle->setText("体验金");
    lblTitle->textAlignment = gfx::TextAlignment::Center;
    lblTitle->textColor = grey51;
    whiteView->addSubview(lblTitle);

    btnClose = ui::Button::create(gfx::Rect{C - 23, 10, 13, 13});
    btnClose->setBackgroundImage(AppImages::named("x"), ui::StateNormal);
    btnClose->addAction(dismissAction, ui::TouchUpInside);
    whiteView->addSubview(btnClose);

    lblMessage = std::make_shared<ui::Label>(gfx::Rect{15, 59, C - 30, 20});
    lblMessage->setText("是否使用该体验金");
    lblMessage->textAlignment = gfx::TextAlignment::Center;
    lblMessage->font = gfx::Font::systemFont(15);
    lblMessage->textColor = grey51;
    whiteView->addSubview(lblMessage);

    // The two buttons split the card less its 15-point insets: with C 315 each is 142.5 wide. The
    // divider sits 1 past cancel's right edge and confirm 2 past it.
    const double buttonWidth = (C - 30) / 2;
    btnCancel = ui::Button::create(gfx::Rect{15, 105, buttonWidth, 35});
    btnCancel->setTitle("取消", ui::StateNormal);
    btnCancel->setTitleColor(grey51, ui::StateNormal);
    btnCancel->titleLabel()->font = gfx::Font::systemFont(13);
    btnCancel->backgroundColor = gfx::Color::clear();
    btnCancel->addAction(dismissAction, ui::TouchUpInside);
    whiteView->addSubview(btnCancel);

    auto line = std::make_shared<ui::View>(gfx::Rect{btnCancel->frame().maxX() + 1, 112, 0.5, 25});
    line->backgroundColor = theme::kCommitBlue;
    whiteView->addSubview(line);

    btnSure = ui::Button::create(gfx::Rect{btnCancel->frame().maxX() + 2, 105, buttonWidth, 35});
    btnSure->setTitle("确定", ui::StateNormal);
    btnSure->setTitleColor(grey51, ui::StateNormal);
    btnSure->titleLabel()->font = gfx::Font::systemFont(15);
    btnSure->addAction(
        [weak](ui::Control&) {
            auto self = weak.lock();
            // Without a block set, "确定" does nothing and the card stays.
            if (self && self->useExperienceBlock) self->useExperienceBlock();
        },
        ui::TouchUpInside);
    whiteView->addSubview(btnSure);
}

// The popup leaves to a full-screen-sized frame whose y is the screen's width.
gfx::Rect ProfileCalculView::dismissedFrame() const {
    const auto screen = ui::Screen::main().bounds();
    return {0, screen.width(), screen.width(), screen.height()};
}
