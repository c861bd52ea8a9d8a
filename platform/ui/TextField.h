#pragma once
// A one-line editable text. Typed and pasted changes go through the delegate's should-change
// check with UTF-16 ranges, and through the keyboard type's character filter; setting `text` from
// code skips both. Secure entry draws every character as a dot.
#include <memory>
#include <string>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "ui/Control.h"

namespace ui {

class TextField;

enum class KeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send, Join };
enum class ViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class BorderStyle { None, Line, Bezel, RoundedRect };

// Whether `text` may be typed with `type` (digits only on the number pad, digits and one point
// on the decimal pad...). An empty text is always allowed.
bool keyboardAccepts(KeyboardType type, const std::string& text);

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textFieldShouldChangeCharacters(TextField&, base::utf16::Range /*range*/,
                                                 const std::string& /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
public:
    TextField();
    explicit TextField(const gfx::Rect& frame);

    // Posted (object: the field) after each change the user makes.
    static constexpr const char* TextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* TextDidBeginEditingNotification =
        "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* TextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    const std::string& text() const { return text_; }
    // From code: no delegate check, no filter, no events.
    void setText(const std::string& t);
    Drawn<std::string> placeholder{this};
    gfx::Color placeholderColor{gfx::Color::placeholder()};
    gfx::Font font{gfx::Font::systemFont(17)};
    gfx::Color textColor{gfx::Color::black()};
    Drawn<gfx::TextAlignment> textAlignment{this, gfx::TextAlignment::Left};
    Drawn<BorderStyle> borderStyle{this, BorderStyle::None};
    Drawn<bool> secureTextEntry{this, false};
    KeyboardType keyboardType{KeyboardType::Default};
    ReturnKeyType returnKeyType{ReturnKeyType::Default};
    Drawn<ViewMode> clearButtonMode{this, ViewMode::Never};
    bool clearsOnBeginEditing{false};
    std::shared_ptr<View> leftView;
    ViewMode leftViewMode{ViewMode::Never};
    std::shared_ptr<View> rightView;
    ViewMode rightViewMode{ViewMode::Never};
    std::weak_ptr<TextFieldDelegate> delegate;
    // The typing position as a UTF-16 range (length 0: a caret). Typing replaces it.
    base::utf16::Range selectedRange() const { return selection_; }
    void setSelectedRange(base::utf16::Range r);

    bool isEditing() const { return editing_; }

    // Typing, as a person would: filtered by the keyboard type, checked by the delegate, then
    // applied with EditingChanged and the did-change notification. Returns whether it was applied.
    bool replace(base::utf16::Range range, const std::string& replacement);
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    // The return key: asks the delegate's should-return and sends EditingDidEndOnExit.
    void insertNewline() override;
    // Pasting: the delegate's check on the whole text at once, no keyboard filter.
    bool paste(const std::string& text);
    // The clear button.
    void clear();

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;

    gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect leftViewRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect rightViewRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect clearButtonRectForBounds(const gfx::Rect& bounds) const;
    // What is drawn: the text, or dots for secure entry.
    std::string displayedText() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void layoutSubviews() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    void init();
    bool applyChange(base::utf16::Range range, const std::string& replacement);
    bool showsMode(ViewMode m) const;
    bool showsClearButton() const;
    Drawn<std::string> text_{this};
    Drawn<base::utf16::Range> selection_{this};
    Drawn<bool> editing_{this, false};
    std::shared_ptr<View> installedLeft_;
    std::shared_ptr<View> installedRight_;
    // The text (or placeholder) as last laid out, drawn again until it or its box changes.
    gfx::TextLayoutCache textLayout_;
};

} // namespace ui
