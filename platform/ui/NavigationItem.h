#pragma once
// What a screen shows in the navigation bar while it is on top: a title (or a title view), left
// and right bar items, and the back button the next screen shows to return to this one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/BarButtonItem.h"

namespace ui {

class View;

class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    const Items& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(Items items);
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const Items& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(Items items);
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);

    // Shown by the next screen's back button instead of this item's title.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);

    // Run after every change (the navigation bar showing this item rebuilds itself).
    std::function<void()> onChange;

private:
    void changed() {
        if (onChange) onChange();
    }
    std::string title_;
    std::shared_ptr<View> titleView_;
    Items left_;
    Items right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBack_{false};
};

} // namespace ui
