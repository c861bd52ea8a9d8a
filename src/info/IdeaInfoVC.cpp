/*
 * Runs the table version of the feedback form. The controller is the data source and delegate of a
 * grouped table. In section 0, row 0 is the text cell and any other row is the picture cell; any
 * other section gives the contact cell. The footer holds a save button that starts disabled.
 * Whenever a text or contact cell is handed out, handBlocksTo installs closures that store or
 * clear dictIdea or dictPhoneEmail and recompute the button. btnSaveClick writes both values to
 * the log with the contact masked.
 */
#include "IdeaInfoVC.h"

#include "BrevantoUITool.h"
#include "IdeaInfoCell.h"
#include "Theme.h"
#include "base/Log.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

namespace {

// The contact as the console shows it: an e-mail address keeps the first character of its name
// and its domain, a number its first three and last four characters; shorter texts are starred.
std::string maskedContact(const std::string& contact) {
    std::u16string u = base::utf16::toUtf16(contact);
    size_t at = u.find(u'@');
    if (at != std::u16string::npos && at > 0)
        return base::utf16::toUtf8(u.substr(0, 1) + u"***" + u.substr(at));
    if (u.size() > 7) return base::utf16::toUtf8(u.substr(0, 3) + u"****" + u.substr(u.size() - 4));
    return "****";
}

bool reported(const base::Value& dict, const char* key) {
    // A value counts only when it is a dictionary whose key holds a non-empty text.
    return base::isDictionary(dict) && dict.contains(key) && !base::text(dict, key).empty();
}

} // namespace

void IdeaInfoVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
    // lengthChanged runs after createView, so it can reach the table's cells at (0, 0) and (1, 0).
    // A cell the table does not return is skipped.
    lengthChanged();
}

void IdeaInfoVC::createView() {
    setTitle("意见反馈");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    auto table = std::make_shared<ui::TableView>(view()->frame(), ui::TableViewStyle::Grouped);
    auto self = std::dynamic_pointer_cast<IdeaInfoVC>(sharedController());
    table->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    table->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    view()->addSubview(table);
    tbvIdeaInfo = table;

    vFooter = std::make_shared<ui::View>(gfx::Rect{0, 0, w, 142.5});
    // The footer takes the table's background, so it blends into the grouped background below the
    // rows.
    vFooter->backgroundColor = table->backgroundColor;
    std::weak_ptr<IdeaInfoVC> weak = self;
    btnSave = BrevantoUITool::createBtnCommitStyleWithOriginY(
        20, "保存", theme::kDisabledGrey,
        [weak] {
            if (auto s = weak.lock()) s->btnSaveClick();
        },
        vFooter);
    // The button stays off until both the text and the contact have been reported.
    btnSave->setEnabled(false);
    table->setTableFooterView(vFooter);
}

std::shared_ptr<ui::TableViewCell> IdeaInfoVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto cell = IdeaInfoCell::createCellUseTableView(tableView);
        // Blocks are installed each time a cell is handed out, so a reused cell reports to this
        // controller and replaces any earlier blocks.
        handBlocksTo(*cell);
        return cell;
    }
    if (indexPath.section == 0) return ShareCell::createCellUseTableView(tableView);
    auto cell = PhoneEmailCell::createCellUseTableView(tableView);
    handBlocksTo(*cell);
    return cell;
}

double IdeaInfoVC::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    // The heights match the cells' layouts: a 99-point text view, picture buttons sized to fit 100
    // points, and a contact row with its lower line at 42.
    if (indexPath.section == 0) return indexPath.row == 0 ? 99 : 100;
    return 42;
}

void IdeaInfoVC::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void IdeaInfoVC::handBlocksTo(IdeaInfoCell& cell) {
    std::weak_ptr<IdeaInfoVC> weak = weakSelf<IdeaInfoVC>();
    cell.ideaBlock = [weak](const base::Value& dict) {
        if (auto self = weak.lock()) {
            self->dictIdea = dict;
            self->btnSaveEnabled();
        }
    };
    cell.emptyBlock = [weak] {
        if (auto self = weak.lock()) {
            // Clearing the value makes reported fail for it, which turns the button off again.
            self->dictIdea = nullptr;
            self->btnSaveEnabled();
        }
    };
}

void IdeaInfoVC::handBlocksTo(PhoneEmailCell& cell) {
    std::weak_ptr<IdeaInfoVC> weak = weakSelf<IdeaInfoVC>();
    cell.phoneEmailBlock = [weak](const base::Value& dict) {
        if (auto self = weak.lock()) {
            self->dictPhoneEmail = dict;
            self->btnSaveEnabled();
        }
    };
    cell.emptyBlock = [weak] {
        if (auto self = weak.lock()) {
            self->dictPhoneEmail = nullptr;
            self->btnSaveEnabled();
        }
    };
}

void IdeaInfoVC::lengthChanged() {
    if (!tbvIdeaInfo) return;
    if (auto cell = std::dynamic_pointer_cast<IdeaInfoCell>(tbvIdeaInfo->cellForRowAtIndexPath({0, 0})))
        handBlocksTo(*cell);
    if (auto cell = std::dynamic_pointer_cast<PhoneEmailCell>(tbvIdeaInfo->cellForRowAtIndexPath({1, 0})))
        handBlocksTo(*cell);
}

void IdeaInfoVC::btnSaveEnabled() {
    // Both reports must hold text. The button's colour follows its enabled state: blue when on,
    // grey when off.
    bool ready = reported(dictPhoneEmail, "phoneEmail") && reported(dictIdea, "idea");
    btnSave->setEnabled(ready);
    btnSave->setBackgroundColor(ready ? theme::kCommitBlue : theme::kDisabledGrey);
}

void IdeaInfoVC::btnSaveClick() {
    base::Value all = base::Value::object();
    // A missing dictionary leaves its key out of the logged object.
    if (base::isDictionary(dictPhoneEmail))
        all["phoneEmail"] = maskedContact(base::text(dictPhoneEmail, "phoneEmail"));
    if (base::isDictionary(dictIdea)) all["idea"] = base::text(dictIdea, "idea");
    // Only the masked contact reaches the log; the raw contact is never written there.
    base::Log::line("字典是" + all.dump(-1, ' ', false, base::Value::error_handler_t::replace) + "   ");
}
