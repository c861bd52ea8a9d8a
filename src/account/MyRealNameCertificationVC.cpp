/*
 * Builds the certification form and sends it. A white panel holds two titled rows split by a
 * hairline, with a submit button below it. The button's colour and touchability follow both fields
 * through EditingChanged actions. The controller is the delegate of both fields, so it caps how
 * long each one gets. Button and field actions reach the controller through a weak pointer, so
 * events that arrive after the screen is gone do nothing. Submitting closes the keyboard and sends
 * the name and number through the check_ Intent. An acceptance opens the photo step 2.0 s later,
 * passing on realNamePopRootVC.
 */
#include "MyRealNameCertificationVC.h"

#include "CommonTools.h"
#include "Intent.h"
#include "MyRealNameUpCardImageVC.h"
#include "Theme.h"
#include "TitledFieldRow.h"
#include "UserManager.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

void MyRealNameCertificationVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyRealNameCertificationVC::setUpView() {
    setTitle("实名认证");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;

    // Starting at x −1 and two points wider than the screen keeps the left and right edges of the
    // 1-point border, set at the end, off screen, so only the top and bottom lines show.
    auto top = std::make_shared<ui::View>(gfx::Rect{-1, 15, w + 2, kFieldRowHeight * 2});
    top->setBackgroundColor(gfx::Color::white());
    view()->addSubview(top);
    vTop = top;
    auto name =
        TitledFieldRow::add(*top, 0, kFieldRowHeight, kFieldTitleWidth, "真实姓名", "请输入您的真实姓名");
    tfRealName = name;
    // The hairline sits at y 44, the bottom of the name row. It starts 15 in and runs to the
    // panel's right edge.
    auto sep = std::make_shared<ui::View>(
        gfx::Rect{kSeparatorInset, kFieldRowHeight, top->width() - kSeparatorInset, 0.5});
    sep->setBackgroundColor(theme::kLine);
    top->addSubview(sep);
    // The number row starts at y 44, so the two 44-point rows fill the 88-point panel exactly.
    auto card = TitledFieldRow::add(*top, kFieldRowHeight, kFieldRowHeight, kFieldTitleWidth, "身份证号",
                                    "请输入您的身份证号");
    card->keyboardType = ui::KeyboardType::ASCIICapable;
    tfCardID = card;

    // The button sits 30 below the panel, at y 15 + 88 + 30 = 133, with 15 points left and right.
    auto commit =
        ui::Button::create({kSeparatorInset, top->frame().maxY() + 30, w - kSeparatorInset * 2, 44});
    commit->setTitle("提交", ui::StateNormal);
    commit->titleLabel()->font = gfx::Font::systemFont(17);
    view()->addSubview(commit);
    btnCommit = commit;

    // The controller becomes the delegate of both fields, which is how
    // textFieldShouldChangeCharacters below is reached. Actions keep only the weak pointer.
    auto self = std::static_pointer_cast<MyRealNameCertificationVC>(sharedController());
    std::weak_ptr<MyRealNameCertificationVC> weak = self;
    name->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    card->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(self);
    commit->addAction(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->btnClickCommit();
        },
        ui::TouchUpInside);

    CommonTools::setBtnAppearanceWithBtn(commit);
    auto changed = [weak](ui::Control&) {
        if (auto screen = weak.lock()) screen->checkTfValuesWithChangeBtnStatus();
    };
    name->addAction(changed, ui::EditingChanged);
    card->addAction(changed, ui::EditingChanged);
    // Runs once after the shared appearance is applied, so the button starts disabled and
    // untouchable while both fields are empty.
    checkTfValuesWithChangeBtnStatus();
    top->layer.borderWidth = 1.0;
    top->layer.borderColor = theme::kLine;
}

void MyRealNameCertificationVC::checkTfValuesWithChangeBtnStatus() {
    auto name = tfRealName.lock();
    auto card = tfCardID.lock();
    auto commit = btnCommit.lock();
    if (!name || !card || !commit) return;
    // Any character counts, including a single space; the content is left to the server.
    const bool active = !name->text().empty() && !card->text().empty();
    commit->userInteractionEnabled = active;
    commit->setBackgroundColor(active ? enabledColor() : disabledColor());
    commit->setTitleColor(gfx::Color::white(), ui::StateNormal);
}

// The field is recognised by address: the number field gets kCardIdLimit (18) and the name field
// kNameLimit (20). Any other field has every edit refused.
bool MyRealNameCertificationVC::textFieldShouldChangeCharacters(ui::TextField& field,
                                                                base::utf16::Range range,
                                                                const std::string& replacement) {
    if (&field == tfCardID.lock().get())
        return CommonTools::textField(field, kCardIdLimit, range, replacement);
    if (&field == tfRealName.lock().get())
        return CommonTools::textField(field, kNameLimit, range, replacement);
    return false;
}

void MyRealNameCertificationVC::btnClickCommit() {
    // The keyboard is dismissed before the request starts.
    view()->endEditing(true);
    requestRealNameCheckData();
}

void MyRealNameCertificationVC::requestRealNameCheckData() {
    auto name = tfRealName.lock();
    auto card = tfCardID.lock();
    if (!name || !card) return;
    // The Intent is made on the first submit and kept, so later submits, such as after returning
    // from the photo step, go through the same one.
    if (!check_) check_ = Intent::named("real-name certification", Intent::Kind::Again);
    // Back from the photo step the user may submit again (the server says it is done). An outcome
    // not known ends the road on the screen that opened this one, whose figures are the service's
    // again; a new certification starts there.
    check_->go(*this, roads::kRealName, RealName{.name = name->text(), .cardNumber = card->text()},
               {.end = {.after = 2.0,
                        .run =
                            [weak = weakSelf<MyRealNameCertificationVC>()] {
                                if (auto screen = weak.lock()) screen->backMyInformationVC();
                            }},
                .endWhenUnknown = Intent::backBelow(*this, 1, 1.0)});
}

// Pushes the photo step rather than going back. The photo step copies realNamePopRootVC, so it
// finishes at the root or at index 1 as this screen would.
void MyRealNameCertificationVC::backMyInformationVC() {
    auto photos = std::make_shared<MyRealNameUpCardImageVC>();
    photos->realNamePopRootVC = realNamePopRootVC;
    qxPushViewController(photos, true);
}

bool MyRealNameCertificationVC::checkGetCodeCondition() {
    auto card = tfCardID.lock();
    if (card && CommonTools::checkIdentityCardNo(card->text())) return true;
    showMessage("请输入合法的身份证号");
    return false;
}
