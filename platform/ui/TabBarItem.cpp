/*
 * Stores a tab's title, its images and per-state title attributes. Each setter calls changed(). A
 * single appearance item holds app-wide defaults that titleTextAttributes falls back to.
 */
#include "ui/TabBarItem.h"

namespace ui {

TabBarItem::TabBarItem(const std::string& title, std::shared_ptr<gfx::Image> image,
                       std::shared_ptr<gfx::Image> selectedImage)
    : title_{title}, image_{std::move(image)}, selectedImage_{std::move(selectedImage)} {}

void TabBarItem::setTitle(const std::string& title) {
    title_ = title;
    changed();
}

void TabBarItem::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<gfx::Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setTitleTextAttributes(const TextAttributes& attributes, unsigned state) {
    // A later call for the same state replaces the earlier attributes.
    attributes_[state] = attributes;
    changed();
}

// The item's own attributes win over the appearance's. The colour comes only from the requested
// state, while a missing font falls back to state 0. For example, a selected state with only a
// colour set takes the item's state-0 font, else the appearance's.
TextAttributes TabBarItem::titleTextAttributes(unsigned state) const {
    const TabBarItem& app = appearance();
    auto find = [](const TabBarItem& from, unsigned s) -> const TextAttributes* {
        auto it = from.attributes_.find(s);
        return it == from.attributes_.end() ? nullptr : &it->second;
    };
    TextAttributes result;
    // The colour of a state is its own; a state without its own font uses the normal state's.
    for (const TabBarItem* from : {this, &app}) {
        if (auto a = find(*from, state)) {
            if (!result.font && a->font) result.font = a->font;
            if (!result.color && a->color) result.color = a->color;
        }
    }
    for (const TabBarItem* from : {this, &app}) {
        if (auto a = find(*from, 0); a && !result.font && a->font) result.font = a->font;
    }
    return result;
}

TabBarItem& TabBarItem::appearance() {
    // A single shared instance, created on first use.
    static TabBarItem proxy;
    return proxy;
}

} // namespace ui
