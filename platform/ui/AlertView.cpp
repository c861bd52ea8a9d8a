/*
 * Shows modal alerts on the key window one at a time. A static weak pointer names the alert on
 * screen, and a static queue holds strong references to alerts waiting behind it. show queues an
 * alert when another is current, and dismissing the current alert clears the pointer and shows the
 * queue's front. build makes the labels and buttons, place sizes the centred box to the text and
 * button rows, and draw fills the box and its dividers.
 */
#include "ui/AlertView.h"

#include <algorithm>
#include <deque>

#include "base/Log.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kBoxWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kTextInset = 16;

// Weak, so it never keeps an alert alive; it is set only by show and cleared only when that alert
// is dismissed.
std::weak_ptr<AlertView>& shownAlert() {
    static std::weak_ptr<AlertView> alert;
    return alert;
}

// Holds strong references, so a queued alert lives here until it is shown or dismissed, even if
// its creator drops it.
std::deque<std::shared_ptr<AlertView>>& waitingAlerts() {
    static std::deque<std::shared_ptr<AlertView>> queue;
    return queue;
}

} // namespace

AlertView::AlertView(const std::string& t, const std::string& m, std::weak_ptr<AlertViewDelegate> d,
                     const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
    : title{t}, message{m}, delegate{std::move(d)} {
    if (!cancelButtonTitle.empty()) {
        titles_.push_back(cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& o : otherButtonTitles)
        titles_.push_back(o);
    backgroundColor = gfx::Color::black().withAlpha(0.4);
}

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    return std::make_shared<AlertView>(title, message, std::move(delegate), cancelButtonTitle,
                                       otherButtonTitles);
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons()) return "";
    return titles_[static_cast<size_t>(index)];
}

// With a cancel button the others start at 1. With no buttons beyond the cancel button, or no
// buttons at all, the answer is -1.
int AlertView::firstOtherButtonIndex() const {
    int first = cancelIndex_ == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

std::shared_ptr<AlertView> AlertView::current() {
    return shownAlert().lock();
}

// Without a key window it only logs, leaving the alert neither visible nor queued, so a later show
// can try again.
void AlertView::show() {
    if (visible_ || queued_) return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (current()) {
        queued_ = true;
        waitingAlerts().push_back(self);
        return;
    }
    auto window = Application::shared().keyWindow();
    if (!window) {
        base::Log::line("An alert cannot show without a key window");
        return;
    }
    build();
    setFrame(window->bounds());
    window->addOverlay(self);
    visible_ = true;
    shownAlert() = self;
    setAlpha(0);
    View::animate(0.2, [this] { setAlpha(1); });
}

void AlertView::build() {
    for (auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    if (messageLabel_) messageLabel_->removeFromSuperview();

    auto titleLabel = std::make_shared<Label>();
    titleLabel->setText(title);
    titleLabel->font = gfx::Font::boldSystemFont(17);
    titleLabel->textAlignment = gfx::TextAlignment::Center;
    titleLabel->numberOfLines = 0;
    titleLabel->lineBreakMode = gfx::LineBreakMode::WordWrap;
    titleLabel->hidden = title.empty();
    addSubview(titleLabel);
    titleLabel_ = titleLabel;

    auto messageLabel = std::make_shared<Label>();
    messageLabel->setText(message);
    messageLabel->font = gfx::Font::systemFont(13);
    messageLabel->textAlignment = gfx::TextAlignment::Center;
    messageLabel->numberOfLines = 0;
    messageLabel->lineBreakMode = gfx::LineBreakMode::WordWrap;
    messageLabel->hidden = message.empty();
    addSubview(messageLabel);
    messageLabel_ = messageLabel;

    // The capture is weak so that the alert's own buttons do not keep it alive.
    std::weak_ptr<View> weak = sharedAs<View>();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto b = Button::create();
        b->setTitle(titles_[static_cast<size_t>(i)]);
        b->setTitleColor(gfx::Color::systemBlue());
        b->titleLabel()->font = i == cancelIndex_ ? gfx::Font::boldSystemFont(17) : gfx::Font::systemFont(17);
        b->tag = i;
        b->addAction(
            [weak, i](Control&) {
                if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->buttonTapped(i);
            },
            TouchUpInside);
        buttons_.push_back(b);
        addSubview(b);
    }
    place();
}

void AlertView::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    place();
}

void AlertView::layoutSubviews() {
    place();
}

// Returns early before the first build. A title 21 high and a message 32 high give a text height
// of 57 with the 4-point gap. Two buttons share one row, so the box is 20 + 57 + 20 + 44 = 141
// high, centred in the view.
void AlertView::place() {
    if (!titleLabel_) return;
    auto* titleLabel = static_cast<Label*>(titleLabel_.get());
    auto* messageLabel = static_cast<Label*>(messageLabel_.get());
    double textWidth = kBoxWidth - 2 * kTextInset;
    double y = 20;
    gfx::Size ts = title.empty() ? gfx::Size{} : titleLabel->sizeThatFits({textWidth, gfx::kUnbounded});
    gfx::Size ms = message.empty() ? gfx::Size{} : messageLabel->sizeThatFits({textWidth, gfx::kUnbounded});
    double textHeight = ts.height + ms.height + (ts.height > 0 && ms.height > 0 ? 4 : 0);
    // Two buttons sit side by side (cancel on the left); one or three and more are stacked, the
    // cancel button last.
    bool sideBySide = buttons_.size() == 2;
    size_t rows = sideBySide ? 1 : buttons_.size();
    double boxHeight = y + textHeight + 20 + kButtonHeight * static_cast<double>(rows);
    box_ = {(width() - kBoxWidth) / 2, (height() - boxHeight) / 2, kBoxWidth, boxHeight};

    double top = box_.y() + y;
    titleLabel->setFrame({box_.x() + kTextInset, top, textWidth, ts.height});
    top += ts.height + (ts.height > 0 && ms.height > 0 ? 4 : 0);
    messageLabel->setFrame({box_.x() + kTextInset, top, textWidth, ms.height});
    double buttonsTop = box_.y() + y + textHeight + 20;
    // Index 0 goes on the left, which is the cancel button when there is one.
    if (sideBySide) {
        buttons_[0]->setFrame({box_.x(), buttonsTop, kBoxWidth / 2, kButtonHeight});
        buttons_[1]->setFrame({box_.x() + kBoxWidth / 2, buttonsTop, kBoxWidth / 2, kButtonHeight});
    } else {
        // Stacked order puts the other buttons by index, then the cancel button; with a cancel
        // button and two others the rows hold indices 1, 2, 0.
        std::vector<size_t> order;
        for (size_t i = 0; i < buttons_.size(); ++i) {
            if (static_cast<int>(i) != cancelIndex_) order.push_back(i);
        }
        if (cancelIndex_ >= 0 && static_cast<size_t>(cancelIndex_) < buttons_.size()) {
            order.push_back(static_cast<size_t>(cancelIndex_));
        }
        for (size_t row = 0; row < order.size(); ++row) {
            buttons_[order[row]]->setFrame(
                {box_.x(), buttonsTop + kButtonHeight * static_cast<double>(row), kBoxWidth, kButtonHeight});
        }
    }
}

void AlertView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    canvas.fillRoundedRect(box_, 13, gfx::Color::sheetBackground());
    gfx::StrokeStyle line;
    line.color = gfx::Color::sheetLine();
    line.width = 0.5;
    for (auto& b : buttons_) {
        gfx::Rect f = b->frame();
        canvas.drawLine({f.minX(), f.minY()}, {f.maxX(), f.minY()}, line);
        // A vertical divider is drawn only for a button that starts right of the box's left edge,
        // which is the right half of a side-by-side pair.
        if (f.minX() > box_.minX() + 1) canvas.drawLine({f.minX(), f.minY()}, {f.minX(), f.maxY()}, line);
    }
}

void AlertView::buttonTapped(int index) {
    if (!visible_) return;
    auto keepAlive = shared_from_this();
    if (auto d = delegate.lock()) d->clickedButtonAtIndex(*this, index);
    if (onClick) onClick(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // A queued alert leaves the queue quietly, and its delegate hears no dismissal.
    if (queued_) {
        auto& q = waitingAlerts();
        q.erase(std::remove(q.begin(), q.end(), self), q.end());
        queued_ = false;
        return;
    }
    if (!visible_) return;
    visible_ = false;
    removeFromSuperview();
    // The pointer must be cleared before showing the next alert, or show would see a current alert
    // and queue that alert again.
    if (shownAlert().lock() == self) shownAlert().reset();
    if (auto d = delegate.lock()) d->didDismissWithButtonIndex(*this, index);
    auto& q = waitingAlerts();
    if (!q.empty()) {
        auto next = q.front();
        q.pop_front();
        // queued_ must be cleared first, because show returns at once for a queued alert.
        next->queued_ = false;
        next->show();
    }
}

} // namespace ui
