/*
 * Builds the photo-source card on the application's first window and turns its taps into a report
 * or a close. showWithTitle runs initInterfaceWithTitle, which adds the view and builds the
 * backdrop, the card, the title, two buttons and three lines, and then the card pops in. The taps
 * hold the view weakly and lead to btnClick or disappear, which both remove it from its superview.
 */
#include "CustomUpLoadImageView.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayerAnimation.h"
#include "ui/Screen.h"
#include "ui/Window.h"

void CustomUpLoadImageView::showWithTitle(const std::string& title) {
    initInterfaceWithTitle(title);
    // With no window nothing is built, so on a first call vContent is empty and the pop is
    // skipped.
    if (vContent) animationWithView(*vContent, 1.0);
}

void CustomUpLoadImageView::initInterfaceWithTitle(const std::string& title) {
    auto windows = ui::Application::shared().windows();
    if (windows.empty()) return;
    auto window = windows.front();
    window->addOverlay(sharedAs<ui::View>());
    setFrame(window->frame());

    auto self = sharedAs<CustomUpLoadImageView>();
    // The backdrop spans the main screen rather than the window, and at half alpha it dims what
    // lies under the card.
    vBg = UIKitFactory::createViewWithFrame(ui::Screen::main().bounds(), gfx::Color::black(), self);
    vBg->setAlpha(0.5);

    vContent = UIKitFactory::createViewWithFrame({0, 0, kCardWidth, kCardHeight}, gfx::Color::white(), self);
    vContent->setCenter(vBg->center());
    vContent->layer.cornerRadius = 5;
    vContent->setClipsToBounds(true);

    lblTipShow = UIKitFactory::createLabelWithFrame({0, 0, kCardWidth, kCardRowHeight}, title,
                                                    gfx::Font::boldSystemFont(14), theme::kTextDark,
                                                    gfx::TextAlignment::Center, vContent);
    lblTipShow->setBackgroundColor(gfx::Color::white());

    std::weak_ptr<CustomUpLoadImageView> weak = self;
    // Each row is the card's full width at `y`. The action keeps copies of the weak pointer and
    // the source, so it still works after this function returns without keeping the view alive.
    auto makeButton = [&](double y, const std::string& text, Source source) {
        auto button = UIKitFactory::createButtonWithFrame({0, y, kCardWidth, kCardRowHeight}, text, "", "",
                                                          gfx::Font::systemFont(14), theme::kTextDark,
                                                          gfx::Color::white(), vContent);
        button->addAction(
            [weak, source](ui::Control&) {
                if (auto s = weak.lock()) s->btnClick(source);
            },
            ui::TouchUpInside);
        return button;
    };
    // Rows step by 50 points: title 0–50, line at 50, camera 51–101, line at 101, album 102–152,
    // line at 152, leaving 22 points below. Each line is inset 30 points on the 280-wide card.
    vLineSepTop = UIKitFactory::createViewWithFrame({30, 50, 220, 1}, theme::kLine, vContent);
    btnCamera = makeButton(51, "拍照", Source::Camera);
    vLineSepMiddle = UIKitFactory::createViewWithFrame({30, 101, 220, 1}, theme::kLine, vContent);
    btnLibrary = makeButton(102, "从手机相册中选择", Source::Library);
    vLineSepBottom = UIKitFactory::createViewWithFrame({30, 152, 220, 1}, theme::kLine, vContent);

    // Only a tap on the backdrop closes the card; taps on the card between its buttons do nothing.
    vBg->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->disappear();
    }));
}

void CustomUpLoadImageView::btnClick(Source source) {
    // Without a live delegate the card just closes.
    if (auto d = delegate.lock()) d->CustomUpLoadImageViewBtnEnsureClick(source);
    removeFromSuperview();
}

void CustomUpLoadImageView::disappear() {
    removeFromSuperview();
}

void CustomUpLoadImageView::animationWithView(ui::View& view, double duration) {
    auto pop = ui::LayerAnimation::keyframe("transform", {0.9, 1.1, 1.0}, duration);
    pop->timing = ui::TimingFunction::EaseInEaseOut;
    pop->removedOnCompletion = false;
    pop->fillMode = ui::FillMode::Forwards;
    view.layer.addAnimation(pop, "");
}
