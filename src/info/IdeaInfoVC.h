#pragma once
// The table feedback form ("意见反馈"): the feedback text, three picture buttons and the contact,
// with "保存" enabled only while both a text and a contact have been reported. Pressing it writes
// the two values to the console (the contact masked); nothing is sent and the screen stays.
#include <memory>

#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/Button.h"
#include "ui/TableView.h"

class IdeaInfoCell;
class PhoneEmailCell;

class IdeaInfoVC : public SecondLevelViewController,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableView> tbvIdeaInfo;
    std::shared_ptr<ui::View> vFooter;
    std::shared_ptr<ui::Button> btnSave;
    // {"idea": text}; null while the text is empty.
    base::Value dictIdea;
    // {"phoneEmail": contact}; null while the contact is empty.
    base::Value dictPhoneEmail;

    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int section) override { return section == 0 ? 2 : 1; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int section) override { return section == 0 ? 15 : 8; }
    double heightForFooterInSection(ui::TableView&, int) override { return 0.5; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // Hands the blocks to the text and contact cells on screen (cells made later get theirs when
    // they are made).
    void lengthChanged();
    void btnSaveEnabled();
    void btnSaveClick();

protected:
    void viewDidLoad() override;
    void createView();

private:
    void handBlocksTo(IdeaInfoCell& cell);
    void handBlocksTo(PhoneEmailCell& cell);
};
