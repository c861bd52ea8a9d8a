/*
 * Declares a controller that serves as its own table data source and delegate, with fixed heights
 * throughout. Its table's layout comes only from the constant answers below. numberOfRowsInSection
 * returns 100 for any section.
 */
#pragma once
// The FAQ list ("常见问题"): 100 rows alternating between the two questions; every row opens the
// same answer page.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

class CommonQuestionVC : public SecondLevelViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvQuestion;
    // The two question titles.
    base::Value arrData = base::Value::array();

    // There are 100 rows for two titles. The cell takes the row modulo the array's size, so even
    // rows show the first title and odd rows the second.
    int numberOfRowsInSection(ui::TableView&, int) override { return 100; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    // A row is 41.5 points tall, and the cell draws its separator at the row's top.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 41.5; }
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0.5; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void createView();
};
