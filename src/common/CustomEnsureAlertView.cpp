/*
 * Shows a modal confirm dialog over the application's first window. `showWithTitle` builds the
 * view tree, then plays a pop animation on the card. A half-transparent black backdrop covers the
 * window, and a centred rounded card holds a title, a word-wrapped message whose measured height
 * sizes the card, and one or two buttons along its bottom row. Button taps reach the weakly held
 * `delegate` through `btnClick`, and a tap on the backdrop removes the dialog. Every closure holds
 * the dialog weakly, so the buttons and recognizer it owns do not keep it alive.
 */
#include "CustomEnsureAlertView.h"

#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "gfx/Font.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayerAnimation.h"
#include "ui/Screen.h"
#include "ui/Window.h"

CustomEnsureAlertView::CustomEnsureAlertView() = default;

void CustomEnsureAlertView::showWithTitle(const std::string& title, const std::string& message,
                                          const std::string& btnLeftTitle, const std::string& btnRightTitle) {
    initInterfaceWithTitle(title, message, btnLeftTitle, btnRightTitle);
    // The animation runs only if a card was built. With no window, a first call builds nothing and
    // `vContent` stays null.
    if (vContent) animationWithView(*vContent, 0.6);
}

void CustomEnsureAlertView::initInterfaceWithTitle(const std::string& title, const std::string& message,
                                                   const std::string& LeftTitle,
                                                   const std::string& rightTitle) {
    auto windows = ui::Application::shared().windows();
    // With no window at all, nothing is attached or built.
    if (windows.empty()) return;
    auto window = windows.front();
    window->addOverlay(sharedAs<ui::View>());
    setFrame(window->frame());

    const double w = ui::Screen::main().width;
    // Sizes scale with screen width against a 375 base. At 375 the card is 250 wide, the margin
    // 45, the button row 40 and the message 160 wide.
    const double cardWidth = w * 250 / 375;
    const double margin = w * 45 / 375;
    const double rowHeight = w * 40 / 375;
    const double messageWidth = cardWidth - 2 * margin;
    const bool twoButtons = !LeftTitle.empty() && !rightTitle.empty();
    // When both titles are present, the buttons split the row in half (125 each at width 375);
    // otherwise one button spans the full card width.
    fBtnWidth_ = twoButtons ? cardWidth / 2 : cardWidth;
    // The message is measured in font 13 at the message width, with 300 as the height bound handed
    // to the measure.
    const double h =
        Calculate::sizeWithFontCustom(message, gfx::Font::systemFont(13), {messageWidth, 300}).height;

    auto self = sharedAs<CustomEnsureAlertView>();
    vBg = UIKitFactory::createViewWithFrame(ui::Screen::main().bounds(), gfx::Color::black(), self);
    vBg->setAlpha(0.5);

    // The card height is the message height plus 60 for the title and gaps, plus the button row. A
    // 32-high message at width 375 gives 132.
    const double cardHeight = h + 60 + rowHeight;
    vContent = UIKitFactory::createViewWithFrame({0, 0, cardWidth, cardHeight}, theme::kBackground, self);
    vContent->setCenter(vBg->center());
    vContent->layer.cornerRadius = 13;
    vContent->setClipsToBounds(true);

    lblTintShow = UIKitFactory::createLabelWithFrame({0, 15, cardWidth, 15}, title, gfx::Font::systemFont(16),
                                                     theme::kTextDark, gfx::TextAlignment::Center, vContent);
    lblTipShow = UIKitFactory::createLabelWithFrame(
        {margin, lblTintShow->frame().maxY() + 15, messageWidth, h}, message, gfx::Font::systemFont(13),
        theme::kTextMid, gfx::TextAlignment::Center, vContent);
    // Wrapped by word over as many lines as it needs, within the height measured above.
    lblTipShow->lineBreakMode = gfx::LineBreakMode::WordWrap;
    lblTipShow->numberOfLines = 0;

    // The 1-point line sits at the top of the button row, and the buttons start just below it.
    vLineSep = UIKitFactory::createViewWithFrame({0, cardHeight - rowHeight, cardWidth, 1},
                                                 gfx::Color::white(), vContent);

    std::weak_ptr<CustomEnsureAlertView> weak = self;
    // The lambda captures the locals by reference, which holds only because it runs within this
    // function. The buttons' actions capture `weak` and `action` by value.
    auto makeButton = [&](double x, const std::string& text, gfx::Color color, Action action) {
        auto button = UIKitFactory::createButtonWithFrame(
            {x, vLineSep->frame().maxY(), fBtnWidth_, rowHeight}, text, "", "", gfx::Font::systemFont(16),
            color, gfx::Color::clear(), vContent);
        button->layer.cornerRadius = 5;
        button->setClipsToBounds(true);
        button->addAction(
            [weak, action](ui::Control&) {
                if (auto s = weak.lock()) s->btnClick(action);
            },
            ui::TouchUpInside);
        return button;
    };
    // The left button is always made, at x 0, even when its title is empty.
    btnEnsure = makeButton(0, LeftTitle, theme::kCommitBlue, Action::Left);
    if (!rightTitle.empty()) {
        // The right button starts at `fBtnWidth_`, with a 1-point vertical line at the same x
        // dividing the two halves.
        btnCancel = makeButton(fBtnWidth_, rightTitle, theme::kTextLight, Action::Right);
        vLineHSep = UIKitFactory::createViewWithFrame({fBtnWidth_, cardHeight - rowHeight, 1, rowHeight},
                                                      gfx::Color::white(), vContent);
    }

    // A tap outside the card closes the dialog.
    vBg->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->disappear();
    }));
}

void CustomEnsureAlertView::btnClick(Action action) {
    // If the delegate is gone, the tap does nothing. A button tap never closes the dialog here;
    // that is left to the delegate.
    auto d = delegate.lock();
    if (!d) return;
    if (action == Action::Left && btnEnsure)
        d->CustomLeftAlertViewBtnEnsureClick(*btnEnsure);
    else if (action == Action::Right && btnCancel)
        d->CustomRightAlertViewBtnEnsureClick(*btnCancel);
}

void CustomEnsureAlertView::disappear() {
    // In this file, taking the dialog out of its superview is the only way it closes.
    removeFromSuperview();
}

void CustomEnsureAlertView::animationWithView(ui::View& view, double duration) {
    // The keyframes step the layer's `"transform"` through 0.5, 1.2 and 1.0 over `duration`.
    auto pop = ui::LayerAnimation::keyframe("transform", {0.5, 1.2, 1.0}, duration);
    pop->timing = ui::TimingFunction::EaseInEaseOut;
    // These two settings keep the animation on the layer after it ends, holding its last keyframe.
    pop->removedOnCompletion = false;
    pop->fillMode = ui::FillMode::Forwards;
    view.layer.addAnimation(pop, "");
}
