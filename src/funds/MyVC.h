#pragma once
// The third tab ("我的"): the user's header, the message and settings buttons, and the rows that
// open the account screens. It loads the account data on every pull-down and keeps it under
// "userInfo"; on a phone number's first visit it asks for a gesture pattern.
#include <memory>
#include <vector>

#include "FirstLevelViewController.h"
#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Label;
class RefreshHeader;
} // namespace ui
class LLLockViewController;

class MyVC : public FirstLevelViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr int kPersonalInfoButtonTag = 10000;

    std::shared_ptr<ui::TableView> tbvMy;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    std::shared_ptr<LLLockViewController> lockVc;
    std::shared_ptr<ui::Button> btnSetting;
    std::shared_ptr<ui::Button> btnMessage;
    std::shared_ptr<ui::Button> btnPersonalInfo;
    std::shared_ptr<ui::Label> lblPhone;

    void requestMyInformationData();
    void btnSettingClick();
    void btnMessageClick();
    void btnPersonalInfoClick();

    int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
    int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 48; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void buildHeader();
    void reloadHeader();
    // The first-visit gesture prompt: presented once the screen is not covered by another one.
    void promptGestureIfPending();
    bool gesturePromptPending_{false};
    std::string pendingPhone_;
    std::vector<base::NotificationCenter::Token> observations_;
    std::vector<base::NotificationCenter::Token> appearanceObservations_;
};
