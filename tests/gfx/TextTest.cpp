#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "gfx/TextLayout.h"

using namespace gfx;

namespace {

// Counts dark pixels in a region: text drawn there leaves ink.
int ink(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y).a > 0.5 && img.pixel(x, y).r < 0.5) ++n;
    return n;
}

} // namespace

TEST(Text, ChineseRendersWithGlyphsNotBoxes) {
    // A missing glyph draws as a hollow box; real glyphs of different characters differ.
    auto draw = [](const std::string& s) {
        auto img = std::make_shared<Image>(60, 40, 2);
        Canvas c(*img);
        c.clear(Color::white());
        TextStyle st;
        st.font = Font::systemFont(16);
        c.drawText(s, {0, 0, 30, 20}, st);
        return img;
    };
    auto a = draw("投"), b = draw("资");
    EXPECT_GT(ink(*a, 0, 0, 60, 40), 40);
    EXPECT_NE(a->pngData(), b->pngData());
}

// "忘记密码？": full-width punctuation takes the full em of an ideograph (its Simplified Chinese
// glyph stands in the left part of that em), never the narrow width of ASCII punctuation.
TEST(Text, FullWidthPunctuationTakesTheWidthOfAnIdeograph) {
    for (const Font& f : {Font::systemFont(14), Font::systemFont(15), Font::boldSystemFont(17)}) {
        SCOPED_TRACE(f.pointSize);
        const double em = f.sizeOfText("忘").width;
        EXPECT_NEAR(em, f.pointSize, 0.01);
        for (const char* mark : {"？", "！", "，", "。", "：", "；", "（"})
            EXPECT_NEAR(f.sizeOfText(mark).width, em, 0.01) << mark;
        EXPECT_NEAR(f.sizeOfText("忘记密码？").width, 5 * em, 0.01);
        EXPECT_LT(f.sizeOfText("?").width, 0.6 * em);
    }
    // Drawn: the ideograph after "？" starts one full em after it, as after another ideograph.
    auto draw = [](const std::string& s) {
        auto img = std::make_shared<Image>(120, 40, 2);
        Canvas c(*img);
        c.clear(Color::white());
        TextStyle st;
        st.font = Font::systemFont(20);
        c.drawText(s, {0, 0, 60, 20}, st);
        return img;
    };
    auto withMark = draw("忘？忘");
    auto plain = draw("忘忘忘");
    // Third em (pixels 80-120 at scale 2): the same ideograph in the same place.
    EXPECT_GT(ink(*withMark, 80, 0, 120, 40), 40);
    int differing = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 80; x < 120; ++x)
            if (withMark->pixel(x, y).r != plain->pixel(x, y).r) ++differing;
    EXPECT_EQ(differing, 0);
    // The mark itself has ink in its em.
    EXPECT_GT(ink(*withMark, 40, 0, 80, 40), 10);
}

TEST(Text, MeasuresWrappingAndLines) {
    Font f = Font::systemFont(14);
    Size one = f.sizeOfText("投资金额");
    EXPECT_NEAR(one.width, 56, 3); // CJK glyphs are one em wide
    EXPECT_GT(one.height, 14);
    Size wrapped = f.sizeOfText("投资金额投资金额投资金额", {60, kUnbounded});
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GT(wrapped.height, 2.5 * one.height);
    Size limited = f.sizeOfText("投资金额投资金额投资金额", {60, one.height * 1.5});
    EXPECT_LE(limited.height, one.height * 1.5);
    EXPECT_EQ(f.sizeOfText(""), (Size{0, 0}));
}

// The font file fontconfig gives for `name` ("" when none).
static std::string fontFileFor(const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match) FcPatternDestroy(match);
    return file;
}

// Once text is laid out, fontconfig knows the folders of the fonts the app draws with and no
// others, and still gives what the system's rules give: the system font in both weights, and
// DejaVu Sans for a family that is not installed (the yield chart's).
TEST(Text, FontconfigKnowsOnlyTheAppsFonts) {
    Font::systemFont(14).sizeOfText("首页");
    const std::string regular = fontFileFor("Noto Sans CJK SC:lang=zh-cn");
    const std::string bold = fontFileFor("Noto Sans CJK SC:weight=200:lang=zh-cn");
    const std::string chart = fontFileFor("TrebuchetMS");
    EXPECT_NE(regular.find("NotoSansCJK-Regular"), std::string::npos) << regular;
    EXPECT_NE(bold.find("NotoSansCJK-Bold"), std::string::npos) << bold;
    EXPECT_NE(chart.find("DejaVuSans.ttf"), std::string::npos) << chart;
    const std::set<std::string> folders{std::filesystem::path(regular).parent_path().string(),
                                        std::filesystem::path(chart).parent_path().string()};
    FcStrList* dirs = FcConfigGetFontDirs(nullptr);
    size_t count = 0;
    while (FcChar8* dir = FcStrListNext(dirs)) {
        ++count;
        EXPECT_TRUE(folders.count(reinterpret_cast<char*>(dir))) << dir;
    }
    FcStrListDone(dirs);
    EXPECT_EQ(count, folders.size());
}

// What `config` gives Pango for `request` as Pango asks (the request under the configuration's
// rules, the app's Cairo options, fontconfig's defaults): the face matched and the first faces of
// the fallback order, each as it is drawn (file, face index, hinting, anti-aliasing, emboldening).
std::string resolved(FcConfig* config, const char* request, const cairo_font_options_t* options) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    cairo_ft_font_options_substitute(options, pattern);
    FcDefaultSubstitute(pattern);
    std::string out;
    // What of a prepared face Pango and Cairo read.
    FcObjectSet* read = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_PIXEL_SIZE, FC_MATRIX,
                                         FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_ANTIALIAS, FC_RGBA,
                                         FC_LCD_FILTER, FC_EMBOLDEN, FC_EMBEDDED_BITMAP, FC_VERTICAL_LAYOUT,
                                         FC_FONT_VARIATIONS, FC_FONT_FEATURES, nullptr);
    auto add = [&](FcPattern* font) {
        FcPattern* drawn = FcFontRenderPrepare(config, pattern, font);
        FcPattern* shown = FcPatternFilter(drawn, read);
        FcChar8* text = FcNameUnparse(shown);
        out += reinterpret_cast<char*>(text) + std::string("\n");
        std::free(text);
        FcPatternDestroy(shown);
        FcPatternDestroy(drawn);
    };
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        out += "match: ";
        add(match);
        FcPatternDestroy(match);
    }
    if (FcFontSet* order = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < order->nfont && i < 12; ++i) {
            out += "fallback " + std::to_string(i) + ": ";
            add(order->fonts[i]);
        }
        FcFontSetDestroy(order);
    }
    FcObjectSetDestroy(read);
    FcPatternDestroy(pattern);
    return out;
}

// The app reads only the system's rules that bear on its fonts: for every font it asks for (the
// system font in both weights, the yield chart's family, the generic one), in the languages Pango
// tags runs with (the app's, Latin's, none), at sizes of the screen's scale and a fitted one, and
// at both resolutions Pango asks with, those rules give what the whole of the system's rules give.
TEST(Text, TheAppsFontRulesGiveWhatAllTheSystemsRulesGive) {
    FcConfig* all = detail::makeAppFontConfiguration(true, detail::kSystemFontRules);
    FcConfig* app = detail::makeAppFontConfiguration(false, detail::kSystemFontRules);
    ASSERT_NE(all, nullptr);
    ASSERT_NE(app, nullptr);
    const cairo_font_options_t* options = pango_cairo_context_get_font_options(TextEngine::measureContext());
    ASSERT_NE(options, nullptr);
    for (const char* family : {Font::kSystemFamily, "TrebuchetMS", "sans-serif"})
        for (const char* weight : {"regular", "bold"})
            for (const char* lang : {"zh-cn", "en", "xx"})
                for (const char* size : {"pixelsize=18:dpi=72", "pixelsize=34:dpi=72", "pixelsize=68:dpi=96",
                                         "pixelsize=19.5605:dpi=72", "pixelsize=120:dpi=96"}) {
                    const std::string request =
                        std::string(family) + ":" + weight + ":slant=0:width=100:lang=" + lang + ":" + size;
                    EXPECT_EQ(resolved(app, request.c_str(), options),
                              resolved(all, request.c_str(), options))
                        << request;
                }
    FcConfigDestroy(app);
    FcConfigDestroy(all);
}

// A system's rules that lack one of those the app reads are read whole: a rule of its own (here one
// that emboldens every face) then counts, as it does when all of them are asked for; with all of
// the app's rules there, the others are not read.
TEST(Text, RulesLackingOneTheAppReadsAreReadWhole) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("brevanto-font-rules-" + std::to_string(::getpid()));
    struct Case {
        const char* missing; // one of the app's rules left out ("" for none)
        bool allRules;
        bool emboldened;
    } cases[] = {{"", false, false},
                 {"", true, true},
                 {"60-latin.conf", false, true},
                 {"90-synthetic.conf", false, true}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        for (const char* rules : {"11-lcdfilter-default.conf", "49-sansserif.conf", "60-latin.conf",
                                  "70-fonts-noto-cjk.conf", "90-synthetic.conf"})
            if (std::string(rules) != c.missing)
                std::filesystem::copy_file(std::filesystem::path(detail::kSystemFontRules) / rules,
                                           dir / rules);
        std::ofstream(dir / "99-embolden.conf")
            << "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\"><fontconfig>"
               "<match target=\"font\"><edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit>"
               "</match></fontconfig>";
        FcConfig* config = detail::makeAppFontConfiguration(c.allRules, dir.string());
        ASSERT_NE(config, nullptr) << c.missing;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC:lang=zh-cn"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        ASSERT_NE(match, nullptr) << c.missing;
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        EXPECT_EQ(embolden == FcTrue, c.emboldened)
            << "missing: \"" << c.missing << "\", all: " << c.allRules;
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
    }
    std::filesystem::remove_all(dir);
}

TEST(Text, BoldIsWider) {
    EXPECT_GT(Font::boldSystemFont(20).sizeOfText("Brevanto 1234").width,
              Font::systemFont(20).sizeOfText("Brevanto 1234").width);
}

TEST(Canvas, PartialStrokeDrawsOnlyItsShare) {
    auto img = std::make_shared<Image>(100, 10);
    Canvas c(*img);
    c.clear(Color::white());
    Path p;
    p.moveTo({0, 5});
    p.lineTo({100, 5});
    StrokeStyle s;
    s.width = 4;
    s.strokeEnd = 0.5;
    c.strokePath(p, s);
    EXPECT_LT(img->pixel(25, 5).r, 0.2);
    EXPECT_GT(img->pixel(75, 5).r, 0.9);
}

TEST(Canvas, LayerAlphaComposites) {
    auto img = std::make_shared<Image>(10, 10);
    Canvas c(*img);
    c.clear(Color::white());
    c.beginLayer(0.5);
    c.fillRect({0, 0, 10, 10}, Color::black());
    c.endLayer();
    EXPECT_NEAR(img->pixel(5, 5).r, 0.5, 0.02);
}
