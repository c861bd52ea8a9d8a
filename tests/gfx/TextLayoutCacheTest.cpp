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

struct Drawing {
    std::string text = "年化收益率 9.50% 投资期限很长很长的一段说明文字";
    Rect box{4, 2, 120, 40};
    TextStyle style;
    double scale = 2;
    double translate = 0;
    Drawing() {
        style.font = Font::systemFont(13);
        style.lines = 2;
        style.lineBreak = LineBreakMode::TruncateTail;
    }
};

// A digest of the pixels of `d` drawn on a white canvas, through `cache` (or laid out afresh).
size_t draw(const Drawing& d, TextLayoutCache* cache) {
    Image img(int(140 * d.scale), int(50 * d.scale), d.scale);
    Canvas c(img);
    c.clear(Color::white());
    c.translate(d.translate, 0);
    c.drawText(d.text, d.box, d.style, cache);
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(img.data()), size_t(img.stride() * img.height())));
}

struct Change {
    const char* what;
    std::function<void(Drawing&)> apply;
    bool laysOutAgain;
};

const std::vector<Change>& changes() {
    static const std::vector<Change> all = {
        {"text", [](Drawing& d) { d.text = "约定年化收益率 10.80%"; }, true},
        {"same-length text", [](Drawing& d) { d.text.replace(d.text.find("9.50"), 4, "8.50"); }, true},
        {"font size", [](Drawing& d) { d.style.font.pointSize = 15; }, true},
        {"bold", [](Drawing& d) { d.style.font.bold = true; }, true},
        {"width",
         [](Drawing& d) {
             d.box = {4, 2, 60, 40};
         },
         true},
        {"height",
         [](Drawing& d) {
             d.box = {4, 2, 120, 18};
         },
         true},
        {"alignment", [](Drawing& d) { d.style.alignment = TextAlignment::Right; }, true},
        {"lines", [](Drawing& d) { d.style.lines = 1; }, true},
        {"line break", [](Drawing& d) { d.style.lineBreak = LineBreakMode::CharWrap; }, true},
        {"run colour",
         [](Drawing& d) {
             TextRun r;
             r.location = 0;
             r.length = 2;
             r.hasColor = true;
             r.color = Color::red();
             d.style.runs = {r};
         },
         true},
        {"run font",
         [](Drawing& d) {
             TextRun r;
             r.location = 2;
             r.length = 3;
             r.hasFont = true;
             r.font = Font::boldSystemFont(16);
             d.style.runs = {r};
         },
         true},
        {"canvas scale", [](Drawing& d) { d.scale = 3; }, true},
        // What only places or paints the layout: drawn anew from the kept one.
        {"colour", [](Drawing& d) { d.style.color = Color::rgb(19, 184, 245); }, false},
        {"position",
         [](Drawing& d) {
             d.box = {20, 8, 120, 40};
         },
         false},
        {"canvas translation", [](Drawing& d) { d.translate = 7; }, false},
        {"vertical centring", [](Drawing& d) { d.style.centerVertically = false; }, false},
    };
    return all;
}

} // namespace

TEST(TextLayoutCache, DrawsAsAFreshLayoutAfterEveryChange) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.what);
        Drawing before;
        TextLayoutCache cache;
        EXPECT_EQ(draw(before, &cache), draw(before, nullptr));
        // Drawn again unchanged: the kept layout, the same pixels.
        EXPECT_EQ(draw(before, &cache), draw(before, nullptr));
        EXPECT_EQ(cache.layoutsMade(), 1u);

        Drawing after = before;
        change.apply(after);
        const size_t fresh = draw(after, nullptr);
        ASSERT_NE(fresh, draw(before, nullptr)) << "the change shows on screen";
        EXPECT_EQ(draw(after, &cache), fresh);
        EXPECT_EQ(cache.layoutsMade(), change.laysOutAgain ? 2u : 1u);
        // And back: the first drawing again, not the changed one.
        EXPECT_EQ(draw(before, &cache), draw(before, nullptr));
    }
}

TEST(TextLayoutCache, MeasuresAsAFreshLayoutAfterEveryChange) {
    for (const Change& change : changes()) {
        if (!change.laysOutAgain || std::string(change.what) == "canvas scale" ||
            std::string(change.what) == "height")
            continue; // measuring has no box height nor canvas
        SCOPED_TRACE(change.what);
        Drawing before, after;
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
    Drawing d;
    TextLayoutCache cache;
    draw(d, &cache);
    Canvas::measureText(d.text, d.style, kUnbounded, &cache);
    EXPECT_EQ(draw(d, &cache), draw(d, nullptr));
    EXPECT_EQ(cache.layoutsMade(), 1u);
    // A copy for another owner starts empty; clear() forgets.
    TextLayoutCache copy = cache.emptyCopy();
    EXPECT_EQ(draw(d, &copy), draw(d, nullptr));
    EXPECT_EQ(copy.layoutsMade(), 1u);
    cache.clear();
    EXPECT_EQ(draw(d, &cache), draw(d, nullptr));
    EXPECT_EQ(cache.layoutsMade(), 2u);
}

TEST(TextLayoutCache, ATextDrawnAgainTheSameIsExactlyAsDrawnAfresh) {
    std::vector<Change> cases = changes();
    cases.insert(cases.begin(), {"nothing", [](Drawing&) {}, false});
    cases.push_back({"a place within a pixel", [](Drawing& d) { d.translate = 0.3; }, false});
    cases.push_back(
        {"a translucent colour", [](Drawing& d) { d.style.color = Color::black().withAlpha(0.5); }, false});
    for (const Change& change : cases) {
        Drawing d;
        change.apply(d);
        const size_t fresh = draw(d, nullptr);
        TextLayoutCache cache;
        EXPECT_EQ(draw(d, &cache), fresh) << change.what;
        EXPECT_EQ(draw(d, &cache), fresh) << change.what << ", drawn again";
        EXPECT_EQ(draw(d, &cache), fresh) << change.what << ", a third time";
    }
    // A kept mask is never laid down for a text changed since.
    Drawing d;
    TextLayoutCache cache;
    draw(d, &cache);
    draw(d, &cache);
    for (const Change& change : changes()) {
        Drawing changed = d;
        change.apply(changed);
        EXPECT_EQ(draw(changed, &cache), draw(changed, nullptr)) << change.what;
        EXPECT_EQ(draw(d, &cache), draw(d, nullptr)) << change.what << ", then back";
    }
}
