#pragma once
// The demand product's yield row: a bar with the two figures "近7日年化收益率" and "万份收益(元)",
// the seven-day yield chart of fixed points, and the three period buttons "7日", "一个月",
// "两个月" of which one is shown as chosen. A choice on the bar is handed to `actionBlock`; the
// period buttons only restyle, the chart stays as it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CustomSegment.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
}
class YieldChartView;

class CurrentCell : public ui::TableViewCell, public CustomSegmentDelegate {
public:
    static constexpr const char* kReuseIdentifier = "CurrentCell";

    CurrentCell();
    static std::shared_ptr<CurrentCell> getCurrentCellWithTable(ui::TableView& tableView);

    std::function<void(int64_t index)> actionBlock;
    std::shared_ptr<CustomSegment> segment;
    std::shared_ptr<YieldChartView> chart;
    // The period buttons in order.
    std::vector<std::shared_ptr<ui::Button>> arrDateInterval;
    int64_t timeIntervalSelect() const { return timeIntervalSelect_; }

    void creatSubviews();
    // Shows the period button `index` as chosen; an index out of range or the one already chosen
    // changes nothing.
    void setTimeIntervalSelect(int64_t index);
    // The period button `index` was tapped.
    void clickTimeIntervalBtn(int64_t index);
    void customSegment(CustomSegment& segment, int64_t selectChanged) override;

private:
    int64_t timeIntervalSelect_{0};
};
