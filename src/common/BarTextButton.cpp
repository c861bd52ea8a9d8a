/*
 * Builds the right bar text button its header describes and installs it on the screen's navigation
 * item.
 */
#include "BarTextButton.h"

#include <utility>

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

std::shared_ptr<ui::Button> setRightBarTextButton(ui::ViewController& screen, const std::string& title,
                                                  double width320, std::function<void()> onTap,
                                                  ui::ContentHorizontalAlignment alignment) {
    const double W = ui::Screen::main().bounds().width();
    // Both sides scale with the screen width. For example, width320 40 on a 375-point screen gives
    // 40 × 375 / 320 = 46.875 wide and 17 × 375 / 320 ≈ 19.9 high.
    auto button = ui::Button::create(gfx::Rect{0, 0, W * width320 / 320, W * 17 / 320});
    button->setTitle(title, ui::StateNormal);
    button->setTitleColor(gfx::Color::white(), ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(15);
    button->contentHorizontalAlignment = alignment;
    button->addAction([onTap = std::move(onTap)](ui::Control&) { onTap(); }, ui::TouchUpInside);
    screen.navigationItem().setRightBarButtonItems(
        {ui::BarButtonItem::fixedSpace(-5), ui::BarButtonItem::withCustomView(button)});
    return button;
}
