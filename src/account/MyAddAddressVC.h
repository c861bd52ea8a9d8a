#pragma once
// The address form: "新增地址" adds an address, "编辑地址" changes one (and its "删除" deletes it).
// Rows: receiver, region (chosen in the region popup), street, postcode (optional), phone, short
// name, and the default switch; "保存" checks the form and sends it. A save or a delete is the form's
// Intent: not sent again while it is on its way, nor after it succeeded (the form is held until
// then, and leaves through popVC 2.0 s later).
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Switch;
} // namespace ui

class MyAddAddressVC : public SecondLevelViewController,
                       public ui::TableViewDataSource,
                       public ui::TableViewDelegate {
public:
    // Set by the caller before the push: NO to add, YES to edit `dicAddress`.
    bool isEdit{false};
    base::Value dicAddress = base::Value::object();

    std::shared_ptr<ui::TableView> tbvAddress;
    // Two sections, each an array of row dictionaries ("title", "tips", "arrow", "values", "line").
    base::Value arrData = base::Value::array();
    std::shared_ptr<ui::Button> btnSave;
    double addressRowHeight{42};
    std::string strProvince;
    std::string strCity;
    std::string strDiscrict;

    void btnClickSave();
    void switchBtnChangeStatus(const ui::Switch& sender);
    void btnClickDelete();
    // The first failing check shows its message; false then.
    bool checkConditions();
    void requestAddAddressData();
    void requestEditAddressData();
    void requestDeleteAddressData();
    void reloadTableView(ui::TableView& tableView, const ui::IndexPath& withIndexpath,
                         const std::string& withContent);

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView&, int) override { return 15; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void setUpDataSource();
    void setUpView();

private:
    base::Value* rowAt(const ui::IndexPath& indexPath);
    // The "values" of the row titled `title` ("" when none).
    std::string valueOf(const std::string& title) const;
    void setValueOf(const std::string& title, const std::string& value);
    // The address as the rows and the chosen region hold it (the edited address's id with it).
    PostAddress address() const;
    void chooseRegion();
    // Sends one write (add, change or delete) unless one is on its way or has succeeded.
    void send(const roads::Road<PostAddress>& road);
    std::shared_ptr<Intent> writing_ = std::make_shared<Intent>();
};
