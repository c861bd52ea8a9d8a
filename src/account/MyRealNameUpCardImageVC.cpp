/*
 * Runs the identity-photo step. Two photo buttons sit side by side, above a tip and a submit
 * button, with a "跳过" bar button. Submit and skip both go through btnClickCommit with an Action. A
 * photo tap records the side in selectIndex and opens the camera. The picked image is written to
 * photoPath(side), and only then are its path, image and button picture set. Submit needs both
 * paths and hands them to upload_. After the end, or on skip, popMyInformationVC removes the files
 * and pops. The files are also removed on back and in the destructor. deletePhotos clears the
 * paths, so calling it again does nothing.
 */
#include "MyRealNameUpCardImageVC.h"

#include <system_error>

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "services/ImagePicker.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// Photos still on disk when the controller goes away are removed here.
MyRealNameUpCardImageVC::~MyRealNameUpCardImageVC() {
    deletePhotos();
}

// Any side other than 1 maps to the back's file; for example, side 2 gives identity-back.jpg.
std::filesystem::path MyRealNameUpCardImageVC::photoPath(int64_t side) {
    // Files of their own: the avatar keeps 1.jpg.
    return base::Paths::documentsDir() / (side == 1 ? "identity-front.jpg" : "identity-back.jpg");
}

void MyRealNameUpCardImageVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyRealNameUpCardImageVC::setUpView() {
    setTitle("实名认证");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    std::weak_ptr<MyRealNameUpCardImageVC> weak = weakSelf<MyRealNameUpCardImageVC>();
    // Builds one weak-capturing tap handler per Action. The skip item and the submit button differ
    // only in the Action they pass.
    auto commitAction = [weak](Action action) {
        return [weak, action](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickCommit(action);
        };
    };

    btnSkip = createRightUIBarButtonItemWithImage("", {0, 0, 30, 30}, "跳过");
    btnSkip->addAction(commitAction(Action::Skip), ui::TouchUpInside);

    // The two photos share the width left after 15-point margins and a 10-point gap, in a 286:233
    // shape. On a 375-wide screen each is (375 − 40) / 2 = 167.5 wide and 167.5 × 233 / 286 ≈
    // 136.5 high.
    const double photoWidth = (w - 2 * 15 - 10) / 2;
    const double photoHeight = photoWidth * 233 / 286;
    // Captures by reference only for use within setUpView; each button's handler keeps copies of
    // weak and side.
    auto photoButton = [&](double x, const std::string& image, int64_t side, const char* name) {
        auto button = UIKitFactory::createButtonWithFrame({x, 15, photoWidth, photoHeight}, "", image, "",
                                                          gfx::Font::systemFont(15), gfx::Color::white(),
                                                          gfx::Color::clear(), view());
        button->imageView()->contentMode = ui::ContentMode::ScaleAspectFill;
        button->imageView()->setClipsToBounds(true);
        // A picture without text: a scenario taps it by name.
        button->accessibilityIdentifier = name;
        button->addAction(
            [weak, side](ui::Control&) {
                if (auto self = weak.lock()) self->btnClickUpLoadImage(side);
            },
            ui::TouchUpInside);
        return button;
    };
    btnLeft = photoButton(15, "myAddAddress1", 1, "MyRealNameUpCardImageVC.btnLeft");
    // The back photo starts after the front and the gap: 15 + 167.5 + 10 = 192.5 on a 375-wide
    // screen.
    btnRight = photoButton(15 + photoWidth + 10, "myAddAddress2", 2, "MyRealNameUpCardImageVC.btnRight");

    lblTips = UIKitFactory::createLabelWithFrame(
        {15, btnLeft->frame().maxY() + 15, w - 30, 40}, "扫描身份证，完善身份信息\n请拿出您的证件准备拍摄",
        gfx::Font::systemFont(11), theme::kTextHint, gfx::TextAlignment::Center, view());
    lblTips->numberOfLines = 2;

    btnCommit = UIKitFactory::createButtonWithFrame({15, lblTips->frame().maxY() + 15, w - 30, 35}, "提交",
                                                    "", "", gfx::Font::systemFont(14), gfx::Color::white(),
                                                    theme::kBrandBlue, view());
    btnCommit->layer.cornerRadius = 5;
    btnCommit->setClipsToBounds(true);
    btnCommit->addAction(commitAction(Action::Commit), ui::TouchUpInside);
}

void MyRealNameUpCardImageVC::btnClickUpLoadImage(int64_t side) {
    // The side is stored before the camera opens; openCamera reads it from here.
    selectIndex = side;
    openCamera();
}

bool MyRealNameUpCardImageVC::isCameraAvailable() const {
    return services::ImagePicker::shared()->isSourceTypeAvailable(services::ImageSource::Camera);
}

void MyRealNameUpCardImageVC::openCamera() {
    // Without a camera the tap does nothing and no message is shown.
    if (!isCameraAvailable()) return;
    // The side is the one tapped now, whatever is tapped while the camera is open.
    const int64_t side = selectIndex;
    std::weak_ptr<MyRealNameUpCardImageVC> weak = weakSelf<MyRealNameUpCardImageVC>();
    services::ImagePicker::shared()->pick(
        services::ImageSource::Camera, true,
        [weak, side](std::shared_ptr<gfx::Image> image) {
            if (auto self = weak.lock()) self->imagePickerController(side, image);
        },
        [] {});
}

void MyRealNameUpCardImageVC::OPenPhotoLibrary() {
    const int64_t side = selectIndex;
    std::weak_ptr<MyRealNameUpCardImageVC> weak = weakSelf<MyRealNameUpCardImageVC>();
    services::ImagePicker::shared()->pick(
        services::ImageSource::PhotoLibrary, true,
        [weak, side](std::shared_ptr<gfx::Image> image) {
            if (auto self = weak.lock()) self->imagePickerController(side, image);
        },
        [] {});
}

void MyRealNameUpCardImageVC::imagePickerController(int64_t side, const std::shared_ptr<gfx::Image>& image) {
    // An empty result is ignored.
    if (!image) return;
    const std::filesystem::path path = photoPath(side);
    base::Paths::ensureDir(path.parent_path());
    // The image is stored as JPEG at quality 0.5, written atomically with owner-only mode 0600. On
    // failure a toast is shown and any earlier path for that side is kept.
    if (!base::Paths::writeFileAtomically(path, image->jpegData(0.5), 0600)) {
        showMessage("照片保存失败");
        return;
    }
    // The path counts only once the file is written.
    if (side == 1) {
        strFilePathLeft = path.string();
        imvLeft = image;
        btnLeft->setImage(image, ui::StateNormal);
    } else {
        strFilePathRight = path.string();
        imvRight = image;
        btnRight->setImage(image, ui::StateNormal);
    }
}

// Commit with either side missing only shows "请拍证件正反面". Skip logs and leaves without any upload.
void MyRealNameUpCardImageVC::btnClickCommit(Action action) {
    if (action == Action::Commit) {
        if (!strFilePathLeft.empty() && !strFilePathRight.empty())
            requestUpIndentificationPhotoData();
        else
            showMessage("请拍证件正反面");
        return;
    }
    base::Log::line("跳过");
    popMyInformationVC();
}

void MyRealNameUpCardImageVC::requestUpIndentificationPhotoData() {
    // The pair goes whole (roads::kIdentityPhotos): the step is held from the front's upload to the
    // back's answer.
    auto weak = weakSelf<MyRealNameUpCardImageVC>();
    // On acceptance the files are removed at once. The end still runs popMyInformationVC 2.0 s
    // after the outcome, and its second deletePhotos finds empty paths and removes nothing.
    upload_->go(*this, roads::kIdentityPhotos, {.front = strFilePathLeft, .back = strFilePathRight},
                {.end = {.after = 2.0,
                         .run =
                             [weak] {
                                 if (auto screen = weak.lock()) screen->popMyInformationVC();
                             }},
                 .accepted = [weak](base::Value&, IntentReading&) {
                     if (auto self = weak.lock()) self->deletePhotos();
                 }});
}

void MyRealNameUpCardImageVC::popMyInformationVC() {
    // hideLoading runs before the pop, since skip can also arrive here. realNamePopRootVC chooses
    // the root or index 1.
    hideLoading();
    deletePhotos();
    if (realNamePopRootVC)
        popToRoot();
    else
        popToViewControllerAtIndex(1);
}

void MyRealNameUpCardImageVC::popVC() {
    // The back button also removes the photos before the normal pop.
    deletePhotos();
    SecondLevelViewController::popVC();
}

void MyRealNameUpCardImageVC::deletePhotos() {
    // The error_code overload means a file that is already gone does not throw.
    std::error_code ec;
    for (const std::string* path : {&strFilePathLeft, &strFilePathRight})
        if (!path->empty()) std::filesystem::remove(*path, ec);
    // Clearing the paths means a later Commit asks for new photos instead of uploading files that
    // were removed.
    strFilePathLeft.clear();
    strFilePathRight.clear();
}
