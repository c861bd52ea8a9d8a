#include "Font.h"

#include <pango/pangocairo.h>

#include "Canvas.h"
#include "TextLayout.h"
#include "base/Sanitizers.h"

namespace gfx {

namespace {

PangoFontMetrics* metricsFor(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family.c_str());
    pango_font_description_set_absolute_size(desc, font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    PangoFontMetrics* m = pango_context_get_metrics(detail::measureContext(), desc, nullptr);
    pango_font_description_free(desc);
    return m;
}

} // namespace

double Font::lineHeight() const {
    PangoFontMetrics* m = metricsFor(*this);
    double h = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return h;
}

double Font::ascender() const {
    PangoFontMetrics* m = metricsFor(*this);
    double a = double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return a;
}

Size Font::sizeOfText(const std::string& text) const {
    TextStyle style;
    style.font = *this;
    style.lines = 0;
    style.lineBreak = LineBreakMode::Clip;
    return Canvas::measureText(text, style, kUnbounded);
}

Size Font::sizeOfText(const std::string& text, Size bound, int lines, LineBreakMode mode) const {
    if (text.empty()) return {0, 0};
    PangoLayout* layout = pango_layout_new(detail::measureContext());
    TextStyle style;
    style.font = *this;
    style.lines = lines;
    style.lineBreak = mode == LineBreakMode::CharWrap ? mode : LineBreakMode::WordWrap;
    detail::configureLayout(layout, text, style, bound.width, bound.height);
    if (bound.height < kUnbounded) pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    double w = double(logical.width) / PANGO_SCALE;
    double h = double(logical.height) / PANGO_SCALE;
    return {std::min(w, bound.width), std::min(h, bound.height)};
}

} // namespace gfx

#if BREVANTO_ASAN
// Fontconfig keeps its configuration and font caches for the life of the process (Pango's default
// font map holds them); the leak checker would report them at exit in every sanitizer build.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
