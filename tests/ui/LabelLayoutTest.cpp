// Labels, button titles and text fields keep their laid-out text between frames: after any
// change a person could make show — the text (set through the member or the setter), the font,
// the size, the lines, the alignment, a coloured or bolder range, the highlight — the view draws
// exactly as a new view with the same settings would, never the text it showed before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TextField.h"

using namespace ui;

namespace {

// A digest of the view's pixels drawn at scale 2 (equal pictures, equal digests).
size_t pixels(View& v) {
    auto img = Renderer::render(v, 2.0);
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(img->data()), size_t(img->stride() * img->height())));
}

std::shared_ptr<Label> makeLabel() {
    auto l = std::make_shared<Label>(gfx::Rect{0, 0, 160, 44});
    l->backgroundColor = gfx::Color::white();
    l->text = "票链通-PL2612011期 约定年化收益率";
    l->font = gfx::Font::systemFont(14);
    l->numberOfLines = 2;
    return l;
}

struct LabelChange {
    const char* what;
    std::function<void(Label&)> apply;
};

} // namespace

TEST(LabelLayout, DrawsAsANewLabelAfterEveryChange) {
    const std::vector<LabelChange> changes = {
        {"text through the member", [](Label& l) { l.text = "已满标"; }},
        {"text through the setter", [](Label& l) { l.setText("30.00万"); }},
        {"font", [](Label& l) { l.font = gfx::Font::boldSystemFont(14); }},
        {"font size", [](Label& l) { l.font = gfx::Font::systemFont(11); }},
        {"width", [](Label& l) { l.setFrame({0, 0, 90, 44}); }},
        {"height", [](Label& l) { l.setFrame({0, 0, 160, 20}); }},
        {"lines", [](Label& l) { l.numberOfLines = 1; }},
        {"line break",
         [](Label& l) {
             l.numberOfLines = 1;
             l.lineBreakMode = gfx::LineBreakMode::TruncateHead;
         }},
        {"alignment", [](Label& l) { l.textAlignment = gfx::TextAlignment::Right; }},
        {"colour", [](Label& l) { l.textColor = gfx::Color::rgb(19, 184, 245); }},
        {"coloured range", [](Label& l) { l.addColor(gfx::Color::red(), 0, 3); }},
        {"bolder range", [](Label& l) { l.addFont(gfx::Font::boldSystemFont(17), 3, 4); }},
        {"highlight",
         [](Label& l) {
             l.highlightedTextColor = gfx::Color::red();
             l.highlighted = true;
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        auto shown = makeLabel();
        const size_t before = pixels(*shown);
        EXPECT_EQ(pixels(*shown), before);
        change.apply(*shown);
        auto fresh = makeLabel();
        change.apply(*fresh);
        const size_t after = pixels(*fresh);
        ASSERT_NE(after, before) << "the change shows";
        EXPECT_EQ(pixels(*shown), after);
        // Laid out once more for the change at most, not on every frame.
        const size_t made = shown->textLayoutCache().layoutsMade();
        pixels(*shown);
        EXPECT_EQ(shown->textLayoutCache().layoutsMade(), made);
    }
}

TEST(LabelLayout, ALabelShrinkingItsTextToFitFitsAgainAfterEveryChange) {
    const auto makeShrinking = [] {
        auto l = makeLabel();
        l->numberOfLines = 1;
        l->adjustsFontSizeToFitWidth = true;
        l->minimumScaleFactor = 0.5;
        l->text = "63.15%";
        l->setFrame({0, 0, 40, 20});
        return l;
    };
    const std::vector<LabelChange> changes = {
        {"longer text", [](Label& l) { l.text = "100.00%"; }},
        {"shorter text", [](Label& l) { l.text = "9%"; }},
        {"narrower", [](Label& l) { l.setFrame({0, 0, 30, 20}); }},
        {"wider", [](Label& l) { l.setFrame({0, 0, 120, 20}); }},
        {"smallest scale", [](Label& l) { l.minimumScaleFactor = 0.9; }},
        {"font size", [](Label& l) { l.font = gfx::Font::systemFont(20); }},
        {"bolder range", [](Label& l) { l.addFont(gfx::Font::boldSystemFont(22), 0, 2); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        auto shown = makeShrinking();
        const size_t before = pixels(*shown);
        change.apply(*shown);
        auto fresh = makeShrinking();
        change.apply(*fresh);
        const size_t after = pixels(*fresh);
        ASSERT_NE(after, before) << "the change shows";
        EXPECT_EQ(pixels(*shown), after);
        EXPECT_EQ(shown->fittedTextStyle(shown->bounds()), fresh->fittedTextStyle(fresh->bounds()));
    }
}

TEST(LabelLayout, SizeThatFitsFollowsTheText) {
    auto l = makeLabel();
    l->numberOfLines = 1;
    const gfx::Size longer = l->sizeThatFits({0, 0});
    l->text = "短";
    const gfx::Size shorter = l->sizeThatFits({0, 0});
    EXPECT_LT(shorter.width, longer.width);
    auto fresh = makeLabel();
    fresh->numberOfLines = 1;
    fresh->text = "短";
    EXPECT_EQ(shorter, fresh->sizeThatFits({0, 0}));
    l->font = gfx::Font::systemFont(20);
    EXPECT_GT(l->sizeThatFits({0, 0}).height, shorter.height);
}

TEST(LabelLayout, ButtonTitleAndTextFieldRedrawTheirNewText) {
    auto button = [](const std::string& title) {
        auto b = std::make_shared<Button>(gfx::Rect{0, 0, 120, 40});
        b->backgroundColor = gfx::Color::white();
        b->setTitle(title);
        b->setTitleColor(gfx::Color::black());
        return b;
    };
    auto b = button("立即投资");
    const size_t first = pixels(*b);
    b->setTitle("已满标");
    EXPECT_NE(pixels(*b), first);
    EXPECT_EQ(pixels(*b), pixels(*button("已满标")));
    b->titleLabel()->font = gfx::Font::boldSystemFont(20);
    auto bold = button("已满标");
    bold->titleLabel()->font = gfx::Font::boldSystemFont(20);
    EXPECT_EQ(pixels(*b), pixels(*bold));

    auto field = [](const std::string& text) {
        auto f = std::make_shared<TextField>(gfx::Rect{0, 0, 200, 40});
        f->backgroundColor = gfx::Color::white();
        f->placeholder = "请输入投资金额";
        f->setText(text);
        return f;
    };
    auto f = field("");
    const size_t empty = pixels(*f);
    f->setText("1000");
    EXPECT_NE(pixels(*f), empty);
    EXPECT_EQ(pixels(*f), pixels(*field("1000")));
    f->setText("");
    EXPECT_EQ(pixels(*f), empty);
}
