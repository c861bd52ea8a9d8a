/*
 * Builds the four kinds of bar item. Each factory makes a fresh shared item, sets its kind and
 * only the fields that kind uses, and leaves the rest at their defaults: enabled, width 0, tag 0,
 * not goesBack.
 */
#include "ui/BarButtonItem.h"

#include "ui/View.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title,
                                                        std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::Title;
    item->title_ = title;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<gfx::Image> image,
                                                        std::function<void()> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::Image;
    item->image_ = std::move(image);
    item->action = std::move(action);
    return item;
}

// A custom-view item is made with no action, so `action` stays empty unless it is set afterwards.
std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::CustomView;
    item->customView_ = std::move(view);
    return item;
}

// Only the fixed space sets `width`; items from the other factories keep 0.
std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto item = std::make_shared<BarButtonItem>();
    item->kind_ = Kind::FixedSpace;
    item->width = width;
    return item;
}

} // namespace ui
