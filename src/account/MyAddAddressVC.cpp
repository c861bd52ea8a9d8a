/*
 * Runs the form that adds or changes one delivery address. setUpDataSource turns dicAddress (or
 * nothing, when adding) into arrData, two sections of row dictionaries, and the table draws and
 * edits those rows. Text cells write back into their row's "values", the switch writes the default
 * row, and the region popup writes the region row and the three region strings. Rows are found by
 * their title, so valueOf, setValueOf, checkConditions and address() depend on the exact titles
 * set in setUpDataSource. Saving checks the form, builds a PostAddress from the rows and sends it
 * through writing_, as the delete does.
 */
#include "MyAddAddressVC.h"

#include "CustomPlacePickerView.h"
#include "MyFillAddressCell.h"
#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Log.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

namespace {

constexpr const char* kRegionTitle = "区域选择";
constexpr const char* kDefaultTitle = "设置默认地址";

base::Value addressRow(const char* title, const char* tips, const char* arrow, const char* line,
                       std::string values) {
    return base::Value{
        {"title", title}, {"tips", tips}, {"arrow", arrow}, {"values", values}, {"line", line}};
}

} // namespace

void MyAddAddressVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpDataSource();
    setUpView();
}

void MyAddAddressVC::setUpDataSource() {
    // When adding, every text row starts empty; `from` reads the edited record only when isEdit is
    // set.
    auto from = [&](const char* key) { return isEdit ? base::text(dicAddress, key) : std::string(); };
    if (isEdit) {
        strProvince = base::text(dicAddress, "province");
        strCity = base::text(dicAddress, "city");
        strDiscrict = base::text(dicAddress, "area");
    } else {
        strProvince = strCity = strDiscrict = "";
    }
    // Six text rows; the region row alone has arrow "no", which is how didSelectRowAtIndexPath
    // tells it apart.
    base::Value form = base::Value::array({
        addressRow("收货人姓名", "请输入姓名", "yes", "short", from("recivename")),
        addressRow(kRegionTitle, "", "no", "short", isEdit ? strProvince + strCity + strDiscrict : ""),
        addressRow("详细地址", "请输入详细地址", "yes", "short", from("street")),
        addressRow("邮编(选填)", "请输入邮编", "yes", "short", from("postnumber")),
        addressRow("手机号", "请输入手机号", "yes", "short", from("tel")),
        addressRow("地址昵称", "设置地址昵称(如：我的家，我的公司)", "yes", "long", from("nickname")),
    });
    // A new address starts with the default switch on ("1"). The second row's empty title makes it
    // the save-button cell.
    base::Value settings = base::Value::array({
        addressRow(kDefaultTitle, "", "yes", "long", isEdit ? from("mainaddress") : "1"),
        addressRow("", "", "yes", "long", "1"),
    });
    arrData = base::Value::array({form, settings});
}

void MyAddAddressVC::setUpView() {
    setTitle(isEdit ? "编辑地址" : "新增地址");
    baseSetup(BackButtonPop);
    std::weak_ptr<MyAddAddressVC> weak = weakSelf<MyAddAddressVC>();
    if (isEdit) {
        // Delete is offered only when editing.
        auto remove = createRightUIBarButtonItemWithImage("", gfx::Rect{0, 0, 30, 30}, "删除");
        remove->addAction(
            [weak](ui::Control&) {
                if (auto self = weak.lock()) self->btnClickDelete();
            },
            ui::TouchUpInside);
    }
    auto& screen = ui::Screen::main();
    tbvAddress = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                 ui::TableViewStyle::Plain);
    tbvAddress->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvAddress->backgroundColor = theme::kFormBackground;
    tbvAddress->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvAddress->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvAddress);
}

base::Value* MyAddAddressVC::rowAt(const ui::IndexPath& indexPath) {
    // A section or row out of range gives nullptr, which the callers treat as the button row or
    // ignore.
    if (indexPath.section < 0 || size_t(indexPath.section) >= arrData.size()) return nullptr;
    base::Value& section = arrData[size_t(indexPath.section)];
    if (indexPath.row < 0 || size_t(indexPath.row) >= section.size()) return nullptr;
    return &section[size_t(indexPath.row)];
}

std::string MyAddAddressVC::valueOf(const std::string& title) const {
    // The first row with that title wins; "" comes back when no row matches.
    for (const auto& section : arrData)
        for (const auto& r : section)
            if (base::text(r, "title") == title) return base::text(r, "values");
    return "";
}

void MyAddAddressVC::setValueOf(const std::string& title, const std::string& value) {
    // Writes every row carrying the title; with the titles set in setUpDataSource that is one row.
    for (auto& section : arrData)
        for (auto& r : section)
            if (base::text(r, "title") == title) r["values"] = value;
}

int MyAddAddressVC::numberOfSectionsInTableView(ui::TableView&) {
    return int(arrData.size());
}

int MyAddAddressVC::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= arrData.size()) return 0;
    return int(arrData[size_t(section)].size());
}

std::shared_ptr<ui::TableViewCell> MyAddAddressVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                         const ui::IndexPath& indexPath) {
    base::Value* r = rowAt(indexPath);
    std::string title = r ? base::text(*r, "title") : "";
    std::weak_ptr<MyAddAddressVC> weak = weakSelf<MyAddAddressVC>();
    // An empty title, or no row at all, means the save-button cell. Its button is made only with a
    // new cell, so a reused cell keeps its button and action, and btnSave points at the last one
    // made.
    if (title.empty()) {
        auto cell = tableView.dequeueReusableCellWithIdentifier("BtnCell");
        if (!cell) {
            cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "BtnCell");
            cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
            cell->setBackgroundColor(theme::kFormBackground);
            auto save = UIKitFactory::createButtonWithFrame(
                gfx::Rect{15, 20, ui::Screen::main().width - 30, 35}, "保存", "", "",
                gfx::Font::systemFont(14), gfx::Color::white(), theme::kBrandBlue, cell->contentView());
            save->layer.cornerRadius = 5;
            save->setClipsToBounds(true);
            save->addAction(
                [weak](ui::Control&) {
                    if (auto self = weak.lock()) self->btnClickSave();
                },
                ui::TouchUpInside);
            btnSave = save;
        }
        return cell;
    }

    auto cell = MyFillAddressCell::getMyFillAddressCellWithTable(tableView);
    cell->setConfigMyFillAddressCellWith(*r, indexPath);
    // Typed text goes into the row's "values"; rows outside section 0 take no text, and the
    // default row changes only through its switch.
    cell->addCustomBlock = [weak, indexPath](const std::string& text) {
        auto self = weak.lock();
        if (!self || indexPath.section != 0) return;
        if (base::Value* target = self->rowAt(indexPath)) (*target)["values"] = text;
    };
    // Cells are reused, so the old switch actions are removed before this row's is added;
    // otherwise one flip would run several handlers.
    cell->switchBtn->removeAllActions();
    cell->switchBtn->addAction(
        [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->switchBtnChangeStatus(static_cast<const ui::Switch&>(sender));
        },
        ui::ValueChanged);
    return cell;
}

double MyAddAddressVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    base::Value* r = rowAt(indexPath);
    std::string title = r ? base::text(*r, "title") : "";
    // The button row is 60 pt, the street row addressRowHeight (42 unless changed), and every
    // other row 42.
    if (title.empty()) return 60;
    if (title == "详细地址") return addressRowHeight;
    return 42;
}

void MyAddAddressVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    base::Value* r = rowAt(indexPath);
    // Only the region row, marked arrow "no", opens the picker.
    if (r && base::text(*r, "arrow") == "no") chooseRegion();
}

void MyAddAddressVC::chooseRegion() {
    // The keyboard closes before the popup comes up, and the popup opens on the region chosen
    // last.
    view()->endEditing(true);
    auto popup = std::make_shared<CustomPlacePickerView>();
    popup->showWithTitle(kRegionTitle, strProvince, strCity, strDiscrict);
    std::weak_ptr<MyAddAddressVC> weak = weakSelf<MyAddAddressVC>();
    popup->setBtnClickBlock([weak](const base::Value& choice) {
        auto self = weak.lock();
        if (!self) return;
        std::string province = base::text(choice, "province");
        std::string city = base::text(choice, "city");
        std::string district = base::text(choice, "discrict");
        // The parts are joined with spaces for the row ("A B C"), while the three strings keep
        // each part alone for the request.
        std::string line = province + " " + city + " " + district;
        base::Log::line(line);
        self->setValueOf(kRegionTitle, line);
        self->strProvince = province;
        self->strCity = city;
        self->strDiscrict = district;
        // The whole table reloads so the region row shows the new line.
        self->tbvAddress->reloadData();
    });
}

void MyAddAddressVC::switchBtnChangeStatus(const ui::Switch& sender) {
    base::Log::line("开关改变");
    // The default row holds "1" or "0", which address() sends as isDefault.
    setValueOf(kDefaultTitle, sender.isOn() ? "1" : "0");
}

bool MyAddAddressVC::checkConditions() {
    auto empty = [&](const char* title) { return Calculate::isEmptyOrWhitespace(valueOf(title)); };
    const char* problem = nullptr;
    // Checks run in this order and stop at the first failure: the four required text rows, then
    // the region, then the phone, then the postcode. The region fails only when province, city and
    // district are all blank. The phone must be exactly 11 UTF-16 units. The postcode may be blank
    // but otherwise must be 6 long, so "  " passes and "12345" fails.
    if (empty("收货人姓名"))
        problem = "请填写收货人姓名";
    else if (empty("详细地址"))
        problem = "请填写详细地址";
    else if (empty("手机号"))
        problem = "请填写手机号";
    else if (empty("地址昵称"))
        problem = "请填写地址昵称";
    else if (Calculate::isEmptyOrWhitespace(strProvince) && Calculate::isEmptyOrWhitespace(strDiscrict) &&
             Calculate::isEmptyOrWhitespace(strCity))
        problem = "请选择区域";
    else if (base::utf16::length(valueOf("手机号")) != 11)
        problem = "请填写11位手机号";
    else if (!empty("邮编(选填)") && base::utf16::length(valueOf("邮编(选填)")) != 6)
        problem = "请填写6位邮编";
    if (!problem) return true;
    showMessage(problem);
    return false;
}

void MyAddAddressVC::btnClickSave() {
    view()->endEditing(true);
    // The open check comes before the form checks, so no message shows while a write is on its way
    // or after one succeeded.
    if (!writing_->isOpen()) return;
    if (!checkConditions()) return;
    if (isEdit)
        requestEditAddressData();
    else
        requestAddAddressData();
}

PostAddress MyAddAddressVC::address() const {
    // The id is whatever dicAddress holds under "addressid"; the region comes from the three
    // strings, not from the region row's text.
    return PostAddress{.id = base::text(dicAddress, "addressid"),
                       .receiver = valueOf("收货人姓名"),
                       .province = strProvince,
                       .city = strCity,
                       .area = strDiscrict,
                       .street = valueOf("详细地址"),
                       .postCode = valueOf("邮编(选填)"),
                       .tel = valueOf("手机号"),
                       .nickname = valueOf("地址昵称"),
                       .isDefault = valueOf(kDefaultTitle)};
}

void MyAddAddressVC::requestAddAddressData() {
    // Adding, changing and deleting differ only in the road; all three send the same address()
    // through send.
    send(roads::kAddressAdded);
}

void MyAddAddressVC::requestEditAddressData() {
    send(roads::kAddressChanged);
}

void MyAddAddressVC::btnClickDelete() {
    base::Log::line("删除");
    requestDeleteAddressData();
}

void MyAddAddressVC::requestDeleteAddressData() {
    send(roads::kAddressRemoved);
}

void MyAddAddressVC::send(const roads::Road<PostAddress>& road) {
    // Back to the address book 2.0 s after the outcome (it loads again as it appears); an outcome
    // not known ends there too.
    writing_->go(*this, road, address(), {.end = {.after = 2.0, .run = [weak = weakSelf<MyAddAddressVC>()] {
                                                      if (auto screen = weak.lock()) screen->popVC();
                                                  }}});
}

void MyAddAddressVC::reloadTableView(ui::TableView& tableView, const ui::IndexPath& withIndexpath,
                                     const std::string&) {
    // Reloads just that row, without animation.
    tableView.reloadRowsAtIndexPaths({withIndexpath}, ui::TableViewRowAnimation::None);
}
