#pragma once
// A one-line editable text. Typed and pasted changes go through the delegate's should-change
// check with UTF-16 ranges, and through the keyboard type's character filter, without their line
// ends: what the user types or pastes never puts a line end in the field. Setting `text` from code
// skips all three. Secure entry draws every character as a dot, and never lets its text be copied.
//
// While editing, the caret moves by character (a surrogate pair is one), to either end, and to
// where a touch lands once the field edits (the touch that begins editing leaves it at the end);
// Shift with a move, or a drag, selects. A selection is drawn highlighted and replaced by what is
// typed or pasted. An input method's composition is drawn at the selection, underlined, until it
// is committed or dropped. A text wider than the field scrolls so that the caret stays in view.
#include <memory>
#include <string>

#include "base/Utf16.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "ui/Control.h"
#include "ui/TextInput.h"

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

class TextField : public Control, public TextInput {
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
    // What the text is, beyond how it is shown: a one-time code is a secret though it shows as
    // typed.
    enum class ContentType { Unspecified, OneTimeCode };
    ContentType textContentType{ContentType::Unspecified};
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

    // Typing, as a person would: without its line ends (line ends alone change nothing), filtered
    // by the keyboard type, checked by the delegate, then applied with EditingChanged and the
    // did-change notification. Returns whether it was applied.
    bool replace(base::utf16::Range range, const std::string& replacement);
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    // The return key: asks the delegate's should-return and sends EditingDidEndOnExit.
    void insertNewline() override;
    // Pasting over the selection, as the phone's one-line field does: the text without its line
    // ends, through the keyboard type's filter and the delegate's check on the whole of it at once.
    // Nothing to paste (an empty text, line ends alone) changes nothing.
    bool paste(const std::string& text) override;
    // The clear button.
    void clear();

    // ---- edit actions, caret and composition (TextInput) ---------------------------------------
    // "paste" while editing; "copy" and "cut" with a selection and no secure entry; "selectAll"
    // while editing with text.
    bool canPerformAction(const std::string& action) const override;
    std::string selectedTextForCopy() const override;
    std::string cut() override;
    void selectAll() override;
    void deleteForward() override;
    void moveCaret(CaretMove move, bool extendSelection) override;
    void setMarkedText(const std::string& text, size_t cursor) override;
    void unmarkText() override;
    const std::string& markedText() const override { return marked_; }
    gfx::Rect caretRect() const override;
    // The character boundary nearest to `point` (view coordinates) as the text is drawn now.
    size_t positionAt(gfx::Point point) const;
    // Selects the word under `point`, as a double tap does (the whole text of a secure field,
    // whose dots show no words).
    void selectWordAt(gfx::Point point);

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
    // A touch on a field that edits puts the caret there; dragging on selects; a second touch
    // in quick succession selects the word under it.
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    // Where the text is drawn within `bounds` (view coordinates): what is shown (the text or its
    // dots, with the composition in place of the selection), its style, and where it starts.
    struct Line {
        gfx::Rect rect;
        gfx::TextStyle style;
        std::string shown;
        double width{0};
        // The height Pango gives the line, centred in the text area.
        double height{0};
        double originX{0};
        // Wider than the field while editing: drawn from originX, cut at the field's text area.
        bool scrolled{false};
    };
    Line line(const gfx::Rect& bounds) const;
    // The character boundary at `point`: the nearest one, or else the one that starts the
    // character the point is over (the boundary before the point).
    size_t boundaryAt(gfx::Point point, bool nearest) const;
    // The width of the first `units` UTF-16 units of the line's shown text.
    static double widthTo(const Line& line, size_t units);
    // UTF-16 offsets in the text as offsets in the shown text (secure dots, the composition).
    size_t shownOffset(size_t textOffset) const;
    size_t textOffset(size_t shownOffset) const;
    size_t shownCaret() const;
    void init();
    bool applyChange(base::utf16::Range range, const std::string& replacement);
    // The selection between the fixed end `anchor` and the moving end `caret`.
    void select(size_t anchor, size_t caret);
    size_t movingEnd() const;
    bool showsMode(ViewMode m) const;
    bool showsClearButton() const;
    Drawn<std::string> text_{this};
    Drawn<base::utf16::Range> selection_{this};
    // The end of the selection that stays where it is while Shift and the arrows or a drag move
    // the other.
    size_t anchor_{0};
    Drawn<std::string> marked_{this};
    Drawn<size_t> markedCursor_{this, 0};
    // How far a text wider than the field is scrolled left, kept from draw to draw so the caret
    // moves within the field before the text moves under it.
    mutable double scroll_{0};
    bool dragSelecting_{false};
    Drawn<bool> editing_{this, false};
    std::shared_ptr<View> installedLeft_;
    std::shared_ptr<View> installedRight_;
    // The text (or placeholder) as last laid out, drawn again until it or its box changes.
    gfx::TextLayoutCache textLayout_;
};

} // namespace ui
