/*
 * initWithOriginY builds the bar: a screen-wide scroll view holding one button per title side by
 * side at itemWidthFor's width, plus a one-point underline. Taps and
 * changeSegmentedControlWithIndex both go through segmentedControlChange, which finds the index by
 * the button's place in array4Btn, selects it, scrolls if needed, moves the underline and tells
 * the delegate. setArrTitles rebuilds with the same helpers. Closures hold the bar weakly.
 */
#include "HYSegmentedControl.h"

#include <algorithm>

#include "base/Log.h"
#include "gfx/Font.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"

namespace {

// Scrolling keeps a window of four items of the minimum width around the tapped one.
constexpr size_t kVisibleItems = 4;
// The tapped item's left edge is scrolled to this many points from the bar's left edge, one and a
// half minimum items.
constexpr double kScrollLead = 120;

} // namespace

std::shared_ptr<HYSegmentedControl>
HYSegmentedControl::initWithOriginY(double originY, const std::vector<std::string>& Titles,
                                    std::weak_ptr<HYSegmentedControlDelegate> delegate, double height,
                                    gfx::Color selectColor, gfx::Color normaoColor) {
    double width = ui::Screen::main().width;
    auto control = std::make_shared<HYSegmentedControl>(gfx::Rect{0, originY, width, height});
    control->colorSelected = selectColor;
    control->colorNormal = normaoColor;
    control->fItemHeight = height;
    control->backgroundColor = gfx::Color::white();
    control->userInteractionEnabled = true;
    control->delegate = std::move(delegate);
    control->arrTitles = Titles;

    // Example: a 320-point screen with 3 titles gives 106.67 each; with 6 titles 53.3 is raised to
    // 80, so the content is 480 wide and scrolls.
    double itemWidth = itemWidthFor(Titles.size());
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, width, height});
    scroll->backgroundColor = control->backgroundColor;
    scroll->userInteractionEnabled = true;
    scroll->setContentSize({double(Titles.size()) * itemWidth, height});
    scroll->showsHorizontalScrollIndicator = false;
    control->scrollView = scroll;
    // Needs scrollView set first: without it addButtons still records the buttons but puts none on
    // screen.
    control->addButtons(Titles, itemWidth);

    // Inset 5 points on each side of the first item, on the bar's bottom point row.
    control->bottomLineView = std::make_shared<ui::View>(gfx::Rect{5, height - 1, itemWidth - 10, 1});
    control->bottomLineView->backgroundColor = selectColor;
    scroll->addSubview(control->bottomLineView);
    control->addSubview(scroll);
    return control;
}

std::shared_ptr<HYSegmentedControl> HYSegmentedControl::initWithFrame(const gfx::Rect& frame) {
    return std::make_shared<HYSegmentedControl>(frame);
}

double HYSegmentedControl::itemWidthFor(size_t count) {
    double width = ui::Screen::main().width;
    if (count == 0) return std::max(width, kMinItemWidth);
    return std::max(width / double(count), kMinItemWidth);
}

void HYSegmentedControl::addButtons(const std::vector<std::string>& titles, double itemWidth) {
    std::weak_ptr<HYSegmentedControl> weak = sharedAs<HYSegmentedControl>();
    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = ui::Button::create(gfx::Rect{double(i) * itemWidth, 0, itemWidth, fItemHeight});
        button->setTitleColor(colorNormal, ui::StateNormal);
        button->titleLabel()->font = gfx::Font::systemFont(15);
        button->setTitleColor(colorSelected, ui::StateSelected);
        button->setTitle(titles[i], ui::StateNormal);
        // The action holds the bar weakly and ignores senders that are not buttons.
        button->addAction(
            [weak](ui::Control& sender) {
                auto self = weak.lock();
                if (!self) return;
                if (auto* tapped = dynamic_cast<ui::Button*>(&sender)) self->segmentedControlChange(*tapped);
            },
            ui::TouchUpInside);
        button->tag = kButtonTagBase + int(i);
        if (scrollView) scrollView->addSubview(button);
        array4Btn.push_back(button);
    }
    // Selecting directly here tells no delegate, unlike a tap.
    if (!array4Btn.empty()) array4Btn.front()->setSelected(true);
}

void HYSegmentedControl::moveBottomLine(const gfx::Rect& target) {
    std::weak_ptr<ui::View> line = bottomLineView;
    ui::View::animate(0.2, [line, target] {
        if (auto l = line.lock()) l->setFrame(target);
    });
}

void HYSegmentedControl::segmentedControlChange(ui::Button& sender) {
    auto found =
        std::find_if(array4Btn.begin(), array4Btn.end(),
                     [&](const std::shared_ptr<ui::Button>& button) { return button.get() == &sender; });
    // A button of titles replaced since is no longer the bar's.
    if (found == array4Btn.end()) return;
    // Example with 6 titles of 80 points: index 0 or 1 scrolls to 0; index 3 scrolls to 240 − 120
    // = 120; index 4 or 5, the last two, scroll to (6 − 4) × 80 = 160.
    const int64_t index = found - array4Btn.begin();
    for (const auto& button : array4Btn)
        button->setSelected(button.get() == &sender);

    if (bottomLineView) {
        gfx::Rect target = bottomLineView->frame();
        target.origin.x = sender.frame().x() + 5;
        size_t count = array4Btn.size();
        // With four or fewer titles the scroll offset is left as it is.
        if (count > kVisibleItems && scrollView) {
            double x = 0;
            if (index >= 2 && size_t(index) + 2 < count)
                x = sender.frame().x() - kScrollLead;
            else if (index >= 2)
                x = double(count - kVisibleItems) * kMinItemWidth;
            std::weak_ptr<HYSegmentedControl> weak = sharedAs<HYSegmentedControl>();
            // The underline moves only once the scroll completes; the delegate below is told at
            // once, not after either animation.
            scrollView->setContentOffset({x, 0}, true, [weak, target] {
                if (auto self = weak.lock()) self->moveBottomLine(target);
            });
        } else {
            moveBottomLine(target);
        }
    }
    if (auto d = delegate.lock()) d->hySegmentedControlSelectAtIndex(index);
}

void HYSegmentedControl::changeSegmentedControlWithIndex(int64_t index) {
    // An out-of-range index is logged and shown in an alert; nothing else changes.
    if (index < 0 || size_t(index) >= array4Btn.size()) {
        base::Log::line("index 超出范围");
        ui::AlertView::create("提示", "index 超出范围", {}, "ok")->show();
        return;
    }
    segmentedControlChange(*array4Btn[size_t(index)]);
}

void HYSegmentedControl::setArrTitles(const std::vector<std::string>& titles) {
    if (titles.empty()) return;
    arrTitles = titles;
    // A bar made with initWithFrame has nothing to hold buttons.
    if (!scrollView || !bottomLineView) return;
    for (const auto& button : array4Btn)
        button->removeFromSuperview();
    array4Btn.clear();
    double itemWidth = itemWidthFor(titles.size());
    scrollView->setContentSize({double(titles.size()) * itemWidth, fItemHeight});
    addButtons(titles, itemWidth);
    // Placed without animation so the underline jumps under title 0 with the new item width;
    // arrTitles was stored above even for a bar without a scroll view.
    ui::View::performWithoutAnimation([&] {
        bottomLineView->setFrame(gfx::Rect{5, fItemHeight - 1, itemWidth - 10, 1});
    });
}
