/*
 * Drives the about page, the question list and the answer page through the shared InfoTest
 * fixture, checking what they show, where it sits, and what taps and scrolls do. Each test opens a
 * screen with open<>, finds views by their text through the driver, then taps, pulls or sets
 * offsets and advances the clock before checking the stack, the opened URLs or the views in sight.
 * The about sheet has a fixed content height, and its link lines neither push a page nor open a
 * URL. The list has 100 rows whose titles alternate by parity and whose single line depends on the
 * row, even in reused cells. The answer page builds only the copies in view, up to copy 10000, and
 * is empty past it.
 */
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "AboutUSVC.h"
#include "CommonQuestionCell.h"
#include "CommonQuestionDetailInfoVC.h"
#include "CommonQuestionVC.h"
#include "InfoTestSupport.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace {

using AboutPageTest = InfoTest;
using FaqTest = InfoTest;

// Returns the first direct subview that is a ScrollView, or null if none is; deeper views are not
// searched.
std::shared_ptr<ui::ScrollView> firstScrollView(const std::shared_ptr<ui::View>& root) {
    for (const auto& v : root->subviews())
        if (auto s = std::dynamic_pointer_cast<ui::ScrollView>(v)) return s;
    return nullptr;
}

TEST_F(AboutPageTest, ShowsTheFixedSheetAndItsLinkLinesOpenNothing) {
    auto about = open<AboutUSVC>();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->title(), "关于我们");
    for (const char* text :
         {"版本号:1.0", "问题反馈请联系:", "电话:400-860-2580", "服务时间:周一到周五(9:00-17:00)",
          "商务合作请联系:", "用户协议", "隐私政策", "技术支持与反馈"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    EXPECT_TRUE(driver.findTextContaining("Tessavon是一家"));

    auto sheet = firstScrollView(about->view());
    ASSERT_TRUE(sheet);
    // Content height is fixed at 700, so pulling past the end must leave the offset no further
    // than 700 less the visible height, as checked at the end.
    EXPECT_EQ(sheet->contentSize().height, 700);
    EXPECT_FALSE(sheet->showsVerticalScrollIndicator);
    EXPECT_FALSE(sheet->showsHorizontalScrollIndicator);

    // The lines follow the introduction, one under another, the link lines in blue.
    auto intro = std::dynamic_pointer_cast<ui::Label>(driver.findTextContaining("Tessavon是一家"));
    auto first = driver.findText("问题反馈请联系:");
    auto business = driver.findText("商务合作请联系:");
    auto last = std::dynamic_pointer_cast<ui::Label>(driver.findText("技术支持与反馈"));
    ASSERT_TRUE(intro && first && business && last);
    EXPECT_GT(intro->frame().height(), 40); // wrapped onto several lines, all shown
    // The first contact line starts 10 points below the introduction's bottom, so its place
    // follows however tall the wrapped introduction is.
    EXPECT_DOUBLE_EQ(first->frame().y(), intro->frame().maxY() + 10);
    EXPECT_EQ(last->textColor, gfx::Color::blue());
    EXPECT_DOUBLE_EQ(last->alpha(), 0.8);
    EXPECT_LT(last->frame().maxY(), 570);
    shot("info-about");

    // The stack size is taken before tapping so the later check shows that no link line pushed a
    // page.
    const size_t stackBefore = selectedStack()->viewControllers().size();
    for (const char* link : {"用户协议", "隐私政策", "技术支持与反馈"})
        driver.tapText(link);
    driver.advance(1);
    EXPECT_EQ(topScreen(), about);
    EXPECT_EQ(selectedStack()->viewControllers().size(), stackBefore);
    EXPECT_TRUE(openedUrls.empty());

    driver.pull(*sheet, -400);
    driver.advance(1);
    // The half point allows for rounding when the pull is clamped at the bottom edge.
    EXPECT_LE(sheet->contentOffset().y, 700 - sheet->bounds().height() + 0.5);
}

TEST_F(FaqTest, ListShowsOneHundredAlternatingRowsWithTheirOwnLines) {
    auto list = open<CommonQuestionVC>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "常见问题");
    auto& table = *list->tbvQuestion;
    ASSERT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRowsInSection(0), 100);
    EXPECT_EQ(table.separatorStyle, ui::TableViewCellSeparatorStyle::None);
    shot("info-faq-list");

    // Returns the frame of the first non-label subview in the cell's content view, taken as its
    // line, or an empty rect if there is none.
    auto lineOf = [](ui::TableViewCell& cell) -> gfx::Rect {
        for (const auto& v : cell.contentView()->subviews())
            if (!std::dynamic_pointer_cast<ui::Label>(v)) return v->frame();
        return {};
    };
    auto check = [&](int row) {
        auto cell = std::dynamic_pointer_cast<CommonQuestionCell>(driver.scrollToRow(table, {0, row}));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->lblTitle->text, row % 2 == 0 ? "关于账户提现收费规则说明" : "注册后是否能修改用户名")
            << row;
        EXPECT_EQ(cell->selectionStyle, ui::TableViewCellSelectionStyle::None);
        size_t lines = 0;
        for (const auto& v : cell->contentView()->subviews())
            if (!std::dynamic_pointer_cast<ui::Label>(v)) ++lines;
        EXPECT_EQ(lines, 1u) << row;
        gfx::Rect line = lineOf(*cell);
        // Row 0's line spans the full 375-wide screen; every other row's is inset 15 on each side
        // (15 + 345 + 15 = 375).
        if (row == 0)
            EXPECT_EQ(line, (gfx::Rect{0, 0, 375, 0.5}));
        else
            EXPECT_EQ(line, (gfx::Rect{15, 0, 345, 0.5})) << row;
    };
    // Down and back again: reused cells show the line of the row they now stand for.
    for (int row : {0, 1, 2, 37, 98, 99, 50, 3, 1, 0})
        check(row);
}

TEST_F(FaqTest, EveryRowOpensTheSameAnswerPage) {
    auto list = open<CommonQuestionVC>();
    ASSERT_TRUE(list);
    for (int row : {0, 7}) {
        ASSERT_TRUE(driver.tapRow(*list->tbvQuestion, {0, row}));
        auto answer = waitForTop<CommonQuestionDetailInfoVC>();
        ASSERT_TRUE(answer) << row;
        EXPECT_EQ(answer->title(), "常见问题详情");
        EXPECT_TRUE(driver.hasText("关于账户提现收费规则说明"));
        ui::IndexPath selected;
        // A tapped row must not stay selected once the answer page is on top.
        EXPECT_FALSE(list->tbvQuestion->indexPathForSelectedRow(selected));
        // Popping and waiting for the list again lets the next row be tapped from the same state.
        answer->popVC();
        ASSERT_TRUE(waitForTop<CommonQuestionVC>());
    }
}

TEST_F(FaqTest, AnswerPageBuildsOnlyTheCopiesInViewAndScrollsOnPastTheLast) {
    auto answer = open<CommonQuestionDetailInfoVC>();
    ASSERT_TRUE(answer);
    auto& sheet = *answer->svAnswer;
    // Content height is the largest float, so the scroll view has no practical end; copies past
    // the last are simply not built.
    EXPECT_EQ(sheet.contentSize().height, double(std::numeric_limits<float>::max()));
    // The screen's height less the bars, when the page was built.
    EXPECT_EQ(sheet.frame(), (gfx::Rect{0, 15, 375, 667 - 64 - 15}));
    const double h = sheet.copyHeight();
    ASSERT_GT(h, 20);
    shot("info-faq-answer");

    auto expectColumn = [&](const char* where) {
        const auto& copies = sheet.copiesInView();
        ASSERT_FALSE(copies.empty()) << where;
        // Only copies meeting the bounds exist: at most the visible height over one copy's height,
        // plus two cut at the edges.
        EXPECT_LE(copies.size(), size_t(sheet.bounds().height() / h) + 2) << where;
        for (const auto& [i, label] : copies) {
            // Copy i sits at y = 140 + i*h, 18 in and 339 wide; with h = 30, copy 2 starts at 200.
            EXPECT_EQ(label->frame(), (gfx::Rect{18, 140 + i * h, 339, h})) << where << " copy " << i;
            EXPECT_EQ(label->text, AboutUSVC::introduction());
            EXPECT_TRUE(label->frame().intersects(sheet.bounds())) << where << " copy " << i;
        }
    };
    expectColumn("top");
    EXPECT_EQ(sheet.copiesInView().begin()->first, 0);

    // Deep in the column, the copies there and no others.
    sheet.setContentOffset({0, 140 + 9000.5 * h});
    driver.settle();
    expectColumn("deep");
    EXPECT_EQ(sheet.copiesInView().begin()->first, 9000);
    shot("info-faq-answer-deep");

    // A drag moves on through the column.
    driver.pull(sheet, -300);
    driver.settle();
    expectColumn("after a drag");
    EXPECT_GE(sheet.copiesInView().begin()->first, 9000);

    // The last copy, then white space on and on.
    sheet.setContentOffset({0, 140 + 10000.5 * h});
    driver.settle();
    EXPECT_EQ(sheet.copiesInView().rbegin()->first, 10000);
    // Copy 10000 ends at 140 + 10001*h, so 50 past it only white space is in view and no copy is
    // built, as also at 1e9.
    sheet.setContentOffset({0, 140 + 10001 * h + 50});
    driver.settle();
    EXPECT_TRUE(sheet.copiesInView().empty());
    sheet.setContentOffset({0, 1e9});
    driver.settle();
    EXPECT_TRUE(sheet.copiesInView().empty());
    shot("info-faq-answer-past-the-end");
}

} // namespace
