/*
 * Lays out one button per tab bar item in equal-width slots and fills each button's title and
 * image from its item, using the selected colour for the selected slot and grey for the others.
 * Items report changes through their onChange hook, which calls refresh. refresh rebuilds the
 * buttons when their count no longer matches the items. A tapped button passes its index to
 * onSelect, and the bar's owner decides what selection follows.
 */
#include "ui/TabBar.h"

#include <algorithm>

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TabBarItem.h"

namespace ui {

namespace {

// One tab: its image above its title; a touch that lifts inside selects it.
class TabBarButton : public View {
public:
    // The image and label take no touches, so touches on them reach the button itself.
    TabBarButton() {
        image = std::make_shared<ImageView>();
        image->userInteractionEnabled = false;
        image->contentMode = ContentMode::ScaleAspectFit;
        addSubview(image);
        title = std::make_shared<Label>();
        title->userInteractionEnabled = false;
        title->textAlignment = gfx::TextAlignment::Center;
        addSubview(title);
    }

    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}
    // Only a touch that lifts inside the button counts as a tap. The begin, move and cancel
    // handlers are empty.
    void touchesEnded(const TouchSet& touches, const Event&) override {
        if (touches.empty()) return;
        if (bounds().contains(touches.front()->locationInView(this)) && onTap) onTap();
    }

    // The image is shrunk to fit within 30 by 30, keeping its aspect, and centred in a 28-point
    // band starting 4 points down. For example, a 60×40 image gives k = min(30/60, 30/40) = 0.5,
    // so it becomes 30×20 at y = 4 + 4 = 8. The title takes the 14 points starting at y = 33.
    void setFrame(const gfx::Rect& f) override {
        View::setFrame(f);
        double w = f.width();
        gfx::Size s = image->image ? image->image->size() : gfx::Size{0, 0};
        double iw = std::min(s.width, 30.0), ih = std::min(s.height, 30.0);
        if (s.width > 0 && s.height > 0) {
            double k = std::min(iw / s.width, ih / s.height);
            iw = s.width * k;
            ih = s.height * k;
        }
        image->setFrame({(w - iw) / 2, 4 + (28 - ih) / 2, iw, ih});
        title->setFrame({0, 33, w, 14});
    }

    std::shared_ptr<ImageView> image;
    std::shared_ptr<Label> title;
    std::function<void()> onTap;
};

} // namespace

// A single shared instance, created on first use.
TabBar::Appearance& TabBar::appearance() {
    static Appearance proxy;
    return proxy;
}

TabBar::TabBar() = default;

// Clears the hooks that capture `this`, so an item that outlives the bar does not call back into
// it.
TabBar::~TabBar() {
    for (auto& item : items_)
        item->onChange = nullptr;
}

gfx::Color TabBar::effectiveBarTintColor() const {
    // The bar's own colour comes first, then the appearance, then the default. A translucent bar
    // keeps 94% of the alpha, so an opaque white drawn translucent has alpha 0.94.
    gfx::Color c = barTintColor.value_or(appearance().barTintColor.value_or(gfx::Color::barBackground()));
    return translucent_ ? c.withAlpha(c.a * 0.94) : c;
}

gfx::Color TabBar::effectiveSelectedColor() const {
    // The selected image tint wins over the plain tint at both levels, and the bar's own setting
    // wins over the appearance.
    if (selectedImageTintColor) return *selectedImageTintColor;
    if (appearance().selectedImageTintColor) return *appearance().selectedImageTintColor;
    return tintColor.value_or(appearance().tintColor.value_or(gfx::Color::systemBlue()));
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    for (auto& item : items_)
        item->onChange = nullptr;
    items_ = std::move(items);
    // The bar clears these hooks when it lets go of the items, so `this` stays valid in them.
    for (auto& item : items_)
        item->onChange = [this] { refresh(); };
    // A selection past the end of the new list falls back to the first tab.
    if (selected_ >= items_.size()) selected_ = 0;
    rebuild();
}

void TabBar::setSelectedIndex(size_t index) {
    // An out-of-range index leaves the selection as it was.
    if (index >= items_.size()) return;
    selected_ = index;
    refresh();
}

void TabBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
}

void TabBar::setHidden(bool hidden) {
    // onHiddenChange fires only when the hidden state actually changes.
    bool changed = hidden != isHidden();
    View::setHidden(hidden);
    if (changed && onHiddenChange) onHiddenChange();
}

void TabBar::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    place();
}

void TabBar::layoutSubviews() {
    place();
}

void TabBar::rebuild() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto button = std::make_shared<TabBarButton>();
        // Each button reports its own index. The bar's selection is not changed here; that is left
        // to onSelect's owner.
        button->onTap = [this, i] {
            if (onSelect) onSelect(i);
        };
        button->tag = items_[i]->tag;
        buttons_.push_back(button);
        addSubview(button);
    }
    refresh();
}

void TabBar::refresh() {
    // Rebuilding ends by calling refresh again, now with matching counts.
    if (buttons_.size() != items_.size()) return rebuild();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* button = static_cast<TabBarButton*>(buttons_[i].get());
        const TabBarItem& item = *items_[i];
        bool selected = i == selected_;
        unsigned state = selected ? StateSelected : StateNormal;
        TextAttributes attrs = item.titleTextAttributes(state);
        button->title->setText(item.title());
        button->title->font = attrs.font.value_or(gfx::Font::systemFont(10));
        button->title->textColor =
            attrs.color.value_or(selected ? effectiveSelectedColor() : unselectedColor());
        // A selected item with its own selected image shows that image with a clear tint.
        // Otherwise the normal image is tinted with the state's colour.
        if (selected && item.selectedImage()) {
            button->image->image = item.selectedImage();
            button->image->tintColor = gfx::Color::clear();
        } else {
            button->image->image = item.image();
            button->image->tintColor = selected ? effectiveSelectedColor() : unselectedColor();
        }
    }
    place();
}

void TabBar::place() {
    if (buttons_.empty()) return;
    // Equal slots across the full width: a 375-point bar with 5 tabs gives 75 points each.
    double w = width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame({w * i, 0, w, height()});
}

gfx::Rect TabBar::opaqueDrawingRect() const {
    // Only a fully opaque colour claims the bounds. A translucent bar's alpha is scaled below 1,
    // so it never does.
    return effectiveBarTintColor().a >= 1 ? bounds() : gfx::Rect{};
}

void TabBar::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    canvas.fillRect(bounds(), effectiveBarTintColor());
    // A half-point dark line along the top edge.
    canvas.fillRect({0, 0, width(), 0.5}, gfx::Color::black().withAlpha(0.3));
}

} // namespace ui
