#pragma once
// Builds Pango layouts for the canvas and for measurement, so both agree on sizes.
#include <string>

#include "Canvas.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _FcConfig FcConfig;

namespace gfx::detail {

// Returns once the system fonts set up by Font::prepareSystemFonts() are ready (at once without it).
void waitForSystemFonts();
// The folder of the system's font rules (fontconfig's conf.d).
inline constexpr const char* kSystemFontRules = "/etc/fonts/conf.d";
// A new fontconfig configuration of the app's font folders under those of the rules in `rulesDir`
// that bear on the app's fonts (all of its rules with `allSystemRules`, or when one of those is
// missing); null when a folder of the app's fonts is missing or the system font is not in them.
// The caller owns it.
FcConfig* makeAppFontConfiguration(bool allSystemRules, const std::string& rulesDir);
// Sets up `layout` for `text` with `style`: width <= 0 or kUnbounded means no wrapping; height
// limits the lines (<= 0: none). The layout is given what it can show (textCutFor) within the
// open frame's budget (TextFrame); true when that budget squeezed it (the layout is not to be
// kept).
bool configureLayout(PangoLayout* layout, const std::string& text, const TextStyle& style, double width,
                     double height);

} // namespace gfx::detail
