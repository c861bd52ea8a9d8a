/*
 * Builds the demand product's yield cell and tracks its chosen period. getCurrentCellWithTable
 * builds the subviews only for a new cell, and a dequeued one keeps them. The segment bar reports
 * choices to customSegment, which logs them and forwards them to actionBlock. The period buttons
 * call clickTimeIntervalBtn, which only restyles them through setTimeIntervalSelect.
 */
#include "CurrentCell.h"

#include "Theme.h"
#include "YieldChartView.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
const gfx::Color kChosenBlue = gfx::Color::rgb(16, 183, 244);
} // namespace

CurrentCell::CurrentCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
}

std::shared_ptr<CurrentCell> CurrentCell::getCurrentCellWithTable(ui::TableView& tableView) {
    if (auto cell = tableView.dequeueReusableCellAs<CurrentCell>(kReuseIdentifier)) return cell;
    auto cell = std::make_shared<CurrentCell>();
    // A dequeued cell is returned as it is, so creatSubviews runs once per cell and its subviews
    // are never added twice.
    cell->creatSubviews();
    return cell;
}

void CurrentCell::creatSubviews() {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    segment = CustomSegment::initWithBtnTitles({"近7日年化收益率\n3.010%", "万份收益(元)\n0.7579"},
                                               kChosenBlue, theme::kTextMid, "", {0, 0, w, 42});
    for (const auto& button : segment->arrBtn) {
        button->titleLabel()->numberOfLines = 2;
        button->titleLabel()->font = gfx::Font::systemFont(12);
    }
    segment->setDelegate(std::static_pointer_cast<CustomSegmentDelegate>(sharedAs<CurrentCell>()));
    content->addSubview(segment);

    chart = std::make_shared<YieldChartView>(gfx::Rect{10, 50, w - 30, 145});
    chart->xAxisLabels = {"02-22", "03-07", "03-21", "04-04"};
    chart->values = {65.8, 20, 44, 12};
    chart->pointLabels = {"1", "2", "3", "4"};
    content->addSubview(chart);

    const char* titles[] = {"7日", "一个月", "两个月"};
    std::weak_ptr<CurrentCell> weak = sharedAs<CurrentCell>();
    for (int i = 0; i < 3; ++i) {
        // The three 50-point buttons are spread evenly with 63 points on each side. On a 375-point
        // screen the step is (375 - 276) / 2 + 50 = 99.5, giving x = 63, 162.5 and 262, so the
        // last ends at 312, 63 from the right. y = 210 puts them 15 points under the chart.
        auto button = ui::Button::create(gfx::Rect{63 + i * ((w - 276) / 2 + 50), 50 + 145 + 15, 50, 19});
        button->setTitle(titles[i], ui::StateNormal);
        button->titleLabel()->font = gfx::Font::systemFont(11);
        button->layer.cornerRadius = 5;
        button->setClipsToBounds(true);
        button->addAction(
            [weak, i](ui::Control&) {
                if (auto cell = weak.lock()) cell->clickTimeIntervalBtn(i);
            },
            ui::TouchUpInside);
        content->addSubview(button);
        arrDateInterval.push_back(button);
    }
    // From 1 to 0, so that the first button is restyled as chosen and the others as not.
    setTimeIntervalSelect(1);
    setTimeIntervalSelect(0);
}

void CurrentCell::setTimeIntervalSelect(int64_t index) {
    // Nothing is restyled on a repeated choice, so a tap on the chosen button does nothing.
    if (index < 0 || size_t(index) >= arrDateInterval.size() || index == timeIntervalSelect_) return;
    timeIntervalSelect_ = index;
    for (size_t i = 0; i < arrDateInterval.size(); ++i) {
        const auto& button = arrDateInterval[i];
        const bool chosen = int64_t(i) == index;
        button->setTitleColor(chosen ? gfx::Color::white() : theme::kTextDark, ui::StateNormal);
        button->setBackgroundColor(chosen ? kChosenBlue : gfx::Color::white());
        button->layer.borderWidth = chosen ? 0 : 0.5;
        button->layer.borderColor = theme::kBorderGrey;
    }
}

void CurrentCell::clickTimeIntervalBtn(int64_t index) {
    setTimeIntervalSelect(index);
}

void CurrentCell::customSegment(CustomSegment&, int64_t selectChanged) {
    base::Log::line(std::to_string(selectChanged));
    if (actionBlock) actionBlock(selectChanged);
}
