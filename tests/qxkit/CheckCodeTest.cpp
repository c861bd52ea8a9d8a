/*
 * Tests the check-code helpers, which draw a random five-character code onto a view and remember
 * it for that view. generateCode lays out one label per character plus line sublayers and stores
 * the code, getCheckCode and setCheckCode read and replace the stored code, and generateCheckCode
 * also makes the view tappable so that each tap draws a new code. The tests run in KitViewTest,
 * using its screen, driver and shot helpers.
 */
#include <cctype>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "KitViewTestSupport.h"
#include "QXUI/GenerateCheckCode.h"
#include "base/Random.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"

namespace {

using CheckCodeTest = KitViewTest;

// Only direct subviews that are labels are kept, in subview order, so label i shows character i of
// the code.
std::vector<std::shared_ptr<ui::Label>> labelsOf(const ui::View& view) {
    std::vector<std::shared_ptr<ui::Label>> out;
    for (const auto& v : view.subviews())
        if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(l);
    return out;
}

// 400 codes of 5 make 2000 draws, enough for all 62 ASCII letters and digits (26 + 26 + 10) to
// appear.
TEST_F(CheckCodeTest, CodesAreFiveLettersOrDigitsAndAllSixtyTwoOccur) {
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 150, 40});
    std::set<char> seen;
    for (int i = 0; i < 400; ++i) {
        GenerateCheckCode::generateCode(view);
        auto code = GenerateCheckCode::getCheckCode(view);
        ASSERT_TRUE(code);
        ASSERT_EQ(code->size(), 5u);
        for (char c : *code) {
            ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << *code;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 62u);
}

TEST_F(CheckCodeTest, ANewCodeReplacesTheLabelsLinesAndText) {
    auto view = std::make_shared<ui::View>(gfx::Rect{20, 100, 150, 40});
    screen->addSubview(view);
    // A view that never had a code drawn reports none.
    EXPECT_FALSE(GenerateCheckCode::getCheckCode(view));

    GenerateCheckCode::generateCode(view);
    const std::string first = *GenerateCheckCode::getCheckCode(view);
    GenerateCheckCode::generateCode(view);
    const std::string second = *GenerateCheckCode::getCheckCode(view);

    auto labels = labelsOf(*view);
    ASSERT_EQ(labels.size(), 5u);
    // Regenerating replaces the old drawing: 5 subviews and 5 line layers remain, not 10.
    EXPECT_EQ(view->subviews().size(), 5u);
    std::string shown;
    for (size_t i = 0; i < labels.size(); ++i) {
        shown += labels[i]->text;
        // Each character stays in its own fifth of the width and reaches the bottom-right corner.
        const gfx::Rect f = labels[i]->frame();
        // At a width of 150 each fifth is 30 points, so label i starts in [30i - 1, 30i).
        EXPECT_GE(f.x(), 30.0 * double(i) - 1) << i;
        EXPECT_LT(f.x(), 30.0 * double(i + 1)) << i;
        EXPECT_DOUBLE_EQ(f.maxX(), 150);
        EXPECT_DOUBLE_EQ(f.maxY(), 40);
        EXPECT_EQ(labels[i]->font, gfx::Font::boldSystemFont(25));
    }
    EXPECT_EQ(shown, second);
    EXPECT_EQ(view->layer.sublayers.size(), 5u);
    for (const auto& line : view->layer.sublayers)
        EXPECT_EQ(line->lineWidth, 1);
    EXPECT_DOUBLE_EQ(view->backgroundColor.a, 0.2);
    EXPECT_NE(first, second);
    // Views of growing sizes, added only so that the screenshot shows several codes.
    for (int i = 1; i < 4; ++i) {
        auto more = std::make_shared<ui::View>(gfx::Rect{20, 100 + 60.0 * i, 150 + 40.0 * i, 40 + 5.0 * i});
        screen->addSubview(more);
        GenerateCheckCode::generateCheckCode(more);
    }
    shot("kit-check-code");

    // A code set from outside is read back unchanged.
    GenerateCheckCode::setCheckCode(view, "abcde");
    EXPECT_EQ(GenerateCheckCode::getCheckCode(view), "abcde");
}

TEST_F(CheckCodeTest, ATapDrawsANewCode) {
    // The fixed seed makes the tapped codes reproducible, so the check for four distinct codes is
    // deterministic. The seed is cleared at the end.
    base::Random::seed(42);
    auto view = std::make_shared<ui::View>(gfx::Rect{20, 100, 150, 40});
    view->userInteractionEnabled = false;
    screen->addSubview(view);
    GenerateCheckCode::generateCheckCode(view);
    // generateCheckCode turns interaction back on and attaches exactly one recognizer.
    EXPECT_TRUE(view->userInteractionEnabled);
    EXPECT_EQ(view->gestureRecognizers().size(), 1u);

    std::set<std::string> codes{*GenerateCheckCode::getCheckCode(view)};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver.tap(view));
        codes.insert(*GenerateCheckCode::getCheckCode(view));
        EXPECT_EQ(labelsOf(*view).size(), 5u);
    }
    // The first code plus three taps give four different codes.
    EXPECT_EQ(codes.size(), 4u);
    base::Random::seed(std::nullopt);
}

TEST_F(CheckCodeTest, AViewTooSmallForTheCodeKeepsEveryCharacterAtTheStartOfItsFifth) {
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 20, 10});
    GenerateCheckCode::generateCode(view);
    auto labels = labelsOf(*view);
    ASSERT_EQ(labels.size(), 5u);
    for (size_t i = 0; i < labels.size(); ++i) {
        // At a width of 20 each fifth is 4 points, and label i sits at 4i - 1, so label 0 starts
        // at -1.
        EXPECT_DOUBLE_EQ(labels[i]->frame().x(), 4.0 * double(i) - 1);
        EXPECT_DOUBLE_EQ(labels[i]->frame().y(), 0);
    }
    // A view with no size still gets a five-character code.
    auto empty = std::make_shared<ui::View>();
    GenerateCheckCode::generateCode(empty);
    EXPECT_EQ(GenerateCheckCode::getCheckCode(empty)->size(), 5u);
}

// Codes belong to a view's lifetime: once a view is destroyed, a new view gets no code, even one
// that may reuse its address.
TEST_F(CheckCodeTest, ACodeIsNeverTakenForAnotherViewsCode) {
    auto a = std::make_shared<ui::View>(gfx::Rect{0, 0, 150, 40});
    GenerateCheckCode::setCheckCode(a, "AAAAA");
    a.reset();
    // New views (possibly at the same address) start without a code.
    for (int i = 0; i < 8; ++i) {
        auto b = std::make_shared<ui::View>(gfx::Rect{0, 0, 150, 40});
        EXPECT_FALSE(GenerateCheckCode::getCheckCode(b));
    }
}

} // namespace
