#pragma once
// The app's one text engine: the Pango font map every text of the process is laid out and drawn
// with (each font, fontset and font metric made once for the process), the contexts layouts are
// made in, and each font's description, made once.
//
// Texts are measured and drawn at the screen's scale in one context; a canvas under another
// transformation (a view scaled while it animates) gets a context of its own, kept while it is in
// use, since the fonts Pango loads depend on it. Pango's font map answers each new font size by
// asking fontconfig for the best face and the fallback order; it would start two threads for each
// such question, which cost more than the answers: the best face is looked for where it is needed,
// and the fallback order when it is first waited for.
#include <cstddef>

#include "Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _cairo cairo_t;

namespace gfx {

class TextEngine {
public:
    // The font map of the process (created at its first use, after the system fonts are ready).
    static PangoFontMap* fontMap();
    // The context of texts measured and drawn at the screen's scale (2): hinting off, like the
    // renderer; Simplified Chinese.
    static PangoContext* measureContext();
    // The context of a text drawn through `cr` on an image: the one above under the screen's scale,
    // else one for the transformation of `cr` (its translation aside).
    static PangoContext* contextFor(cairo_t* cr);
    // The description of `font`, made once (a few hundred are kept; past them, anew).
    static const PangoFontDescription* description(const Font& font);
    // The advance of the narrowest character `font` lays out: spaces, thin and hair spaces, narrow
    // letters and punctuation (measured once a font; the last few dozen fonts are kept).
    static double narrowestAdvance(const Font& font);

    // What the engine has made since the start of the process: contexts, font descriptions,
    // fontconfig's questions about the fallback order of a new font size and the answers worked
    // out, and fonts whose narrowest character was measured.
    static size_t contextsMade();
    static size_t descriptionsMade();
    static size_t fallbackOrdersAsked();
    static size_t fallbackOrdersWorkedOut();
    static size_t narrowestMeasured();
};

} // namespace gfx
