#include "TextEngine.h"

#include <cairo.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "TextLayout.h"

namespace gfx {

namespace {

std::atomic<size_t> contexts{0};
std::atomic<size_t> descriptions{0};
std::atomic<size_t> fallbackOrders{0};
std::atomic<size_t> narrowestMeasures{0};

cairo_font_options_t* fontOptions() {
    static cairo_font_options_t* opts = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return opts;
}

// A context of the font map for text drawn through `cr`: its transformation and its surface's
// font options, then the app's.
PangoContext* makeContext(cairo_t* cr) {
    PangoContext* ctx = pango_font_map_create_context(TextEngine::fontMap());
    pango_cairo_update_context(cr, ctx);
    pango_cairo_context_set_font_options(ctx, fontOptions());
    pango_cairo_context_set_resolution(ctx, 72);
    // The app's text is Simplified Chinese: shape it so (the font's zh-cn forms of ideographs and of
    // full-width punctuation, fallback fonts chosen for zh-cn) whatever locale or preferred
    // languages the process was started with.
    static PangoLanguage* const chinese = pango_language_from_string("zh-cn");
    pango_context_set_language(ctx, chinese);
    ++contexts;
    return ctx;
}

// The transformation of a canvas as far as a layout depends on it.
using Linear = std::tuple<double, double, double, double>;

Linear linearPart(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return {m.xx, m.yx, m.xy, m.yy};
}

// ---- Pango's questions to fontconfig ------------------------------------------------------------
//
// For each new font size, Pango's font map asks fontconfig two questions on two threads it starts
// for them (named below): the best face for the pattern, which it waits for at once, and the
// fallback order of all faces, which it waits for only when a character is missing from the best
// face. Starting the threads cost more than the answers (some 45 a launch). The first is answered
// where it is asked; the second on one worker that stays for the process, in the order asked.

constexpr const char* kBestFace = "[pango] FcFontSetMatch";
constexpr const char* kFallbackOrder = "[pango] FcFontSetSort";

class FallbackWorker {
public:
    static FallbackWorker& shared() {
        // Never destroyed: a question asked just before the process ends may still be answered.
        static FallbackWorker* worker = new FallbackWorker();
        return *worker;
    }
    void post(GThreadFunc func, gpointer data) {
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back(func, data);
        }
        wake_.notify_one();
    }

private:
    FallbackWorker() {
        std::thread([this] { run(); }).detach();
    }
    void run() {
        for (;;) {
            std::pair<GThreadFunc, gpointer> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !queue_.empty(); });
                next = queue_.front();
                queue_.pop_front();
            }
            next.first(next.second);
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<GThreadFunc, gpointer>> queue_;
};

} // namespace

PangoFontMap* TextEngine::fontMap() {
    static PangoFontMap* map = [] {
        // Made once fontconfig knows the app's fonts.
        detail::waitForSystemFonts();
        return pango_cairo_font_map_new();
    }();
    return map;
}

PangoContext* TextEngine::measureContext() {
    static PangoContext* ctx = [] {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(s);
        cairo_scale(cr, 2, 2);
        PangoContext* c = makeContext(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return c;
    }();
    return ctx;
}

PangoContext* TextEngine::contextFor(cairo_t* cr) {
    static const Linear screen{2, 0, 0, 2};
    const Linear linear = linearPart(cr);
    if (linear == screen) return measureContext();
    // The last few other transformations, newest last: a view that animates draws through a few in
    // a row. A layout keeps the context it was made in for as long as it lives.
    struct Kept {
        Linear linear;
        PangoContext* context;
    };
    // Held for the process, as the contexts they hold are.
    static auto& kept = *new std::vector<Kept>();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->linear != linear) continue;
        if (it + 1 != kept.end()) std::rotate(it, it + 1, kept.end());
        return kept.back().context;
    }
    constexpr size_t kMostKept = 8;
    if (kept.size() == kMostKept) {
        g_object_unref(kept.front().context);
        kept.erase(kept.begin());
    }
    kept.push_back({linear, makeContext(cr)});
    return kept.back().context;
}

const PangoFontDescription* TextEngine::description(const Font& font) {
    using Key = std::tuple<std::string, double, bool>;
    // Held for the process, as the descriptions they hold are.
    static auto& made = *new std::map<Key, PangoFontDescription*>();
    Key key{font.family, font.pointSize, font.bold};
    if (auto it = made.find(key); it != made.end()) return it->second;
    // A label fitted to its width may ask for any size: past a few hundred, the kept ones go (a
    // layout copies the description it is given).
    constexpr size_t kMostKept = 256;
    if (made.size() >= kMostKept) {
        for (auto& [k, d] : made)
            pango_font_description_free(d);
        made.clear();
    }
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.c_str());
    pango_font_description_set_absolute_size(d, font.pointSize * PANGO_SCALE);
    pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    ++descriptions;
    return made.emplace(std::move(key), d).first->second;
}

double TextEngine::narrowestAdvance(const Font& font) {
    struct Known {
        Font font;
        double advance;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.font == font) return k.advance;
    double narrowest = font.pointSize;
    PangoLayout* layout = pango_layout_new(TextEngine::measureContext());
    pango_layout_set_font_description(layout, TextEngine::description(font));
    for (const char* probe : {" ", "i", "l", "j", "I", "!", "|", "'", ".", ",", ":", ";", "1", "\u2009",
                              "\u200A", "\u2006", "\u205F"}) {
        pango_layout_set_text(layout, probe, -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double advance = double(logical.width) / PANGO_SCALE;
        if (advance > 0) narrowest = std::min(narrowest, advance);
    }
    g_object_unref(layout);
    ++narrowestMeasures;
    if (known.size() >= 64) known.clear();
    known.push_back({font, narrowest});
    return narrowest;
}

size_t TextEngine::contextsMade() {
    return contexts.load();
}

size_t TextEngine::descriptionsMade() {
    return descriptions.load();
}

size_t TextEngine::fallbackOrdersAsked() {
    return fallbackOrders.load();
}

size_t TextEngine::narrowestMeasured() {
    return narrowestMeasures.load();
}

} // namespace gfx

// Pango's font map starts its threads through GLib's g_thread_new; this definition comes first (the
// executable exports it, see CMakeLists.txt). The two questions above are answered as described
// there; every other thread is started as GLib starts it.
extern "C" GThread* g_thread_new(const gchar* name, GThreadFunc func, gpointer data) {
    if (name && std::strcmp(name, gfx::kBestFace) == 0) {
        func(data);
        return g_thread_ref(g_thread_self());
    }
    if (name && std::strcmp(name, gfx::kFallbackOrder) == 0) {
        ++gfx::fallbackOrders;
        gfx::FallbackWorker::shared().post(func, data);
        return g_thread_ref(g_thread_self());
    }
    // As GLib's own: a thread that cannot be started ends the process.
    GError* error = nullptr;
    GThread* thread = g_thread_try_new(name, func, data, &error);
    if (!thread) g_error("creating thread '%s': %s", name ? name : "", error ? error->message : "");
    return thread;
}
