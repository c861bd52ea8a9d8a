#pragma once
// The security settings ("安全设置"), pushed from the My tab for a logged-in user: the login
// password and the pay password (each through the SMS verification step) and the gesture password
// (its management when a pattern was created, else the offer to create one).
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/AlertView.h"
#include "ui/TableView.h"

class MySecuritySettingVC : public SecondLevelViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvSecurity;
    // The rows: dictionaries of "title", "content" and "line" (see AddCustomCell).
    base::Value arrData = base::Value::array();

    void setUpDataSource();

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int numberOfRowsInSection(ui::TableView&, int) override { return int(arrData.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    // The offer to create a gesture password: "取消" (0) does nothing, "去创建" creates one.
    void clickedButtonAtIndex(ui::AlertView&, int buttonIndex) override;

protected:
    void viewDidLoad() override;

private:
    void setUpView();
};
