#pragma once
// An information row of the product detail: a title on the left, the content on the right and a
// separator below. The row "剩余投标时间" of a product counts down to the end of bidding once a
// second: "%d天%d小时%d分%d秒", then "投资已结束".
#include <cstdint>
#include <memory>
#include <string>

#include "base/RunLoop.h"
#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

class InvestDetailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "InvestDetailCell";
    // The row of a product that counts down.
    static constexpr int64_t kCountdownRow = 4;

    InvestDetailCell();
    ~InvestDetailCell() override;

    static std::shared_ptr<InvestDetailCell> cellWithTabelView(ui::TableView& tableView);

    std::shared_ptr<ui::Label> lbltitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::View> lblSep;
    // The end of bidding as the row received it, and the timer that counts down to it.
    std::string timerStr;
    std::shared_ptr<base::Timer> timer;

    // Fills the row from {"title", "content"}; the countdown row of a product starts its timer and
    // shows the first count at once.
    void configCellWithDict(const base::Value& dict, int64_t WithRow, bool withIsProj);
    // One count.
    void timerBegin();
    // The text of the time left until `end` (seconds since 1970) at `now`; "" once it is over.
    static std::string intervalSinceNow(double end, double now);

private:
    void stopTimer();
};
