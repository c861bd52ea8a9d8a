/*
 * Runs the card-binding form. setUpDataSource builds sections of row dictionaries, setUpView
 * creates the table, and the table draws its rows and cells from that data. Each input cell writes
 * its edited text back into its row. btnClickSave reads the card and phone rows and sends them
 * through the account's binding Intent. The button row is a plain cell built here rather than a
 * MyBindBankCell.
 */
#include "MyBindBankVC.h"

#include "AccountRecord.h"
#include "BankCardScreen.h"
#include "Intent.h"
#include "MyBindBankCell.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kButtonCell = "BtnCell";

// Every form row carries the same five keys. "typecell" decides which kind of cell and which
// height the table gives the row.
base::Value formRow(const std::string& title, const std::string& tips, const std::string& values,
                    const std::string& line, const std::string& typecell) {
    return base::Value{
        {"title", title}, {"tips", tips}, {"values", values}, {"line", line}, {"typecell", typecell}};
}

} // namespace

MyBindBankVC::MyBindBankVC() = default;
MyBindBankVC::~MyBindBankVC() = default;

void MyBindBankVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    // The rows exist before setUpView makes the table that reads them.
    setUpDataSource();
    setUpView();
}

void MyBindBankVC::setUpDataSource() {
    base::Value identity = formRow("身份证号", "请输入身份证号", AccountRecord::userField("cardNumber"),
                                   "short", MyBindBankCell::kReuseIdentifier);
    identity["arrow"] = "yes";
    // Section 0 holds the card number, section 1 holds the name, identity number and phone in that
    // order, and section 2 holds the button row. The order matters: btnClickSave reads (0,0) and
    // (1,2), and the cell makes rows 0 and 1 of section 1 read-only.
    arrData = base::Value::array({
        base::Value::array(
            {formRow("银行卡号", "本人名下储蓄卡号", "", "long", MyBindBankCell::kReuseIdentifier)}),
        base::Value::array(
            {formRow("姓名", "", AccountRecord::userField("userRealname"), "short",
                     MyBindBankCell::kReuseIdentifier),
             identity,
             formRow("手机号", "请输入银行预留手机号", "", "long", MyBindBankCell::kReuseIdentifier)}),
        base::Value::array({formRow("", "", "", "long", kButtonCell)}),
    });
}

void MyBindBankVC::setUpView() {
    tbvInformation = BankCardScreen::setUp(*this);
}

// Out-of-range indexes return a static empty object instead of failing. This lets
// heightForRowAtIndexPath and cellForRowAtIndexPath read keys for any index path.
const base::Value& MyBindBankVC::row(int section, int row) const {
    static const base::Value none = base::Value::object();
    if (section < 0 || size_t(section) >= arrData.size()) return none;
    const base::Value& rows = arrData[size_t(section)];
    if (row < 0 || size_t(row) >= rows.size()) return none;
    return rows[size_t(row)];
}

int MyBindBankVC::numberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || size_t(section) >= arrData.size()) return 0;
    return int(arrData[size_t(section)].size());
}

double MyBindBankVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The button row is 100 points tall, and every other row uses the input cell's 42.
    return base::text(row(indexPath.section, indexPath.row), "typecell") == kButtonCell
               ? 100
               : MyBindBankCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> MyBindBankVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) {
    if (base::text(row(indexPath.section, indexPath.row), "typecell") == kButtonCell)
        return buttonCell(tableView);
    auto cell = MyBindBankCell::getMyBindBankCellWithTable(tableView);
    cell->setConfigMyBindBankCellWith(row(indexPath.section, indexPath.row), indexPath);
    std::weak_ptr<MyBindBankVC> weak = weakSelf<MyBindBankVC>();
    const int section = indexPath.section;
    const int item = indexPath.row;
    // The text goes into the row the cell was configured for.
    cell->addCustomBlock = [weak, section, item](const std::string& text) {
        auto self = weak.lock();
        // The section and row checks stop a block from writing past arrData if the form has been
        // rebuilt with fewer rows.
        if (!self || size_t(section) >= self->arrData.size()) return;
        base::Value& rows = self->arrData[size_t(section)];
        if (size_t(item) < rows.size()) rows[size_t(item)]["values"] = text;
    };
    return cell;
}

std::shared_ptr<ui::TableViewCell> MyBindBankVC::buttonCell(ui::TableView& tableView) {
    // A dequeued button cell is returned as it is. lblTips and btnSave are assigned only when a
    // new cell is made, so they always refer to the newest button cell created.
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(kButtonCell)) return cell;
    const double w = ui::Screen::main().width;
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kButtonCell);
    cell->backgroundColor = theme::kFormBackground;
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    lblTips = UIKitFactory::createLabelWithFrame(
        gfx::Rect{15, 5, w - 30, 25},
        "为了您的资金安全，每个账户限绑定1张本人名下银行卡作为提现使用，绑定后不可修改",
        gfx::Font::systemFont(10), theme::kTextHint, gfx::TextAlignment::Center, cell->contentView());
    lblTips->numberOfLines = 2;
    btnSave = UIKitFactory::createButtonWithFrame(
        gfx::Rect{15, lblTips->frame().maxY() + 10, w - 30, 35}, "保存", "", "", gfx::Font::systemFont(14),
        gfx::Color::white(), theme::kBrandBlue, cell->contentView());
    btnSave->layer.cornerRadius = 5;
    btnSave->setClipsToBounds(true);
    std::weak_ptr<MyBindBankVC> weak = weakSelf<MyBindBankVC>();
    btnSave->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickSave();
        },
        ui::TouchUpInside);
    return cell;
}

void MyBindBankVC::btnClickSave() {
    // The Intent is looked up once and kept, so repeated taps go through the same one.
    if (!binding_) binding_ = Intent::named("bank card binding");
    // The field being edited writes its text into its row first.
    view()->endEditing(true);
    // Only the card number and phone are sent. The name and identity rows are shown but not read
    // here.
    const CardBinding card{.bankAccount = base::text(row(0, 0), "values"),
                           .bankPhone = base::text(row(1, 2), "values")};
    // Back to the card list 2.0 s after the outcome; an outcome not known ends there too, with the
    // list loaded again.
    const bool before = BankCardScreen::lastBindingNotKnown();
    // The flag is set before sending, so the card list treats the outcome as not known until
    // acceptance or refusal clears it through known.
    BankCardScreen::setLastBindingNotKnown(true);
    auto known = [] { BankCardScreen::setLastBindingNotKnown(false); };
    // isTL chooses the TL road over the FY one.
    const bool sent = binding_->go(*this, isTL ? roads::kCardBindingTL : roads::kCardBindingFY, card,
                                   {.end = {.after = 2.0,
                                            .run =
                                                [weak = weakSelf<MyBindBankVC>()] {
                                                    if (auto screen = weak.lock()) screen->popVC();
                                                }},
                                    .accepted = [known](base::Value&, IntentReading&) { known(); },
                                    .refused = [known](int64_t, std::string&, IntentThen&) { known(); }});
    // When go reports that nothing was sent, the flag returns to its value before this tap. A tap
    // that sends nothing therefore leaves the list's view of the last binding as it was.
    if (!sent) BankCardScreen::setLastBindingNotKnown(before);
}
