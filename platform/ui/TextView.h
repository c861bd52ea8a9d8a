#pragma once
// A multi-line editable (or read-only) text inside a scroll view. Typed changes go through the
// delegate's should-change check and end with did-change and its notification.
#include <memory>
#include <string>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textViewShouldChangeText(TextView&, base::utf16::Range /*range*/,
                                          const std::string& /*text*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(const gfx::Rect& frame);

    static constexpr const char* TextDidChangeNotification = "UITextViewTextDidChangeNotification";

    const std::string& text() const { return text_; }
    // From code: no check, no did-change.
    void setText(const std::string& t);
    gfx::Font font{gfx::Font::systemFont(12)};
    gfx::Color textColor{gfx::Color::black()};
    Drawn<gfx::TextAlignment> textAlignment{this, gfx::TextAlignment::Left};
    bool editable{true};
    Drawn<gfx::EdgeInsets> textContainerInset{this, gfx::EdgeInsets{8, 5, 8, 5}};
    KeyboardType keyboardType{KeyboardType::Default};
    ReturnKeyType returnKeyType{ReturnKeyType::Default};
    std::weak_ptr<TextViewDelegate> textDelegate;
    // The scroll delegate and, when it is one, the text delegate too.
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) override;

    base::utf16::Range selectedRange() const { return selection_; }
    void setSelectedRange(base::utf16::Range r);
    bool replace(base::utf16::Range range, const std::string& replacement);
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertNewline() override { insertText("\n"); }
    bool hasText() const override { return !text_.empty(); }

    bool canBecomeFirstResponder() const override { return editable; }
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool isEditing() const { return editing_; }

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    Drawn<std::string> text_{this};
    Drawn<base::utf16::Range> selection_{this};
    Drawn<bool> editing_{this, false};
};

} // namespace ui
