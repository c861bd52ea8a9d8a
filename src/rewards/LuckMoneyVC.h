#pragma once
// "红包", a single-envelope chooser of an earlier design: the red envelopes usable for a product
// and an amount, ending in a link to the unusable ones, and the rules page. A tap on a usable
// envelope hands it to `actionBlock1` and returns; leaving by the back button hands the empty
// choice {"redEnvelopID": "", "red_money": ""}. A pull-down returns to the usable list.
//
// The rows are emptied the moment the usable list is asked for again, so an envelope of the
// unusable list is never taken for a usable one; a reply of a load that a later one replaced
// (pull-down, the unusable list) is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"
#include "base/Record.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class RefreshHeader;
} // namespace ui

class LuckMoneyVC : public SecondLevelViewController,
                    public ui::TableViewDataSource,
                    public ui::TableViewDelegate {
public:
    // Set by a caller before the push.
    std::string borrowEid;
    std::string minMoney;
    std::function<void(const base::Value&)> actionBlock1;

    // The unusable list is shown.
    bool isUnuse{false};
    // The rows' records, read straight from the answer (see base::RecordList).
    base::RecordList arrDataSource;
    std::shared_ptr<ui::TableView> tbvMain;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<ui::Button> btnRules;

    // The choice handed on leaving.
    static base::Value emptyChoice() { return {{"redEnvelopID", ""}, {"red_money", ""}}; }

    void setUpView();
    // The usable list again (the pull-down).
    void setUpDataSource();
    // The rules page.
    void btnClick();
    void lookUnuseLuckyBag();
    // The back button: hands the empty choice, then leaves.
    void popVC() override;

    int numberOfRowsInSection(ui::TableView&, int) override {
        return int(arrDataSource.size()) + (isUnuse ? 0 : 1);
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    // The two lists' loads (usable and unusable envelopes): only the newest one lands.
    base::NewestAsk envelopes_;
};
