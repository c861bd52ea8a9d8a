#pragma once
// A multi-line text view that shows a grey hint while it is empty, as a text field does. The hint
// label is made on the first drawing after a hint is set, shows while the text is empty and hides
// with the first character. It follows the text-did-change notification of every text view as long
// as it lives.
#include <memory>
#include <string>

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "ui/Label.h"
#include "ui/TextView.h"

class PlaceholderTextView : public ui::TextView {
public:
    explicit PlaceholderTextView(const gfx::Rect& frame);

    const std::string& placeholder() const { return placeholder_; }
    // A different hint drops the current label; the next drawing makes a new one.
    void setPlaceholder(const std::string& placeholder);
    // The hint's colour, taken when the label is made (an existing label keeps its colour).
    gfx::Color placeholderColor{gfx::Color::lightGray()};
    std::shared_ptr<ui::Label> placeHolderLabel;

    void textChanged(const base::Notification& note);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    std::string placeholder_;
    base::NotificationCenter::Token textObservation_;
};
