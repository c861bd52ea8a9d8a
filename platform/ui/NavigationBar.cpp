/*
 * Shows the top navigation item of a stack as a bar with left items, right items and a title.
 * rebuild runs whenever the items, tint or title attributes change. It takes down every item view
 * and makes new ones: left items (or a back button to the screen below), right items, and the
 * title view or title label. place then lays them out from the current width, from the edges
 * inward, and centres the title in the room left between them. The background reaches up under the
 * status bar and carries the hairline, and the hold dims whatever back views the last rebuild
 * made.
 */
#include "ui/NavigationBar.h"

#include <algorithm>

#include "gfx/Path.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"

namespace ui {

namespace {

constexpr double kBarHeight = Screen::navigationBarHeight;
constexpr double kStatusHeight = Screen::statusBarHeight;
constexpr double kItemSpacing = 8;

// Wide bars get a bigger edge margin: a 375-wide bar gets 16, a 414-wide bar gets 20.
double edgeMargin(double width) {
    return width > 400 ? 20 : 16;
}

// "<" and the previous screen's title; tapping it goes back one screen.
class BackButton : public Control {
public:
    // The label starts after the chevron and is at most 150 wide, so the button is the chevron
    // plus the label. Text 60 wide gives a button 86 wide.
    BackButton(const std::string& title, gfx::Color tint) : tint_{tint} {
        label_ = std::make_shared<Label>();
        label_->setText(title);
        label_->font = gfx::Font::systemFont(17);
        label_->textColor = tint;
        label_->userInteractionEnabled = false;
        addSubview(label_);
        gfx::Size text = label_->sizeThatFits({200, kBarHeight});
        label_->setFrame({kChevronWidth, 0, std::min(text.width, 150.0), kBarHeight});
        setFrame({0, 0, kChevronWidth + label_->width(), kBarHeight});
    }

    // The chevron is two strokes meeting at the vertical middle of the bar. Its tip is 18.5 in
    // from the chevron area's right edge, and its arms reach 10.5 above and below the middle.
    void draw(gfx::Canvas& canvas, const gfx::Rect&) override {
        gfx::Path p;
        double mid = kBarHeight / 2;
        p.moveTo({kChevronWidth - 8, mid - 10.5});
        p.lineTo({kChevronWidth - 18.5, mid});
        p.lineTo({kChevronWidth - 8, mid + 10.5});
        gfx::StrokeStyle s;
        s.color = isHighlighted() ? tint_.withAlpha(0.3) : tint_;
        s.width = 3;
        s.cap = gfx::LineCap::Round;
        s.join = gfx::LineJoin::Round;
        canvas.strokePath(p, s);
    }

    // The label's colour follows the highlight so that it dims together with the chevron drawn in
    // draw.
    void setHighlighted(bool h) override {
        Control::setHighlighted(h);
        label_->textColor = h ? tint_.withAlpha(0.3) : tint_;
    }

private:
    static constexpr double kChevronWidth = 26;
    gfx::Color tint_;
    std::shared_ptr<Label> label_;
};

} // namespace

// The hairline is a subview of the background, not of the bar, so place positions it in background
// coordinates. The title label is made here but only added by rebuild.
NavigationBar::NavigationBar() {
    background_ = std::make_shared<View>();
    background_->userInteractionEnabled = false;
    addSubview(background_);
    shadow_ = std::make_shared<ImageView>();
    shadow_->backgroundColor = gfx::Color::black().withAlpha(0.3);
    shadow_->userInteractionEnabled = false;
    background_->addSubview(shadow_);
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->textAlignment = gfx::TextAlignment::Center;
    titleLabel_->userInteractionEnabled = false;
    applyBackground();
}

// The items' hooks capture this; clearing them keeps an item that outlives the bar from calling
// into a destroyed bar.
NavigationBar::~NavigationBar() {
    for (auto& item : items_)
        item->onChange = nullptr;
}

// place runs on every frame change because the edge margin and the title's room depend on the
// width.
void NavigationBar::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    place();
}

void NavigationBar::layoutSubviews() {
    place();
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color) {
    barTint_ = color;
    applyBackground();
}

void NavigationBar::setTintColor(gfx::Color color) {
    tint_ = color;
    rebuild();
}

void NavigationBar::setTitleTextAttributes(const TextAttributes& attributes) {
    titleAttributes_ = attributes;
    rebuild();
}

void NavigationBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    applyBackground();
}

// Translucency scales the colour's own alpha: an opaque colour ends at 0.94, and one already at
// 0.5 ends at 0.47.
void NavigationBar::applyBackground() {
    gfx::Color c = barTint_.value_or(gfx::Color::barBackground());
    if (translucent_) c = c.withAlpha(c.a * 0.94);
    background_->backgroundColor = c;
}

// Without a change there is nothing to repaint, so the alphas are left alone.
void NavigationBar::setBackHeld(bool held) {
    if (held == backHeld_) return;
    backHeld_ = held;
    applyBackHeld();
}

// Only the views gathered by the last rebuild are touched; views made later get the look when
// rebuild calls this again.
void NavigationBar::applyBackHeld() {
    for (auto& v : backViews_)
        v->setAlpha(backHeld_ ? heldBackAlpha : 1.0);
}

// Hooks on the old items are cleared first. An item kept in the new stack but no longer top or
// second from top then stops redrawing the bar.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    for (auto& item : items_)
        item->onChange = nullptr;
    items_ = std::move(items);
    // The top item and the one below it (whose title the back button shows) redraw the bar; the
    // bar clears these hooks when it lets go of the items, so `this` stays valid in them.
    auto rebuildOnChange = [this] { rebuild(); };
    if (!items_.empty()) items_.back()->onChange = rebuildOnChange;
    if (items_.size() > 1) items_[items_.size() - 2]->onChange = rebuildOnChange;
    rebuild();
}

// A custom view is used as it is and may be null, which collect skips. Other kinds get a new
// button tinted with tint_. The button holds the item only weakly, so a tap after the item is gone
// does nothing.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (item->kind() == BarButtonItem::Kind::CustomView) return item->customView();
    auto button = Button::create();
    if (item->kind() == BarButtonItem::Kind::Title) {
        button->setTitle(item->title());
        button->setTitleColor(tint_);
        button->setTitleColor(tint_.withAlpha(0.3), StateHighlighted);
        button->setTitleColor(tint_.withAlpha(0.35), StateDisabled);
        button->titleLabel()->font = gfx::Font::systemFont(17);
    } else {
        button->setImage(item->image());
        button->imageView()->tintColor = tint_;
    }
    button->setEnabled(item->enabled);
    button->tag = item->tag;
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addAction(
        [weakItem](Control&) {
            if (auto i = weakItem.lock(); i && i->action) i->action();
        },
        TouchUpInside);
    button->sizeToFit();
    gfx::Rect f = button->frame();
    // Buttons are at least 30 by 30, so a 22-wide image still gets a 30-wide target.
    button->setFrame({0, 0, std::max(f.width(), 30.0), std::max(f.height(), 30.0)});
    return button;
}

// Every item view is thrown away and made again, so the views from earlier calls are not kept;
// leftViews and rightViews change identity on each rebuild.
void NavigationBar::rebuild() {
    for (auto& v : left_)
        v->removeFromSuperview();
    for (auto& v : right_)
        v->removeFromSuperview();
    if (titleView_) titleView_->removeFromSuperview();
    titleLabel_->removeFromSuperview();
    left_.clear();
    right_.clear();
    leftGaps_.clear();
    rightGaps_.clear();
    titleView_.reset();
    back_.reset();
    // Whatever back button the bar shows next is given the look of the hold then.
    backViews_.clear();

    auto top = topItem();
    if (!top) return;

    // Fixed spaces add up into the gap before the next real view. A space after the last view is
    // dropped, and an item that yields no view passes its pending gap on. gaps and views stay
    // index for index, as place needs.
    auto collect = [this](const NavigationItem::Items& items, std::vector<std::shared_ptr<View>>& views,
                          std::vector<double>& gaps, bool left) {
        double pending = 0;
        for (const auto& item : items) {
            if (!item) continue;
            if (item->kind() == BarButtonItem::Kind::FixedSpace) {
                pending += item->width;
                continue;
            }
            auto v = viewForItem(item);
            if (!v) continue;
            gaps.push_back(pending);
            pending = 0;
            views.push_back(v);
            if (left && item->goesBack) backViews_.push_back(v);
            addSubview(v);
        }
    };
    collect(top->leftBarButtonItems(), left_, leftGaps_, true);
    // A back button is made only when the top item has no left items of its own, a screen lies
    // below, and the top item does not hide it.
    if (left_.empty() && items_.size() > 1 && !top->hidesBackButton()) {
        const auto& below = items_[items_.size() - 2];
        std::string title = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
        // A missing title, or one wider than 120 in the system font, is replaced with a fixed
        // short label so the button stays small.
        if (title.empty() || gfx::Font::systemFont(17).sizeOfText(title).width > 120) title = "返回";
        auto back = std::make_shared<BackButton>(title, tint_);
        // The action reaches the bar weakly because the bar owns the button; a strong capture
        // would keep both alive.
        std::weak_ptr<View> weakSelf = sharedAs<View>();
        back->addAction(
            [weakSelf](Control&) {
                auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock());
                if (self && self->onBack) self->onBack();
            },
            TouchUpInside);
        back_ = back;
        backViews_.push_back(back);
        left_.push_back(back);
        // place starts the left run at the edge margin, so this gap moves the back button to x =
        // 8. On a 375-wide bar the margin is 16, the gap is -8, and the button starts at 8.
        leftGaps_.push_back(8 - edgeMargin(width()));
        addSubview(back);
    }
    collect(top->rightBarButtonItems(), right_, rightGaps_, false);
    // This runs after all back views are gathered, so a hold already in force dims the new ones as
    // well.
    applyBackHeld();

    if (top->titleView()) {
        titleView_ = top->titleView();
        addSubview(titleView_);
    } else {
        titleLabel_->setText(top->title());
        titleLabel_->font = titleAttributes_.font.value_or(gfx::Font::boldSystemFont(17));
        titleLabel_->textColor = titleAttributes_.color.value_or(gfx::Color::black());
        addSubview(titleLabel_);
    }
    place();
}

// The background starts the status-bar height above the bar and ends at its bottom. The hairline
// sits just below that, at the bar's bottom edge.
void NavigationBar::place() {
    double w = width();
    background_->setFrame({0, -kStatusHeight, w, kStatusHeight + kBarHeight});
    shadow_->setFrame({0, kStatusHeight + kBarHeight, w, 0.5});

    double margin = edgeMargin(w);
    double x = margin;
    // Left views run left to right, each after its gap and vertically centred. x ends past the
    // last view plus one spacing, which becomes the title's left limit.
    for (size_t i = 0; i < left_.size(); ++i) {
        x += leftGaps_[i];
        gfx::Rect f = left_[i]->frame();
        left_[i]->setFrame({x, (kBarHeight - f.height()) / 2, f.width(), f.height()});
        x += f.width() + kItemSpacing;
    }
    double leftEdge = left_.empty() ? margin : x;
    double r = w - margin;
    // Right views run right to left, so the first right item is the rightmost.
    for (size_t i = 0; i < right_.size(); ++i) {
        r -= rightGaps_[i];
        gfx::Rect f = right_[i]->frame();
        r -= f.width();
        right_[i]->setFrame({r, (kBarHeight - f.height()) / 2, f.width(), f.height()});
        r -= kItemSpacing;
    }
    double rightEdge = right_.empty() ? w - margin : r;

    // The title is centred on the bar when it fits there, else in the room between the items.
    auto centre = [&](View& v, double wanted, double height) {
        // The title is first centred on the whole bar, then pushed inside the edges. Take w 375,
        // edges 100 and 359, wanted 200: room 259, tx 87.5 moves to 100, and the end at 300 fits.
        // If the room is narrower than wanted, the title shrinks to the room.
        double room = std::max(0.0, rightEdge - leftEdge);
        double tw = std::min(wanted, room);
        double tx = (w - tw) / 2;
        if (tx < leftEdge) tx = leftEdge;
        if (tx + tw > rightEdge) tx = rightEdge - tw;
        v.setFrame({tx, (kBarHeight - height) / 2, tw, height});
    };
    if (titleView_) {
        centre(*titleView_, titleView_->frame().width(), titleView_->frame().height());
    } else if (titleLabel_->superviewPtr() == this) {
        // Two points are added to the measured text width.
        double tw = titleLabel_->font.sizeOfText(titleLabel_->text).width + 2;
        centre(*titleLabel_, tw, kBarHeight);
    }
}

} // namespace ui
