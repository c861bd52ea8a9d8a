#pragma once
// The personal information ("个人信息"), pushed from the My tab's header: the avatar and user name,
// the phone, e-mail and address book, and the real-name status, in three sections built from the
// account record that the screen loads itself on every appearance and pull-down. A row opens the
// screen that edits its item; the avatar row opens the card that picks a new photo, which is kept
// as Documents/1.jpg and uploaded at once. Load and upload results show in the loading overlay for
// 0.5 s.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CustomUpLoadImageView.h"
#include "Intent.h"
#include "SecondLevelViewController.h"
#include "SessionBound.h"
#include "base/NewestAsk.h"
#include "base/Value.h"
#include "gfx/Image.h"
#include "services/ImagePicker.h"
#include "ui/TableView.h"

namespace ui {
class RefreshHeader;
} // namespace ui

class MyInformationVC : public SecondLevelViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public CustomUpLoadImageViewDelegate {
public:
    // A row dictionary ("title", "content", "typeCell", "typeJump", "line"), shared with the screen
    // it opens, which may write its "content".
    using Row = std::shared_ptr<base::Value>;

    static constexpr const char* kAvatarFile = "1.jpg";
    static constexpr const char* kAvatarSaveFailed = "头像保存失败";

    std::shared_ptr<ui::TableView> tbvInformation;
    std::shared_ptr<ui::RefreshHeader> refreshHeader;
    // The sections of rows; empty until the first successful load.
    std::vector<std::vector<Row>> arrData;
    // The avatar placeholder.
    std::shared_ptr<gfx::Image> imvHead;
    // The last account record loaded, read as empty once its session has ended.
    SessionBound dicUser;
    // The avatar photo file being uploaded.
    std::string strFilePath;
    // Set by an accepted avatar upload: the next load shows no loading overlay.
    bool isUpHeadImage{false};

    // Rebuilds the rows from `dicUser`.
    void setUpDataSource();
    void requestMyInformationData();

    // CustomUpLoadImageViewDelegate: the camera (where there is one), or the album.
    void CustomUpLoadImageViewBtnEnsureClick(CustomUpLoadImageView::Source source) override;
    void openCamera();
    void OPenPhotoLibrary();
    bool isCameraAvailable() const;
    // The picked photo: kept as JPEG (quality 0.5, mode 0600) in the avatar file and uploaded; a
    // photo that cannot be encoded or written is not uploaded and the overlay says so.
    void imagePickerControllerDidFinishPicking(const std::shared_ptr<gfx::Image>& image);
    void requestUpLoadMyHeadImageData();

    // The certified name as the row shows it: its first character whole and "**" when more
    // follow; a name of one character unchanged.
    static std::string maskedRealName(const std::string& name);

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int numberOfSectionsInTableView(ui::TableView&) override { return int(arrData.size()); }
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView,
                                                             const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 42; }
    double heightForHeaderInSection(ui::TableView&, int section) override { return section == 0 ? 15 : 8; }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setUpView();
    Row rowAt(const ui::IndexPath& indexPath) const;
    Row rowWithJump(const std::string& typeJump) const;
    void pickPhoto(services::ImageSource source);
    // Shows `text` in the loading overlay and hides it 0.5 s later.
    void showBriefly(const std::string& text);

    // The avatar being uploaded.
    std::shared_ptr<Intent> avatar_ = std::make_shared<Intent>(Intent::Kind::Again);
    // The record's loads: only the newest one lands.
    base::NewestAsk record_;
};
