#pragma once
// The identity-photo step after real-name certification: the camera takes the front and the back
// of the identity card, each kept as its own JPEG file (mode 0600) in the Documents folder, and
// "提交" uploads the front, then the back. "跳过" leaves without uploading. The flow ends on the
// root (`realNamePopRootVC`) or on the screen at index 1 of the stack. The photo files are deleted
// once both are uploaded, or when the step closes. The pair is one road (roads::kIdentityPhotos):
// the step is held from the front's upload to the back's answer, and a back that fails after the
// front went is told as such.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "gfx/Image.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class MyRealNameUpCardImageVC : public SecondLevelViewController {
public:
    ~MyRealNameUpCardImageVC() override;

    // What the user asked of the step: to upload the photos, or to skip it.
    enum class Action { Commit, Skip };

    bool realNamePopRootVC{false};
    std::shared_ptr<ui::Button> btnLeft;
    std::shared_ptr<ui::Button> btnRight;
    std::shared_ptr<ui::Label> lblTips;
    std::shared_ptr<ui::Button> btnCommit;
    std::shared_ptr<ui::Button> btnSkip;
    // The side being photographed: 1 front, 2 back.
    int64_t selectIndex{0};
    std::shared_ptr<gfx::Image> imvLeft;
    std::shared_ptr<gfx::Image> imvRight;
    // Full paths of the stored photos; empty until that side was taken and written.
    std::string strFilePathLeft;
    std::string strFilePathRight;

    // The file of a side (1 front, 2 back).
    static std::filesystem::path photoPath(int64_t side);

    void setUpView();
    // Takes a photo of `side` (1 front, 2 back).
    void btnClickUpLoadImage(int64_t side);
    void openCamera();
    void OPenPhotoLibrary();
    bool isCameraAvailable() const;
    // Stores a picture taken for `side`.
    void imagePickerController(int64_t side, const std::shared_ptr<gfx::Image>& image);
    void btnClickCommit(Action action);
    void requestUpIndentificationPhotoData();
    void popMyInformationVC();
    void popVC() override;

protected:
    void viewDidLoad() override;

private:
    void deletePhotos();

    std::shared_ptr<Intent> upload_ = std::make_shared<Intent>();
};
