#pragma once
// Builds Pango layouts for the canvas and for measurement, so both agree on sizes.
#include <string>

#include "Canvas.h"

typedef struct _PangoLayout PangoLayout;

namespace gfx::detail {

// Returns once the system fonts set up by Font::prepareSystemFonts() are ready (at once without it).
void waitForSystemFonts();
// Sets up `layout` for `text` with `style`: width <= 0 or kUnbounded means no wrapping; height
// limits the lines (<= 0: none). The layout is given what it can show (textCutFor) within the
// open frame's budget (TextFrame); true when that budget squeezed it (the layout is not to be
// kept).
bool configureLayout(PangoLayout* layout, const std::string& text, const TextStyle& style, double width,
                     double height);

} // namespace gfx::detail
