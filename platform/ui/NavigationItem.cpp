/*
 * Setters for what a screen shows in the navigation bar: each stores its value and then calls
 * changed(), so onChange runs after every assignment, even one that sets the same value again.
 */
#include "ui/NavigationItem.h"

#include "ui/View.h"

namespace ui {

void NavigationItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItems(Items items) {
    left_ = std::move(items);
    changed();
}

// A null item leaves the left items empty rather than holding a null entry; the right side does
// the same.
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(Items items) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
    hidesBack_ = hides;
    changed();
}

} // namespace ui
