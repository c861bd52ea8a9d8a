#pragma once
// A screen's right navigation-bar item as a text button: a white title in font 15 on a button
// `width320` points wide on a 320-point screen (scaled to the screen) and 17 high, a little closer
// to the bar's edge than other items.
#include <functional>
#include <memory>
#include <string>

#include "ui/Control.h"

namespace ui {
class Button;
class ViewController;
} // namespace ui

// Makes the button, runs `onTap` on its touch-up inside and sets it as `screen`'s right item.
std::shared_ptr<ui::Button>
setRightBarTextButton(ui::ViewController& screen, const std::string& title, double width320,
                      std::function<void()> onTap,
                      ui::ContentHorizontalAlignment alignment = ui::ContentHorizontalAlignment::Center);
