/*
 * Checks the Additions view helpers on plain ui objects, with no run loop or server: frame
 * setters, subview removal, first-responder search, the owning-controller lookup, the loading
 * mark's layout and the table footer that hides extra separators. Each test builds its own small
 * view tree, so no state passes between tests.
 */
#include <memory>

#include <gtest/gtest.h>

#include "QXUI/Additions.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {

using ui::View;

TEST(AdditionsTest, FrameSettersChangeOnlyTheirPart) {
    struct Case {
        const char* what;
        void (*apply)(View&);
        gfx::Rect expected;
    };
    // Every case starts from {10, 20, 100, 40}. The two-argument setOriginX and setWidth change
    // both values of their pair, and the one-argument forms change only their own, e.g.
    // setOriginY(9) gives {10, 9, 100, 40}.
    const Case cases[] = {
        {"origin", [](View& v) { Additions::setOriginX(v, 1, 2); }, {1, 2, 100, 40}},
        {"x", [](View& v) { Additions::setOriginX(v, 7); }, {7, 20, 100, 40}},
        {"y", [](View& v) { Additions::setOriginY(v, 9); }, {10, 9, 100, 40}},
        {"size", [](View& v) { Additions::setWidth(v, 30, 50); }, {10, 20, 30, 50}},
        {"width", [](View& v) { Additions::setWidth(v, 250); }, {10, 20, 250, 40}},
        {"height", [](View& v) { Additions::setHeight(v, 12); }, {10, 20, 100, 12}},
    };
    for (const auto& c : cases) {
        View view(gfx::Rect{10, 20, 100, 40});
        c.apply(view);
        EXPECT_EQ(view.frame(), c.expected) << c.what;
    }
}

TEST(AdditionsTest, RemoveAllSubViewsEmptiesTheViewAndLeavesAnEmptyOneAlone) {
    auto view = std::make_shared<View>();
    // Called first on a view with no subviews, where it must do nothing.
    Additions::removeAllSubViews(*view);
    EXPECT_TRUE(view->subviews().empty());
    auto a = std::make_shared<View>();
    auto b = std::make_shared<View>();
    view->addSubview(a);
    view->addSubview(b);
    b->addSubview(std::make_shared<View>());
    Additions::removeAllSubViews(*view);
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_EQ(a->superview(), nullptr);
    // Only direct children are detached: b keeps its own child.
    EXPECT_EQ(b->subviews().size(), 1u);
}

TEST(AdditionsTest, FirstResponderIsFoundAndResignedDepthFirst) {
    auto root = std::make_shared<View>(gfx::Rect{0, 0, 320, 480});
    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    auto field = std::make_shared<ui::TextField>(gfx::Rect{0, 0, 200, 30});
    root->addSubview(first);
    root->addSubview(second);
    second->addSubview(field);

    // Before any field is focused, the search finds nothing and resigning reports false.
    EXPECT_EQ(Additions::findFirstResponder(*root), nullptr);
    EXPECT_FALSE(Additions::findAndResignFirstResponder(*root));

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Additions::findFirstResponder(*root), field);
    // The search includes the starting view itself and does not reach into sibling branches such
    // as first.
    EXPECT_EQ(Additions::findFirstResponder(*field), field);
    EXPECT_EQ(Additions::findFirstResponder(*first), nullptr);
    EXPECT_TRUE(Additions::findAndResignFirstResponder(*root));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
}

TEST(AdditionsTest, OwningControllerIsSearchedFromTheSuperviewUp) {
    auto outer = std::make_shared<ui::ViewController>();
    auto inner = std::make_shared<ui::ViewController>();
    auto deep = std::make_shared<View>();
    auto leaf = std::make_shared<View>();
    outer->view()->addSubview(inner->view());
    inner->view()->addSubview(deep);
    deep->addSubview(leaf);

    // A free-standing view has no superview, so no controller is found.
    EXPECT_EQ(Additions::viewController(View()), nullptr);
    // leaf sits two levels below inner's view, so the search climbs past deep before it reaches
    // inner.
    EXPECT_EQ(Additions::viewController(*leaf), inner);
    EXPECT_EQ(Additions::viewController(*deep), inner);
    // A root view yields the controller of the view above it, not its own.
    EXPECT_EQ(Additions::viewController(*inner->view()), outer);
    EXPECT_EQ(Additions::viewController(*outer->view()), nullptr);
}

TEST(AdditionsTest, LoadingMarkCentresItsLabelWithTheIndicatorToItsLeft) {
    View view(gfx::Rect{0, 0, 100, 40});
    // The text is long enough to make the label wider than the 100-point view, while it stays
    // centred at (50, 20).
    Additions::showLoading(view, "正在加载中，请稍候，数据马上就来");
    ASSERT_EQ(view.subviews().size(), 2u);
    auto label = std::dynamic_pointer_cast<ui::Label>(view.subviews()[0]);
    auto indicator = std::dynamic_pointer_cast<ui::ActivityIndicator>(view.subviews()[1]);
    ASSERT_TRUE(label && indicator);
    EXPECT_GT(label->frame().width(), 100);
    EXPECT_DOUBLE_EQ(label->center().x, 50);
    EXPECT_DOUBLE_EQ(label->center().y, 20);
    EXPECT_EQ(label->font, gfx::Font::systemFont(12));
    EXPECT_EQ(label->textAlignment, gfx::TextAlignment::Center);
    // The indicator sits 20 points left of the label's x and 1 point below its y, drawn at 0.7
    // scale.
    EXPECT_DOUBLE_EQ(indicator->frame().x(), label->frame().x() - 20);
    EXPECT_DOUBLE_EQ(indicator->frame().y(), label->frame().y() + 1);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->transform(), ui::Transform::scale(0.7, 0.7));
}

TEST(AdditionsTest, HiddenSeparatorsLeaveAWhiteFooterOfNoHeight) {
    ui::TableView table(gfx::Rect{0, 0, 320, 400}, ui::TableViewStyle::Plain);
    HideAdditionalSeparateLine::hideAdditionalSeparateLine(table);
    auto footer = table.tableFooterView();
    ASSERT_TRUE(footer);
    // The footer takes the table's width, 320, and has zero height.
    EXPECT_EQ(footer->frame(), (gfx::Rect{0, 0, 320, 0}));
    EXPECT_EQ(footer->backgroundColor, gfx::Color::white());
}

} // namespace
