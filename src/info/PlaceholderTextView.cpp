/*
 * Keeps a hint label behind a text view's text while the text is empty. setPlaceholder stores a
 * new hint, drops the old label and asks for a redraw. draw makes the label when needed, refreshes
 * its text and size, and shows it while the text is empty. textChanged is driven by the
 * notification the constructor subscribes to, and shows or hides that label as the text fills or
 * empties.
 */
#include "PlaceholderTextView.h"

#include "gfx/Font.h"

PlaceholderTextView::PlaceholderTextView(const gfx::Rect& frame) : ui::TextView(frame) {
    // The token ends the observation with the view, so `this` is never reached after it is gone.
    textObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::TextView::TextDidChangeNotification,
        [this](const base::Notification& note) { textChanged(note); });
}

void PlaceholderTextView::setPlaceholder(const std::string& placeholder) {
    if (placeholder == placeholder_) return;
    placeholder_ = placeholder;
    if (placeHolderLabel) placeHolderLabel->removeFromSuperview();
    placeHolderLabel = nullptr;
    setNeedsDisplay();
}

void PlaceholderTextView::textChanged(const base::Notification&) {
    if (placeholder_.empty()) return;
    // Before the first drawing there is no label yet, so nothing changes until draw makes one.
    if (placeHolderLabel) placeHolderLabel->setAlpha(text().empty() ? 1 : 0);
}

void PlaceholderTextView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::TextView::draw(canvas, rect);
    if (!placeholder_.empty()) {
        if (!placeHolderLabel) {
            auto label = std::make_shared<ui::Label>(gfx::Rect{20, 8, bounds().width() - 16, 0});
            label->lineBreakMode = gfx::LineBreakMode::WordWrap;
            label->numberOfLines = 0;
            label->font = gfx::Font::systemFont(14);
            label->backgroundColor = gfx::Color::clear();
            label->textColor = placeholderColor;
            label->setAlpha(0);
            addSubview(label);
            placeHolderLabel = label;
        }
        placeHolderLabel->setText(placeholder_);
        placeHolderLabel->sizeToFit();
        // Behind the view's own content, so typed text is drawn over the hint.
        sendSubviewToBack(placeHolderLabel.get());
    }
    if (text().empty() && !placeholder_.empty())
        if (placeHolderLabel) placeHolderLabel->setAlpha(1);
}
