/*
 * Shows the user's account record as a sectioned list and routes each row to the screen that
 * changes it. Each start of the refresh header, right after the table is built, on each appearance
 * and on pull-down, asks for the record; the answer goes into dicUser, setUpDataSource rebuilds
 * arrData and the table reloads. Rows are shared dictionaries, so the name screen and the avatar
 * upload write a row's "content" in place and only reload. A new avatar goes from the picker to a
 * JPEG in the documents folder, then up to the service, and its returned path replaces the row's.
 */
#include "MyInformationVC.h"

#include "AccountImages.h"
#include "AccountRecord.h"
#include "AccountRequest.h"
#include "AddCustomCell.h"
#include "LoadStrips.h"
#include "MyAddressVC.h"
#include "MyInfoCell.h"
#include "MyModifyEmailVC.h"
#include "MyModifyNewEmailVC.h"
#include "MyModifyPhoneVC.h"
#include "MyModifyUserNameVC.h"
#include "MyRealNameCertificationVC.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Utf16.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"

namespace {

// Each row lives behind a shared pointer so screens given the row can change it and the table sees
// the change on its next reload.
MyInformationVC::Row makeRow(const std::string& title, const std::string& content, const char* typeCell,
                             const std::string& typeJump, const char* line) {
    return std::make_shared<base::Value>(base::Value{{"title", title},
                                                     {"content", content},
                                                     {"typeCell", typeCell},
                                                     {"typeJump", typeJump},
                                                     {"line", line}});
}

} // namespace

void MyInformationVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyInformationVC::setUpView() {
    setTitle("个人信息");
    baseSetup(BackButtonPop);
    const auto& screen = ui::Screen::main();
    tbvInformation = std::make_shared<ui::TableView>(gfx::Rect{0, 0, screen.width, screen.height - 64},
                                                     ui::TableViewStyle::Plain);
    tbvInformation->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    tbvInformation->setBackgroundColor(theme::kFormBackground);
    tbvInformation->dataSource = std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this());
    tbvInformation->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    view()->addSubview(tbvInformation);
    std::weak_ptr<MyInformationVC> weak = weakSelf<MyInformationVC>();
    // The header holds the controller weakly and restarts the fetch on pull-down.
    refreshHeader = LoadStrips::header(tbvInformation, [weak] {
        if (auto self = weak.lock()) self->requestMyInformationData();
    });
    refreshHeader->beginRefreshing();
}

void MyInformationVC::viewWillAppear(bool animated) {
    SecondLevelViewController::viewWillAppear(animated);
    // The record is loaded again each time the screen comes into view (a start while one is on its
    // way does nothing).
    refreshHeader->beginRefreshing();
}

// Keeps the first character and adds a fixed "**": "张三" gives "张**", and so does a four-character
// name; a name of one character, or an empty one, comes back unchanged.
std::string MyInformationVC::maskedRealName(const std::string& name) {
    std::u16string units = base::utf16::toUtf16(name);
    // A character outside the BMP is a surrogate pair: kept whole.
    size_t first = units.size() >= 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF ? 2 : 1;
    if (units.size() <= first) return name;
    return base::utf16::toUtf8(units.substr(0, first)) + "**";
}

// Rebuilt whole from the latest record, so every row object is new after each fetch.
void MyInformationVC::setUpDataSource() {
    const base::Value& index = base::entry(dicUser.get(), "userIndex");
    // The e-mail shows only with status "2"; any other status, or none, reads "未绑定".
    const std::string email = AccountRecord::exactText(index, "emailStatus") == "2"
                                  ? AccountRecord::exactText(index, "userEmail")
                                  : std::string("未绑定");
    const std::string nameStatus = AccountRecord::exactText(index, "nameStatus");
    Row realName;
    // Status "2" shows the masked name and "-1" shows "认证中", both without a jump; anything else
    // reads "未认证" and opens certification.
    if (nameStatus == "2")
        realName = makeRow("实名认证", maskedRealName(AccountRecord::exactText(index, "userRealname")),
                           "AddCustomCell", "noJump", "long");
    else if (nameStatus == "-1")
        realName = makeRow("实名认证", "认证中", "AddCustomCell", "noJump", "long");
    else
        realName = makeRow("实名认证", "未认证", "AddCustomCell", "realName", "long");

    // Three sections: avatar and user name; phone, e-mail and address; then real name.
    arrData = {
        {makeRow("头像", AccountRecord::exactText(index, "avatarImg"), "MyInfoCell", "photo", "short"),
         makeRow("用户名", AccountRecord::exactText(index, "userAccount"), "AddCustomCell", "name", "long")},
        {makeRow("手机", AccountRecord::exactText(index, "userPhone"), "AddCustomCell", "phone", "short"),
         makeRow("邮箱", email, "AddCustomCell", "email", "short"),
         makeRow("地址", "", "AddCustomCell", "address", "long")},
        {realName},
    };
    // The placeholder shown until, or instead of, the loaded avatar.
    imvHead = AccountImages::named("myDefaultHead");
}

int MyInformationVC::numberOfRowsInSection(ui::TableView&, int section) {
    // A section outside arrData has no rows rather than failing.
    return section >= 0 && size_t(section) < arrData.size() ? int(arrData[size_t(section)].size()) : 0;
}

MyInformationVC::Row MyInformationVC::rowAt(const ui::IndexPath& indexPath) const {
    if (indexPath.section < 0 || size_t(indexPath.section) >= arrData.size()) return nullptr;
    const auto& rows = arrData[size_t(indexPath.section)];
    if (indexPath.row < 0 || size_t(indexPath.row) >= rows.size()) return nullptr;
    // Any index outside the rows gives nullptr, which callers must check.
    return rows[size_t(indexPath.row)];
}

// The first row in section order whose "typeJump" matches, or nullptr.
MyInformationVC::Row MyInformationVC::rowWithJump(const std::string& typeJump) const {
    for (const auto& rows : arrData)
        for (const auto& row : rows)
            if (base::text(*row, "typeJump") == typeJump) return row;
    return nullptr;
}

std::shared_ptr<ui::TableViewCell> MyInformationVC::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
    static const base::Value kNoRow = base::Value::object();
    Row row = rowAt(indexPath);
    // A missing row draws as an AddCustomCell from an empty dictionary.
    const base::Value& values = row ? *row : kNoRow;
    if (base::text(values, "typeCell") == "MyInfoCell") {
        auto cell = MyInfoCell::myInfoCellWithTableView(tableView);
        cell->configCellWithImage(imvHead, base::text(values, "content"));
        return cell;
    }
    auto cell = AddCustomCell::addCustomCellWithTableView(tableView);
    cell->setConfigAddCustomCellCellWith(values, indexPath);
    // An empty block replaces whatever block a reused cell carried from an earlier row.
    cell->setAddCustomBlock([] {});
    return cell;
}

void MyInformationVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
    Row row = rowAt(indexPath);
    if (!row) return;
    const std::string jump = base::text(*row, "typeJump");
    const base::Value& index = base::entry(dicUser.get(), "userIndex");
    if (jump == "photo") {
        auto card = std::make_shared<CustomUpLoadImageView>();
        card->delegate = std::dynamic_pointer_cast<CustomUpLoadImageViewDelegate>(shared_from_this());
        // The card's delegate is this controller, whose CustomUpLoadImageViewBtnEnsureClick
        // handles the chosen source.
        card->showWithTitle("上传头像");
    } else if (jump == "name") {
        auto screen = std::make_shared<MyModifyUserNameVC>();
        // The name can still be chosen while none was (empty, or the phone number); a record
        // without the entry (or with one that is not text) gives a read-only screen.
        const bool named = base::entry(index, "userAccount").is_string();
        const std::string name = AccountRecord::exactText(index, "userAccount");
        screen->isEdit = named && (name.empty() || name == AccountRecord::exactText(index, "userPhone"));
        screen->dicData = row;
        std::weak_ptr<MyInformationVC> weak = weakSelf<MyInformationVC>();
        // The row is held strongly and written even after the list is gone; the controller is held
        // weakly and only reloads while it lives.
        screen->actionBlock = [weak, row](const std::string& newName) {
            (*row)["content"] = newName;
            if (auto self = weak.lock()) self->tbvInformation->reloadData();
        };
        qxPushViewController(screen, true);
    } else if (jump == "phone") {
        auto screen = std::make_shared<MyModifyPhoneVC>();
        screen->dicData = row;
        qxPushViewController(screen, true);
    } else if (jump == "email") {
        // A bound e-mail (status "2") opens the change screen with the row; otherwise the bind
        // screen opens with no data.
        if (AccountRecord::exactText(index, "emailStatus") == "2") {
            auto screen = std::make_shared<MyModifyEmailVC>();
            screen->dicData = row;
            qxPushViewController(screen, true);
        } else {
            qxPushViewController(std::make_shared<MyModifyNewEmailVC>(), true);
        }
    } else if (jump == "address") {
        qxPushViewController(std::make_shared<MyAddressVC>(), true);
    } else if (jump == "realName") {
        // Certification ends back here (the screen at index 1 of the stack).
        if (AccountRecord::exactText(index, "nameStatus") != "2")
            qxPushViewController(std::make_shared<MyRealNameCertificationVC>(), true);
    }
}

void MyInformationVC::showBriefly(const std::string& text) {
    // The text shows in the loading overlay and, when there is one, the overlay is told to hide
    // with the same call the success path uses.
    showLoading(text);
    if (progressHud) progressHud->hide(true, 0.5);
}

void MyInformationVC::requestMyInformationData() {
    // A fetch after an accepted avatar runs without the loading overlay; success clears the flag
    // again.
    if (!isUpHeadImage) showLoading("正在加载个人信息");
    // The answers capture the controller strongly, not weakly as the header and picker do.
    auto self = std::static_pointer_cast<MyInformationVC>(sharedController());
    AccountRequest(record_.ask())
        .getAccountDataWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                // Stores the record first, since setUpDataSource reads dicUser to build the rows
                // the reload then draws.
                self->dicUser.set(result);
                self->setUpDataSource();
                self->refreshHeader->endRefreshing();
                self->tbvInformation->reloadData();
                self->isUpHeadImage = false;
                if (self->progressHud) self->progressHud->hide(true, 0.5);
            },
            [self](int64_t code, const std::string& message) {
                // The failure's words in the overlay for a moment (none when it brought none); an
                // answer dropped because its session ended only lets the overlay go.
                if (code == BaseRequest::kAnswerDropped)
                    self->hideLoading();
                else
                    self->showBriefly(message);
                // Ends the header on either path, so a later start can fetch again.
                self->refreshHeader->endRefreshing();
            });
}

void MyInformationVC::CustomUpLoadImageViewBtnEnsureClick(CustomUpLoadImageView::Source source) {
    // The camera opens only when the device has one; any other source opens the photo library.
    if (source == CustomUpLoadImageView::Source::Camera) {
        base::Log::line("相机");
        if (isCameraAvailable()) openCamera();
    } else {
        OPenPhotoLibrary();
        base::Log::line("相册");
    }
}

bool MyInformationVC::isCameraAvailable() const {
    return services::ImagePicker::shared()->isSourceTypeAvailable(services::ImageSource::Camera);
}

void MyInformationVC::openCamera() {
    if (isCameraAvailable()) pickPhoto(services::ImageSource::Camera);
}

void MyInformationVC::OPenPhotoLibrary() {
    pickPhoto(services::ImageSource::PhotoLibrary);
}

void MyInformationVC::pickPhoto(services::ImageSource source) {
    std::weak_ptr<MyInformationVC> weak = weakSelf<MyInformationVC>();
    // A cancel closes the picker and changes nothing.
    services::ImagePicker::shared()->pick(
        source, true,
        [weak](std::shared_ptr<gfx::Image> image) {
            if (auto self = weak.lock()) self->imagePickerControllerDidFinishPicking(image);
        },
        [] {});
}

void MyInformationVC::imagePickerControllerDidFinishPicking(const std::shared_ptr<gfx::Image>& image) {
    // A null image gives empty data, which the next check treats like a failed write:
    // kAvatarSaveFailed shows and nothing uploads.
    const std::string jpeg = image ? image->jpegData(0.5) : std::string();
    const auto file = base::Paths::documentsDir() / kAvatarFile;
    // Mode 0600 leaves the file readable and writable by its owner only.
    if (jpeg.empty() || !base::Paths::writeFileAtomically(file, jpeg, 0600)) {
        showBriefly(kAvatarSaveFailed);
        return;
    }
    // The upload reads the file from strFilePath.
    strFilePath = file.string();
    requestUpLoadMyHeadImageData();
}

void MyInformationVC::requestUpLoadMyHeadImageData() {
    // Leaving loses nothing (the new avatar shows wherever the user goes): nothing holds the user.
    avatar_->go(*this, roads::kAvatar, Photo{strFilePath},
                {.accepted = [weak = weakSelf<MyInformationVC>()](base::Value& envelope, IntentReading&) {
                    auto self = weak.lock();
                    if (!self) return;
                    // The service's "datamap"."resultFilePath" becomes the avatar row's path,
                    // which MyInfoCell loads from the service host.
                    const std::string path = base::text(base::entry(envelope, "datamap"), "resultFilePath");
                    if (Row avatar = self->rowWithJump("photo")) (*avatar)["content"] = path;
                    self->tbvInformation->reloadData();
                    // Set before any refetch so that fetch skips the loading overlay.
                    self->isUpHeadImage = true;
                    // A load on its way was asked before the service had the new avatar: it is asked
                    // again, so the old avatar never comes back.
                    if (self->refreshHeader->isRefreshing()) self->requestMyInformationData();
                }});
}
