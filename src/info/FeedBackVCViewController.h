#pragma once
// The scroll-view feedback form ("意见反馈"): a feedback text of at most 60 characters with a
// hint, three picture slots filled from the camera where there is one, the contact, and "保存",
// which checks the contact and the text and reports success with a toast before the screen
// closes. Nothing is sent. The last picture taken is kept as Documents/feedback.jpg.
#include <cstdint>
#include <memory>

#include "BaseViewController.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

class PlaceholderTextView;

class FeedBackVCViewController : public BaseViewController, public ui::TextViewDelegate {
public:
    static constexpr int64_t kMaxLength = 60;
    static constexpr const char* kPictureFile = "feedback.jpg";

    std::shared_ptr<ui::View> vTop;
    std::shared_ptr<PlaceholderTextView> tfContent;
    std::shared_ptr<ui::Button> btnLeft;
    std::shared_ptr<ui::Button> btnCenter;
    std::shared_ptr<ui::Button> btnRight;
    std::shared_ptr<ui::TextField> tfMobile;
    std::shared_ptr<ui::Button> btnSubmit;
    // The picture slot being filled: 1 left, 2 centre, 3 right.
    int64_t selectNum{1};

    void btnLeftClick();
    void btnCenterClick();
    void btnRightClick();
    // Takes a picture with the camera for the slot `selectNum`; without a camera nothing opens.
    void openCamera();
    bool isCameraAvailable() const;
    // The picture taken: kept in the Documents folder and shown in the slot being filled.
    void imagePickerControllerDidFinishPicking(const std::shared_ptr<gfx::Image>& image);

    // The return key closes the keyboard; other changes are allowed while the current length plus
    // the new text's length stays within 60.
    bool textViewShouldChangeText(ui::TextView& textView, base::utf16::Range range,
                                  const std::string& text) override;
    // A text grown beyond 60 is cut back to its first 60 (never inside a character).
    void textViewDidChange(ui::TextView& textView) override;
    void btnClick();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void setUpView();
};
