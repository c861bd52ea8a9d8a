#pragma once
// A multi-line editable (or read-only) text inside a scroll view. Typed and pasted changes go
// through the delegate's should-change check and end with did-change and its notification. The
// caret stands after the text; an input method's composition is drawn there, marked in the
// system blue and underlined, until it is committed or dropped.
#include <memory>
#include <string>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"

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

class TextView : public ScrollView, public TextInput {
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

    // ---- edit actions and composition (TextInput) ------------------------------------------
    // Pasting goes through replace(), as typing does, line ends and all; the text view offers no
    // selection to copy, cut or move over, only "paste" while editing.
    bool canPerformAction(const std::string& action) const override;
    bool paste(const std::string& text) override;
    std::string selectedTextForCopy() const override { return ""; }
    std::string cut() override { return ""; }
    void selectAll() override {}
    void deleteForward() override;
    void moveCaret(CaretMove, bool) override {}
    void setMarkedText(const std::string& text, size_t cursor) override;
    void unmarkText() override;
    const std::string& markedText() const override { return marked_; }
    gfx::Rect caretRect() const override;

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
    gfx::TextStyle textStyle() const;
    gfx::Rect textRect() const;
    // The text with the composition at the selection.
    std::string shownText() const;
    Drawn<std::string> text_{this};
    Drawn<std::string> marked_{this};
    Drawn<base::utf16::Range> selection_{this};
    Drawn<bool> editing_{this, false};
};

} // namespace ui
