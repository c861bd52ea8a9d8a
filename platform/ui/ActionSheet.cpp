/*
 * Shows a sheet of titled buttons stacked from the bottom of a window over a dim backdrop. The
 * constructor fixes the button order and the special indices. showInView runs build, which makes
 * the title label and one button per title, and then place, which lays them out bottom-up and
 * records the rounded boxes that draw fills. A tap goes to buttonTapped, which tells the delegate
 * and onClick before dismissWithClickedButtonIndex removes the sheet; visible_ guards against a
 * second show or dismissal.
 */
#include "ui/ActionSheet.h"

#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr double kSide = 10;
constexpr double kRow = 57;
constexpr double kTitleHeight = 44;
} // namespace

// Indices follow push order. With destructive "Delete", others {"Share", "Copy"} and cancel
// "Cancel", the indices are 0, 1, 2, 3, firstOther_ is 1 and cancelIndex_ is 3. Without a
// destructive title the others start at 0, and an empty title leaves its index at -1.
ActionSheet::ActionSheet(const std::string& t, std::weak_ptr<ActionSheetDelegate> d,
                         const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                         const std::vector<std::string>& otherButtonTitles)
    : title{t}, delegate{std::move(d)} {
    if (!destructiveButtonTitle.empty()) {
        destructiveIndex_ = 0;
        titles_.push_back(destructiveButtonTitle);
    }
    if (!otherButtonTitles.empty()) firstOther_ = static_cast<int>(titles_.size());
    for (auto& o : otherButtonTitles)
        titles_.push_back(o);
    if (!cancelButtonTitle.empty()) {
        cancelIndex_ = static_cast<int>(titles_.size());
        titles_.push_back(cancelButtonTitle);
    }
    backgroundColor = gfx::Color::black().withAlpha(0.4);
}

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<ActionSheet>(title, std::move(delegate), cancelButtonTitle,
                                         destructiveButtonTitle, otherButtonTitles);
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return "";
    return titles_[static_cast<size_t>(index)];
}

// Does nothing when already showing; with no view, or a view outside a Window, it only logs. build
// must run before setFrame so that place has the new buttons to lay out.
void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    if (visible_) return;
    auto window = view ? std::dynamic_pointer_cast<Window>(view->window()) : nullptr;
    if (!window) {
        base::Log::line("An action sheet cannot show outside a window");
        return;
    }
    build();
    setFrame(window->bounds());
    window->addOverlay(sharedAs<View>());
    visible_ = true;
    setAlpha(0);
    View::animate(0.25, [this] { setAlpha(1); });
}

// Removes the buttons and label of any earlier build first, so rebuilding never stacks duplicates.
void ActionSheet::build() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setText(title);
    titleLabel_->font = gfx::Font::systemFont(13);
    titleLabel_->textColor = gfx::Color::grey(143);
    titleLabel_->textAlignment = gfx::TextAlignment::Center;
    titleLabel_->hidden = title.empty();
    addSubview(titleLabel_);
    std::weak_ptr<View> weak = sharedAs<View>();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = Button::create();
        b->setTitle(titles_[static_cast<size_t>(i)]);
        b->setTitleColor(i == destructiveIndex_ ? gfx::Color::rgb(255, 59, 48) : gfx::Color::systemBlue());
        b->titleLabel()->font = i == cancelIndex_ ? gfx::Font::boldSystemFont(20) : gfx::Font::systemFont(20);
        b->tag = i;
        // The action captures only a weak pointer, because the sheet owns its buttons and a strong
        // capture would let the sheet keep itself alive.
        b->addAction(
            [weak, i](Control&) {
                if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock())) self->buttonTapped(i);
            },
            TouchUpInside);
        buttons_.push_back(b);
        addSubview(b);
    }
    place();
}

void ActionSheet::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    place();
}

void ActionSheet::layoutSubviews() {
    place();
}

// Lays out bottom-up and returns early before the first build. For a 320 by 600 sheet with a
// title, a cancel button and three others: cancel sits at y 533, the group bottom is 525, the
// three buttons rise to y 354, the title to 310, and group_ becomes {10, 310, 300, 215}.
void ActionSheet::place() {
    if (!titleLabel_) return;
    double w = width() - 2 * kSide;
    double y = height() - kSide;
    if (cancelIndex_ >= 0 && static_cast<size_t>(cancelIndex_) < buttons_.size()) {
        y -= kRow;
        cancelBox_ = {kSide, y, w, kRow};
        buttons_[static_cast<size_t>(cancelIndex_)]->setFrame(cancelBox_);
        y -= 8;
    } else {
        cancelBox_ = {};
    }
    double groupBottom = y;
    for (int i = numberOfButtons() - 1; i >= 0; --i) {
        if (i == cancelIndex_) continue;
        y -= kRow;
        buttons_[static_cast<size_t>(i)]->setFrame({kSide, y, w, kRow});
    }
    if (!title.empty()) {
        y -= kTitleHeight;
        titleLabel_->setFrame({kSide, y, w, kTitleHeight});
    }
    group_ = {kSide, y, w, groupBottom - y};
}

void ActionSheet::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    gfx::Color box = gfx::Color::sheetBackground();
    if (!group_.isEmpty()) canvas.fillRoundedRect(group_, 13, box);
    if (!cancelBox_.isEmpty()) canvas.fillRoundedRect(cancelBox_, 13, gfx::Color::white());
    gfx::StrokeStyle line;
    line.color = gfx::Color::sheetLine();
    line.width = 0.5;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelIndex_) continue;
        gfx::Rect f = buttons_[static_cast<size_t>(i)]->frame();
        // Each grouped button gets a hairline on its top edge, except the topmost one when there
        // is no title, whose top meets the group's rounded edge.
        if (f.minY() > group_.minY() + 1) canvas.drawLine({f.minX(), f.minY()}, {f.maxX(), f.minY()}, line);
    }
}

void ActionSheet::buttonTapped(int index) {
    if (!visible_) return;
    // Keeps the sheet alive through dismissal in case the window's overlay holds the last
    // reference.
    auto keepAlive = shared_from_this();
    if (auto d = delegate.lock()) d->clickedButtonAtIndex(*this, index);
    if (onClick) onClick(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_) return;
    auto keepAlive = shared_from_this();
    visible_ = false;
    removeFromSuperview();
    if (auto d = delegate.lock()) d->didDismissWithButtonIndex(*this, index);
}

} // namespace ui
