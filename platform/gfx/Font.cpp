#include "Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Canvas.h"
#include "TextEngine.h"
#include "TextLayout.h"
#include "base/Sanitizers.h"

namespace gfx {

namespace {

PangoFontMetrics* metricsFor(const Font& font) {
    return pango_context_get_metrics(TextEngine::measureContext(), TextEngine::description(font), nullptr);
}

// The folders of the fonts the app draws with, as Debian's fonts-noto-cjk and fonts-dejavu-core
// install them: Noto Sans CJK (the app's text) and DejaVu (what the system's rules give for a
// family that is not installed, such as the yield chart's "TrebuchetMS").
constexpr const char* kAppFontDirs[] = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/dejavu"};

// The system's rules, and those of them that bear on the app's fonts. Fontconfig runs every rule it
// read on each new font size and language Pango asks about (twice each): with the whole of
// conf.d (35 files on Debian, most of them aliases of fonts the app does not have) that is 0.15 to
// 0.3 ms a size, some 4 ms of a launch's first frame; with these five, a tenth of it. The others
// name fonts outside the app's folders or set what the app's Cairo options set anyway (hinting
// style, anti-aliasing); what they would change for the app's fonts (the face matched, its hinting,
// anti-aliasing and emboldening, the fallback order) is checked against the whole of conf.d by
// the tests. A system without one of the five reads the whole of conf.d instead.
constexpr const char* kAppFontRules[] = {"11-lcdfilter-default.conf", "49-sansserif.conf", "60-latin.conf",
                                         "70-fonts-noto-cjk.conf", "90-synthetic.conf"};

} // namespace

namespace detail {

FcConfig* makeAppFontConfiguration(bool allSystemRules, const std::string& rulesDir) {
    std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                      "<fontconfig>";
    for (const char* dir : kAppFontDirs) {
        if (!std::filesystem::is_directory(dir)) return nullptr;
        xml += std::string("<dir>") + dir + "</dir>";
    }
    xml += "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>";
    std::error_code error;
    for (const char* rules : kAppFontRules)
        if (!std::filesystem::is_regular_file(std::filesystem::path(rulesDir) / rules, error))
            allSystemRules = true;
    if (allSystemRules) {
        xml += "<include ignore_missing=\"yes\">" + rulesDir + "</include>";
    } else {
        for (const char* rules : kAppFontRules)
            xml += "<include>" + rulesDir + "/" + rules + "</include>";
    }
    xml += "</fontconfig>";
    FcConfig* config = FcConfigCreate();
    bool ok = config &&
              FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcTrue) &&
              FcConfigBuildFonts(config);
    if (ok) {
        // The system font must be there, or the system's configuration knows better.
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Font{}.family.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* found = FcFontList(config, pattern, objects);
        ok = found && found->nfont > 0;
        if (found) FcFontSetDestroy(found);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    }
    if (ok) return config;
    if (config) FcConfigDestroy(config);
    return nullptr;
}

} // namespace detail

namespace {

// Fontconfig set up knowing only the app's fonts, under the system's rules that bear on them
// (above), and their caches where the system keeps them: the app reads no configuration and no
// font cache it does not use, which keeps the launch from paying for every font installed. The
// system's own configuration is used instead when the process names another (FONTCONFIG_FILE,
// FONTCONFIG_PATH), when a folder is missing, or when the system font is not found in them.
void useAppFontConfiguration() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto systemConfiguration = [] { FcInit(); };
        if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return systemConfiguration();
        FcConfig* config = detail::makeAppFontConfiguration(false, detail::kSystemFontRules);
        // The configuration made current is the one Pango's font map and FcInit() find from here on.
        if (config && FcConfigSetCurrent(config)) {
            FcConfigDestroy(config); // the library holds its own reference to the current one
            return;
        }
        if (config) FcConfigDestroy(config);
        systemConfiguration();
    });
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
    if (!preparing.load(std::memory_order_acquire)) return useAppFontConfiguration();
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
            useAppFontConfiguration();
            // The regular face only: every screen's first text needs it. The bold one opens where
            // bold text is first laid out, as any other face does.
            openSystemFace(FC_WEIGHT_REGULAR);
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
    PangoLayout* layout = pango_layout_new(TextEngine::measureContext());
    TextStyle style;
    style.font = *this;
    style.lines = lines;
    style.lineBreak = mode == LineBreakMode::CharWrap ? mode : LineBreakMode::WordWrap;
    (void)detail::configureLayout(layout, text, style, bound.width, bound.height);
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
