#pragma once
// A bar of title buttons across the screen, one of them selected and underlined in the selected
// colour. With more titles than fit (items are at least 80 points wide) the bar scrolls sideways
// and a tap scrolls the tapped title into view. Every tap, and every selection from code, is
// reported to the delegate with the title's index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class HYSegmentedControlDelegate {
public:
    virtual ~HYSegmentedControlDelegate() = default;
    virtual void hySegmentedControlSelectAtIndex(int64_t index) = 0;
};

class HYSegmentedControl : public ui::View {
public:
    // Button i carries this tag + i (read by nothing: a button's index is its place in array4Btn).
    static constexpr int kButtonTagBase = 1000;
    // The width of one item is the screen's width shared by the titles, but at least this.
    static constexpr double kMinItemWidth = 80;

    // A bar at (0, originY) across the screen's width, `height` high, with a button per title;
    // title 0 is selected. An empty title list gives an empty bar.
    static std::shared_ptr<HYSegmentedControl>
    initWithOriginY(double originY, const std::vector<std::string>& Titles,
                    std::weak_ptr<HYSegmentedControlDelegate> delegate, double height, gfx::Color selectColor,
                    gfx::Color normaoColor);
    // A plain view of `frame`: no buttons, no underline.
    static std::shared_ptr<HYSegmentedControl> initWithFrame(const gfx::Rect& frame);

    HYSegmentedControl() = default;
    explicit HYSegmentedControl(const gfx::Rect& frame) : ui::View(frame) {}

    // Held weakly: a delegate that is gone is simply not told.
    std::weak_ptr<HYSegmentedControlDelegate> delegate;
    std::vector<std::string> arrTitles;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::vector<std::shared_ptr<ui::Button>> array4Btn;
    std::shared_ptr<ui::View> bottomLineView;
    gfx::Color colorSelected{gfx::Color::black()};
    gfx::Color colorNormal{gfx::Color::black()};
    double fItemHeight{0};

    // The buttons' action: selects `sender`, moves the underline (after scrolling the bar when it
    // has more than four titles) and tells the delegate at once.
    void segmentedControlChange(ui::Button& sender);
    // As a tap on title `index`; an index out of range shows the alert "index 超出范围" instead.
    void changeSegmentedControlWithIndex(int64_t index);
    // Replaces the buttons by one per title (title 0 selected, the underline under it, without
    // animation and without telling the delegate); an empty list changes nothing.
    void setArrTitles(const std::vector<std::string>& titles);

private:
    static double itemWidthFor(size_t count);
    void addButtons(const std::vector<std::string>& titles, double itemWidth);
    void moveBottomLine(const gfx::Rect& target);
};
