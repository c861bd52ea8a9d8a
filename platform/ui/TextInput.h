#pragma once
// What a responder that edits text offers beyond typing (Responder::insertText, deleteBackward):
// the edit actions of the phone's edit menu (copy, cut, paste, select all), the caret's moves, and
// an input method's composition. The desktop host drives these from the keyboard, the mouse, the
// clipboard and the input method; tests drive them directly. Positions are UTF-16 units.
#include <string>

#include "gfx/Geometry.h"

namespace ui {

enum class CaretMove { Left, Right, LineStart, LineEnd };

class TextInput {
public:
    virtual ~TextInput() = default;

    // Whether the edit action ("copy", "cut", "paste", "selectAll") can be taken now.
    virtual bool canPerformAction(const std::string& action) const = 0;
    // Replaces the selection with `text` through the same rules as typing; false when refused.
    virtual bool paste(const std::string& text) = 0;
    // The selected text as it may leave the field: empty when nothing is selected, and always from a
    // field that hides what it holds.
    virtual std::string selectedTextForCopy() const = 0;
    // Takes the selection out through the same rules as deleting; the text taken (empty when
    // refused, or when it may not be copied).
    virtual std::string cut() = 0;
    virtual void selectAll() = 0;
    // Forward Delete: takes out the selection, or else the character after the caret, through the
    // same rules as deleting backward.
    virtual void deleteForward() = 0;
    // Moves the caret; with `extendSelection` the selection grows or shrinks from its fixed end.
    virtual void moveCaret(CaretMove move, bool extendSelection) = 0;

    // An input method's composition, shown at the selection (marked) until it is committed through
    // insertText or dropped; `cursor` is its caret within it, in UTF-16 units.
    virtual void setMarkedText(const std::string& text, size_t cursor) = 0;
    virtual void unmarkText() = 0;
    virtual const std::string& markedText() const = 0;
    // The caret (with a composition, its caret), in the view's own coordinates: where an input
    // method's candidates open beside.
    virtual gfx::Rect caretRect() const = 0;
};

} // namespace ui
