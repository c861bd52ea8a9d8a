#pragma once
// Turns any view into a picture check code: five random letters and digits, each in its own random
// colour and place within its fifth of the view, over a faint random background, with five noise
// lines, renewed on every tap once generateCheckCode() has prepared the view. The view keeps the
// current code's text so that a caller can compare the user's input with it (case and blanks are
// the caller's business).
#include <memory>
#include <optional>
#include <string>

namespace ui {
class View;
}

namespace GenerateCheckCode {

// Draws a first code, enables touches on the view and adds a tap recogniser that draws a new code
// (each call adds one more recogniser).
void generateCheckCode(const std::shared_ptr<ui::View>& view);
// Draws a new code into the view: its subviews are replaced by the five characters' labels, the
// noise lines of the previous code by new ones, and the code's text is stored.
void generateCode(const std::shared_ptr<ui::View>& view);
// Attaches `checkCode` to the view, replacing an earlier one.
void setCheckCode(const std::shared_ptr<ui::View>& view, const std::string& checkCode);
// The text of the view's current code; none for a view that never had one.
std::optional<std::string> getCheckCode(const std::shared_ptr<ui::View>& view);

} // namespace GenerateCheckCode
