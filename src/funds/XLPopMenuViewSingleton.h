#pragma once
// The one holder of the pop-up menu being shown: it shows a new menu over the application's first
// window (closing the one before) and closes it again, each with a 0.3-second scale animation.
#include <cstdint>
#include <functional>
#include <memory>

#include "XLPopMenuView.h"
#include "base/Value.h"

class XLPopMenuViewSingleton {
public:
    static XLPopMenuViewSingleton& shareManager();

    // The menu on screen; nullptr when none.
    std::shared_ptr<XLPopMenuView> popmenuView;

    // Shows a menu of `popMenuItems` at `frame` (the start point), `popMenuWidth` wide; a choice
    // hands its row to `action` and then closes the menu.
    void creatPopMenuWithFrame(gfx::Point frame, double popMenuWidth, const base::Value& popMenuItems,
                               std::function<void(int64_t)> action);
    void menuHide();
};
