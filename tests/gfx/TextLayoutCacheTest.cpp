// The canvas's kept text layouts: a text drawn or measured through a TextLayoutCache comes out
// exactly as one laid out afresh, after any input of the layout changed, and is laid out again
// only then; a text drawn again the same comes out exactly as drawn afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/Canvas.h"

using namespace gfx;

namespace {

struct TextDrawing {
    std::string text = "年化收益率 9.50% 投资期限很长很长的一段说明文字";
    Rect box{4, 2, 120, 40};
    TextStyle style;
    double scale = 2;
    double translate = 0;
    TextDrawing() {
        style.font = Font::systemFont(13);
        style.lines = 2;
        style.lineBreak = LineBreakMode::TruncateTail;
    }
};

// A digest of the pixels of `d` drawn on a white canvas, through `cache` (or laid out afresh).
size_t drawText(const TextDrawing& d, TextLayoutCache* cache) {
    Image img(int(140 * d.scale), int(50 * d.scale), d.scale);
    Canvas c(img);
    c.clear(Color::white());
    c.translate(d.translate, 0);
    c.drawText(d.text, d.box, d.style, cache);
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(img.data()), size_t(img.stride() * img.height())));
}

struct TextChange {
    const char* what;
    std::function<void(TextDrawing&)> apply;
    bool laysOutAgain;
};

const std::vector<TextChange>& changes() {
    static const std::vector<TextChange> all = {
        {"text", [](TextDrawing& d) { d.text = "约定年化收益率 10.80%"; }, true},
        {"same-length text", [](TextDrawing& d) { d.text.replace(d.text.find("9.50"), 4, "8.50"); }, true},
        {"font size", [](TextDrawing& d) { d.style.font.pointSize = 15; }, true},
        {"bold", [](TextDrawing& d) { d.style.font.bold = true; }, true},
        {"width",
         [](TextDrawing& d) {
             d.box = {4, 2, 60, 40};
         },
         true},
        {"height",
         [](TextDrawing& d) {
             d.box = {4, 2, 120, 18};
         },
         true},
        {"alignment", [](TextDrawing& d) { d.style.alignment = TextAlignment::Right; }, true},
        {"lines", [](TextDrawing& d) { d.style.lines = 1; }, true},
        {"line break", [](TextDrawing& d) { d.style.lineBreak = LineBreakMode::CharWrap; }, true},
        {"run colour",
         [](TextDrawing& d) {
             TextRun r;
             r.location = 0;
             r.length = 2;
             r.hasColor = true;
             r.color = Color::red();
             d.style.runs = {r};
         },
         true},
        {"run font",
         [](TextDrawing& d) {
             TextRun r;
             r.location = 2;
             r.length = 3;
             r.hasFont = true;
             r.font = Font::boldSystemFont(16);
             d.style.runs = {r};
         },
         true},
        {"canvas scale", [](TextDrawing& d) { d.scale = 3; }, true},
        // What only places or paints the layout: drawn anew from the kept one.
        {"colour", [](TextDrawing& d) { d.style.color = Color::rgb(19, 184, 245); }, false},
        {"position",
         [](TextDrawing& d) {
             d.box = {20, 8, 120, 40};
         },
         false},
        {"canvas translation", [](TextDrawing& d) { d.translate = 7; }, false},
        {"vertical centring", [](TextDrawing& d) { d.style.centerVertically = false; }, false},
    };
    return all;
}

} // namespace

TEST(TextLayoutCache, DrawsAsAFreshLayoutAfterEveryChange) {
    for (const TextChange& change : changes()) {
        SCOPED_TRACE(change.what);
        TextDrawing before;
        TextLayoutCache cache;
        EXPECT_EQ(drawText(before, &cache), drawText(before, nullptr));
        // Drawn again unchanged: the kept layout, the same pixels.
        EXPECT_EQ(drawText(before, &cache), drawText(before, nullptr));
        EXPECT_EQ(cache.layoutsMade(), 1u);

        TextDrawing after = before;
        change.apply(after);
        const size_t fresh = drawText(after, nullptr);
        ASSERT_NE(fresh, drawText(before, nullptr)) << "the change shows on screen";
        EXPECT_EQ(drawText(after, &cache), fresh);
        EXPECT_EQ(cache.layoutsMade(), change.laysOutAgain ? 2u : 1u);
        // And back: the first drawing again, not the changed one.
        EXPECT_EQ(drawText(before, &cache), drawText(before, nullptr));
    }
}

TEST(TextLayoutCache, MeasuresAsAFreshLayoutAfterEveryChange) {
    for (const TextChange& change : changes()) {
        if (!change.laysOutAgain || std::string(change.what) == "canvas scale" ||
            std::string(change.what) == "height")
            continue; // measuring has no box height nor canvas
        SCOPED_TRACE(change.what);
        TextDrawing before, after;
        change.apply(after);
        TextLayoutCache cache;
        const double width = before.box.width();
        EXPECT_EQ(Canvas::measureText(before.text, before.style, width, &cache),
                  Canvas::measureText(before.text, before.style, width));
        EXPECT_EQ(Canvas::measureText(before.text, before.style, width, &cache),
                  Canvas::measureText(before.text, before.style, width));
        EXPECT_EQ(cache.measurementsMade(), 1u);
        const Size fresh = Canvas::measureText(after.text, after.style, after.box.width());
        EXPECT_EQ(Canvas::measureText(after.text, after.style, after.box.width(), &cache), fresh);
        EXPECT_EQ(cache.measurementsMade(), 2u);
    }
    // Measuring and drawing keep their own results: neither replaces the other.
    TextDrawing d;
    TextLayoutCache cache;
    drawText(d, &cache);
    Canvas::measureText(d.text, d.style, kUnbounded, &cache);
    EXPECT_EQ(drawText(d, &cache), drawText(d, nullptr));
    EXPECT_EQ(cache.layoutsMade(), 1u);
    // A copy for another owner starts empty; clear() forgets.
    TextLayoutCache copy = cache.emptyCopy();
    EXPECT_EQ(drawText(d, &copy), drawText(d, nullptr));
    EXPECT_EQ(copy.layoutsMade(), 1u);
    cache.clear();
    EXPECT_EQ(drawText(d, &cache), drawText(d, nullptr));
    EXPECT_EQ(cache.layoutsMade(), 2u);
}

TEST(TextLayoutCache, ATextDrawnAgainTheSameIsExactlyAsDrawnAfresh) {
    std::vector<TextChange> cases = changes();
    cases.insert(cases.begin(), {"nothing", [](TextDrawing&) {}, false});
    cases.push_back({"a place within a pixel", [](TextDrawing& d) { d.translate = 0.3; }, false});
    cases.push_back({"a translucent colour",
                     [](TextDrawing& d) { d.style.color = Color::black().withAlpha(0.5); }, false});
    for (const TextChange& change : cases) {
        TextDrawing d;
        change.apply(d);
        const size_t fresh = drawText(d, nullptr);
        TextLayoutCache cache;
        EXPECT_EQ(drawText(d, &cache), fresh) << change.what;
        EXPECT_EQ(drawText(d, &cache), fresh) << change.what << ", drawn again";
        EXPECT_EQ(drawText(d, &cache), fresh) << change.what << ", a third time";
    }
    // A kept mask is never laid down for a text changed since.
    TextDrawing d;
    TextLayoutCache cache;
    drawText(d, &cache);
    drawText(d, &cache);
    for (const TextChange& change : changes()) {
        TextDrawing changed = d;
        change.apply(changed);
        EXPECT_EQ(drawText(changed, &cache), drawText(changed, nullptr)) << change.what;
        EXPECT_EQ(drawText(d, &cache), drawText(d, nullptr)) << change.what << ", then back";
    }
}
