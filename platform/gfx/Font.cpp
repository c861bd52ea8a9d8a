#include "Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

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

std::thread& preparation() {
    static std::thread thread;
    return thread;
}
std::atomic<bool> preparing{false};
std::mutex preparationMutex;

// Opens the face Pango will use for the system font in `weight`: Cairo keeps faces by file and
// index for the whole process, so Pango's fonts of any size find it open. The face is kept.
void openSystemFace(int weight) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Font{}.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 17, 17);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Making a scaled font reads the face's metrics: the face is opened here.
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    // Held for the process: the face stays open for Pango.
    static std::vector<cairo_font_face_t*> kept;
    kept.push_back(face);
}

} // namespace

namespace detail {

void waitForSystemFonts() {
    if (!preparing.load(std::memory_order_acquire)) return;
    std::lock_guard lock(preparationMutex);
    if (preparation().joinable()) preparation().join();
    preparing.store(false, std::memory_order_release);
}

} // namespace detail

void Font::prepareSystemFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::lock_guard lock(preparationMutex);
        preparing.store(true, std::memory_order_release);
        // A process that ends before its first text waits for the worker first (the handler runs
        // before the thread object, made before it, is destroyed).
        std::thread& thread = preparation();
        std::atexit(detail::waitForSystemFonts);
        thread = std::thread([] {
            FcInit();
            openSystemFace(FC_WEIGHT_REGULAR);
            openSystemFace(FC_WEIGHT_BOLD);
        });
    });
}

double Font::lineHeight() const {
    PangoFontMetrics* m = metricsFor(*this);
    double h = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE;
    pango_font_metrics_unref(m);
    return h;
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
// D-Bus, which SDL opens for the desktop window even under its dummy video driver, likewise keeps
// a buffer of its own to the end.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
