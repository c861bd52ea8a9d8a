/*
 * Builds and runs the scroll-view feedback form. setUpView lays out a white top panel holding the
 * text view and three bordered picture buttons, then the contact row and the submit button. Every
 * button's closure holds the controller weakly, so it does nothing once the controller is gone. A
 * picture button stores its slot in selectNum before openCamera, and
 * imagePickerControllerDidFinishPicking later reads selectNum to choose which button shows the
 * picture. The two text-view callbacks together keep the text within kMaxLength UTF-16 units, and
 * btnClick only checks the fields before showing a message.
 */
#include "FeedBackVCViewController.h"

#include "PlaceholderTextView.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Paths.h"
#include "base/Utf16.h"
#include "services/ImagePicker.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

// Gives the text view, the picture buttons and the contact row the same one-point border in the
// theme's line colour.
void border(ui::View& view) {
    view.layer.borderWidth = 1;
    view.layer.borderColor = theme::kLine;
}

// The first `limit` UTF-16 units of `text`, one fewer when the cut would split a surrogate pair.
std::string firstUnits(const std::string& text, size_t limit) {
    // Lengths are in UTF-16 units, as in the text-view checks, so a character outside the Basic
    // Multilingual Plane counts as two.
    std::u16string u = base::utf16::toUtf16(text);
    if (u.size() <= limit) return text;
    size_t cut = limit;
    // Units 0xD800 to 0xDBFF begin a surrogate pair. With limit 60 and a pair starting at unit 59,
    // the cut falls at 59 and the text keeps 59 units.
    if (cut > 0 && u[cut - 1] >= 0xD800 && u[cut - 1] < 0xDC00) --cut;
    return base::utf16::toUtf8(u.substr(0, cut));
}

} // namespace

void FeedBackVCViewController::loadView() {
    // The form is one scroll view as large as the screen.
    setView(std::make_shared<ui::ScrollView>(ui::Screen::main().bounds()));
}

void FeedBackVCViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setUpView();
}

void FeedBackVCViewController::setUpView() {
    setTitle("意见反馈");
    baseSetup(BackButtonPop);
    // Each time the form is built, the slot to fill starts at 1 again.
    selectNum = 1;
    view()->setBackgroundColor(theme::kBackground);
    const double w = ui::Screen::main().width;
    // Three squares with 15-point gaps at the edges and between them. On a 375-point screen the
    // side is 105, and the squares sit at x 15, 135 and 255.
    const double side = (w - 60) / 3;
    auto self = std::dynamic_pointer_cast<FeedBackVCViewController>(sharedController());
    std::weak_ptr<FeedBackVCViewController> weak = self;

    // The panel holds the 100-point text view, a 10-point gap, the squares and 10 points below
    // them, so its height is side + 120.
    vTop = UIKitFactory::createViewWithFrame({0, 15, w, side + 120}, gfx::Color::white(), view());

    tfContent = std::make_shared<PlaceholderTextView>(gfx::Rect{0, 0, w, 100});
    tfContent->textContainerInset = {10, 15, 0, 0};
    tfContent->setPlaceholder("请输入反馈,我们将不断为您改进(60个字内)");
    tfContent->placeholderColor = theme::kTextMid;
    border(*tfContent);
    tfContent->layer.cornerRadius = 5;
    tfContent->setClipsToBounds(true);
    tfContent->textColor = theme::kTextMid;
    tfContent->font = gfx::Font::systemFont(14);
    // The controller is the text view's delegate, so the length limit below applies to it.
    tfContent->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self));
    vTop->addSubview(tfContent);

    // Each slot ties a button member to its image, its x and its handler, so one loop builds all
    // three buttons.
    struct Slot {
        std::shared_ptr<ui::Button>* button;
        const char* image;
        double x;
        void (FeedBackVCViewController::*click)();
    };
    const Slot slots[] = {
        {&btnLeft, "camera", 15, &FeedBackVCViewController::btnLeftClick},
        {&btnCenter, "add", side + 30, &FeedBackVCViewController::btnCenterClick},
        {&btnRight, "add", 2 * side + 45, &FeedBackVCViewController::btnRightClick},
    };
    for (const auto& slot : slots) {
        auto button = UIKitFactory::createButtonWithFrame({slot.x, 110, side, side}, "", slot.image, "",
                                                          gfx::Font::systemFont(15), gfx::Color::clear(),
                                                          gfx::Color::clear(), vTop);
        border(*button);
        // The handler is copied out because the slot array is local to setUpView and is gone by
        // the time a button is tapped.
        auto click = slot.click;
        button->addAction(
            [weak, click](ui::Control&) {
                if (auto s = weak.lock()) ((*s).*click)();
            },
            ui::TouchUpInside);
        *slot.button = button;
    }

    auto contactRow =
        UIKitFactory::createViewWithFrame({0, vTop->frame().maxY() + 10, w, 42}, gfx::Color::white(), view());
    border(*contactRow);
    tfMobile = std::make_shared<ui::TextField>(gfx::Rect{15, 0, w, 42});
    tfMobile->placeholder = "请输入邮箱或手机号";
    tfMobile->backgroundColor = gfx::Color::white();
    tfMobile->textColor = theme::kTextMid;
    tfMobile->font = gfx::Font::systemFont(14);
    contactRow->addSubview(tfMobile);

    // The submit button sits 25 points below the contact row and is inset 15 points at each side.
    btnSubmit = UIKitFactory::createButtonWithFrame({15, contactRow->frame().maxY() + 25, w - 30, 35}, "保存",
                                                    "", "", gfx::Font::systemFont(14), gfx::Color::white(),
                                                    theme::kCommitBlue, view());
    btnSubmit->layer.cornerRadius = 5;
    btnSubmit->setClipsToBounds(true);
    btnSubmit->addAction(
        [weak](ui::Control&) {
            if (auto s = weak.lock()) s->btnClick();
        },
        ui::TouchUpInside);
}

void FeedBackVCViewController::btnLeftClick() {
    selectNum = 1;
    openCamera();
}

void FeedBackVCViewController::btnCenterClick() {
    selectNum = 2;
    openCamera();
}

void FeedBackVCViewController::btnRightClick() {
    selectNum = 3;
    openCamera();
}

bool FeedBackVCViewController::isCameraAvailable() const {
    return services::ImagePicker::shared()->isSourceTypeAvailable(services::ImageSource::Camera);
}

void FeedBackVCViewController::openCamera() {
    // Without a camera the tap does nothing, yet the slot number stays as the button set it.
    if (!isCameraAvailable()) return;
    std::weak_ptr<FeedBackVCViewController> weak = weakSelf<FeedBackVCViewController>();
    services::ImagePicker::shared()->pick(
        services::ImageSource::Camera, true,
        [weak](std::shared_ptr<gfx::Image> image) {
            if (auto self = weak.lock()) self->imagePickerControllerDidFinishPicking(image);
        },
        [] {});
}

void FeedBackVCViewController::imagePickerControllerDidFinishPicking(
    const std::shared_ptr<gfx::Image>& image) {
    if (!image) return;
    // A failed write is not reported: the slot shows the picture all the same.
    base::Paths::writeFileAtomically(base::Paths::documentsDir() / kPictureFile, image->jpegData(0.5), 0600);
    // Any slot number other than 1 or 2 selects the right button.
    auto& slot = selectNum == 1 ? btnLeft : selectNum == 2 ? btnCenter : btnRight;
    slot->setImage(image, ui::StateNormal);
}

bool FeedBackVCViewController::textViewShouldChangeText(ui::TextView& textView, base::utf16::Range,
                                                        const std::string& text) {
    // A replacement text of just a newline is the return key: it closes the keyboard and is not
    // inserted.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    // Example: 58 units with a 3-unit insertion come to 61, so the insertion is refused whole
    // rather than cut.
    return base::utf16::length(textView.text()) + base::utf16::length(text) <= size_t(kMaxLength);
}

void FeedBackVCViewController::textViewDidChange(ui::TextView& textView) {
    // Text that grew past the limit anyway is cut with firstUnits, so a surrogate pair is never
    // split at the end.
    if (base::utf16::length(textView.text()) > size_t(kMaxLength))
        textView.setText(firstUnits(textView.text(), size_t(kMaxLength)));
}

void FeedBackVCViewController::btnClick() {
    // Only emptiness is checked, so a text of blanks counts as given.
    const bool hasText = !tfContent->text().empty();
    const bool hasContact = !tfMobile->text().empty();
    if (hasText && hasContact) {
        showMessage("反馈成功");
        // One way back however often the form is sent before it goes: two would pop two screens.
        afterDelayOnce("popVC", 1.0, [weak = weakSelf<FeedBackVCViewController>()] {
            if (auto self = weak.lock()) self->popVC();
        });
    } else if (!hasContact) {
        showMessage("请输入邮箱或手机号");
    } else {
        showMessage("请输入反馈内容");
    }
}
