/*
 * Shows the number from the caller's row in a read-only field. Under it is a tip that ends in the
 * customer-service number kept in the user defaults under "tel". When that key is missing, the
 * number is fetched, stored and the tip redrawn, but the tip is shown at once either way.
 */
#include "MyModifyPhoneVC.h"

#include "AccountRequest.h"
#include "CommonTools.h"
#include "ProfileFormViews.h"
#include "QXTools/Category/Calculate.h"
#include "Theme.h"
#include "base/UserDefaults.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {
constexpr const char* kDefaultsTel = "tel";
} // namespace

void MyModifyPhoneVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyModifyPhoneVC::setUpView() {
    setTitle("手机号");
    baseSetup(BackButtonPop);
    auto root = view();
    vBgWhite = ProfileFormViews::whiteRow(root);
    lblTitle = ProfileFormViews::rowTitle(vBgWhite, "手机号");
    tfInput = ProfileFormViews::rowField(vBgWhite, theme::kTextHint);
    tfInput->keyboardType = ui::KeyboardType::NumberPad;
    tfInput->setText(base::text(*dicData, "content"));
    tfInput->delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    tfInput->userInteractionEnabled = false;

    // A stored number, even an empty one, is not asked for again.
    if (!base::UserDefaults::standard().has(kDefaultsTel)) requestServerPhoneNumData();
    showTips();
}

void MyModifyPhoneVC::showTips() {
    const double w = ui::Screen::main().width;
    const std::string text = "手机号设置后不可更改，如果更改请联系客服电话" +
                             base::UserDefaults::standard().stringForKey(kDefaultsTel);
    const gfx::Font font = gfx::Font::systemFont(11);
    // The height is measured for the label's width (w - 30, so 345 on a 375-point screen) within a
    // box 50 high.
    const double height = Calculate::sizeWithFontCustom(text, font, {w - 30, 50}).height;
    const gfx::Rect frame{15, vBgWhite->frame().maxY() + 10, w - 30, height};
    // The label is made only once; later calls, such as the one after the fetch, just replace its
    // text and frame.
    if (!lblTips) lblTips = ProfileFormViews::tip(view(), frame, text);
    lblTips->setText(text);
    lblTips->setFrame(frame);
    lblTips->numberOfLines = 0;
}

void MyModifyPhoneVC::requestServerPhoneNumData() {
    // Both callbacks hold the screen strongly, which keeps it alive until the answer arrives.
    auto self = std::static_pointer_cast<MyModifyPhoneVC>(sharedController());
    AccountRequest(servicePhone_.ask())
        .getServerPhoneWithDict(
            base::Value::object(),
            [self](const base::Value& result) {
                base::UserDefaults::standard().setObject(kDefaultsTel, base::text(result, "tel"));
                self->showTips();
            },
            [self](int64_t code, const std::string& message) { self->showFailure(code, message); });
}

void MyModifyPhoneVC::btnClickCommit() {
    view()->endEditing(true);
}

bool MyModifyPhoneVC::textFieldShouldChangeCharacters(ui::TextField& field, base::utf16::Range range,
                                                      const std::string& replacement) {
    // Each edit passes through CommonTools::textField with the limit of 11.
    return CommonTools::textField(field, kPhoneLimit, range, replacement);
}

// Writes the text into the row shared with the caller.
void MyModifyPhoneVC::textFieldDidEndEditing(ui::TextField& field) {
    (*dicData)["content"] = field.text();
}
