#include "TextEngine.h"

#include <cairo.h>
#include <dlfcn.h>
#include <glib.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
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
// For each new font size and language, Pango's font map asks fontconfig two questions on two
// threads it starts for them (named below): the best face for the pattern, which it waits for at
// once, and the fallback order of all faces, which it waits for only when a character is missing
// from the best face. Starting the threads cost more than the answers (some 45 a launch). The
// first is answered where it is asked. The second is seldom needed (the system face has nearly
// every character the app shows), yet working it out beside a frame being laid out and drawn cost
// that frame 4-5 ms (each order copies and sorts every face, in the allocator the main thread uses
// too): it is worked out when Pango first waits for it, by the thread that waits, together with the
// other orders asked for and not worked out yet, in the order asked. Past kMostWaiting of them,
// the oldest is worked out as the next is asked for, so the questions kept stay few.

constexpr const char* kBestFace = "[pango] FcFontSetMatch";
constexpr const char* kFallbackOrder = "[pango] FcFontSetSort";
constexpr size_t kMostWaiting = 64;

std::atomic<size_t> fallbackAnswers{0};

class FallbackOrders {
public:
    static FallbackOrders& shared() {
        // Never destroyed: a question asked just before the process ends is kept with it.
        static FallbackOrders* orders = new FallbackOrders();
        return *orders;
    }
    // Keeps the question (Pango's function and its data) for when its answer is first waited for;
    // past the bound, works out the oldest one here.
    void ask(GThreadFunc func, gpointer data) {
        Question oldest{};
        {
            std::lock_guard lock(mutex_);
            questions_.push_back({func, data});
            if (questions_.size() > kMostWaiting) {
                oldest = questions_.front();
                questions_.pop_front();
            }
            count_.store(questions_.size(), std::memory_order_release);
        }
        if (oldest.func) answer(oldest);
    }
    bool hasWaiting() const { return count_.load(std::memory_order_acquire) > 0; }
    // Works out the questions still waiting, oldest first; false when there were none.
    bool answerWaiting() {
        std::deque<Question> waiting;
        {
            std::lock_guard lock(mutex_);
            waiting.swap(questions_);
            count_.store(0, std::memory_order_release);
        }
        for (const Question& q : waiting)
            answer(q);
        return !waiting.empty();
    }

private:
    struct Question {
        GThreadFunc func;
        gpointer data;
    };
    static void answer(const Question& q) {
        q.func(q.data);
        ++fallbackAnswers;
    }
    std::mutex mutex_;
    std::deque<Question> questions_;
    std::atomic<size_t> count_{0};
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

size_t TextEngine::fallbackOrdersWorkedOut() {
    return fallbackAnswers.load();
}

size_t TextEngine::narrowestMeasured() {
    return narrowestMeasures.load();
}

} // namespace gfx

// Pango's font map starts its threads through GLib's g_thread_new and waits for their answers
// through g_cond_wait; these definitions come first (the executable exports them, see
// CMakeLists.txt). The two questions above are answered as described there; every other thread is
// started as GLib starts it, and every other wait waits as GLib's own.
extern "C" GThread* g_thread_new(const gchar* name, GThreadFunc func, gpointer data) {
    if (name && std::strcmp(name, gfx::kBestFace) == 0) {
        func(data);
        return g_thread_ref(g_thread_self());
    }
    if (name && std::strcmp(name, gfx::kFallbackOrder) == 0) {
        ++gfx::fallbackOrders;
        gfx::FallbackOrders::shared().ask(func, data);
        return g_thread_ref(g_thread_self());
    }
    // As GLib's own: a thread that cannot be started ends the process.
    GError* error = nullptr;
    GThread* thread = g_thread_try_new(name, func, data, &error);
    if (!thread) g_error("creating thread '%s': %s", name ? name : "", error ? error->message : "");
    return thread;
}

extern "C" void g_cond_wait(GCond* cond, GMutex* mutex) {
    using Wait = void (*)(GCond*, GMutex*);
    static const Wait glibs = reinterpret_cast<Wait>(dlsym(RTLD_NEXT, "g_cond_wait"));
    // A thread that waits while questions are unanswered may be waiting for one of them: it answers
    // them first, its mutex let go meanwhile (an answer takes the mutex of its question), and
    // returns as from a wake-up, which GLib allows at any time: the waiter looks again at what it
    // waits for.
    if (gfx::FallbackOrders::shared().hasWaiting()) {
        g_mutex_unlock(mutex);
        const bool answered = gfx::FallbackOrders::shared().answerWaiting();
        g_mutex_lock(mutex);
        if (answered) return;
    }
    glibs(cond, mutex);
}
