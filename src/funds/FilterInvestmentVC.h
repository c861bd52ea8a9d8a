#pragma once
// "筛选": the product kinds the user's investments can be narrowed to, as the server lists them
// (only enabled ones), four buttons to a row. A tap hands the kind's code back and closes the
// screen.
#include <functional>
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Record.h"
#include "base/Value.h"

class FilterInvestmentVC : public SecondLevelViewController {
public:
    static constexpr double kButtonHeight = 36;

    // The enabled conditions, in reply order, read straight from the answer (see base::RecordList).
    base::RecordList arrtitle;
    // Receives the chosen code.
    std::function<void(const std::string&)> actionBlock;
    void setActionBlock(std::function<void(const std::string&)> block) { actionBlock = std::move(block); }
    // The conditions' loads: only the newest one lands.
    base::NewestAsk conditions_;
    // The white panel of the buttons; nullptr until the conditions came.
    std::shared_ptr<ui::View> panel;

    void setUpDataSource();
    // The buttons of the enabled ones ("status" "1") of `conditions` (the answer's "borrowList").
    void configViewWithConditions(const base::RecordList& conditions);
    // The button of the condition at `index` of `arrtitle`: hands its code back and closes.
    void btnClick(size_t index);

protected:
    void viewDidLoad() override;

private:
    void borrowConditionsLoaded(const base::RecordList& conditions);
    void borrowConditionsFailed(int64_t code, const std::string& message);
};
