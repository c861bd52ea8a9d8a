/*
 * Builds the app's standard controls and views. Each maker creates a view with fixed geometry and
 * style, adds it to `superView` when one is given, and returns it so the caller can keep or adjust
 * it. The text-field makers build on each other: the left-title and left-image variants make a
 * 44-high field at x 15 through `CreateTextFieldWithFrame`, then install their left view through
 * `PaddingLeft::configLeftPaddingView`. The `PaddingLeft` and `ConfigAppearence` helpers restyle
 * fields and buttons that already exist, and the shown functions keep no state between calls.
 */
#include "BrevantoUITool.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Amount.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

std::shared_ptr<ui::Button>
BrevantoUITool::createBtnCommitStyleWithOriginY(double originY, const std::string& title,
                                                gfx::Color btnBgColor, std::function<void()> clickEvent,
                                                const std::shared_ptr<ui::View>& superView) {
    // The width leaves a 15-point margin on each side; on a 375-wide screen the button is 345
    // wide.
    auto button = ui::Button::create(gfx::Rect{15, originY, ui::Screen::main().width - 30, 35});
    button->setTitle(title, ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(15);
    button->setTitleColor(gfx::Color::white(), ui::StateNormal);
    button->setBackgroundColor(btnBgColor);
    if (superView) superView->addSubview(button);
    // The callback is moved into the action, so the button owns it. An empty function adds no
    // action at all, and the button then does nothing on touch.
    if (clickEvent)
        button->addAction([fn = std::move(clickEvent)](ui::Control&) { fn(); }, ui::TouchUpInside);
    button->layer.borderColor = gfx::Color::grey(229);
    button->layer.borderWidth = 0.5;
    button->layer.cornerRadius = 5;
    // Clipping makes the rounded corners cut the background colour as well, not just the border.
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<ui::View>
BrevantoUITool::createSeparatorLineWithPosition(gfx::Point position, double withWidth,
                                                const std::shared_ptr<ui::View>& superView) {
    // The line is a 0.5-high view whose background colour draws it. A null `superView` just leaves
    // it unattached.
    return UIKitFactory::createViewWithFrame(gfx::Rect{position.x, position.y, withWidth, 0.5}, theme::kLine,
                                             superView);
}

std::shared_ptr<ui::Label>
BrevantoUITool::createRowTitleWithFrame(const gfx::Rect& frame, const std::string& title,
                                        const std::shared_ptr<ui::View>& superView) {
    return UIKitFactory::createLabelWithFrame(frame, title, gfx::Font::systemFont(14), theme::kTextDark,
                                              gfx::TextAlignment::Left, superView);
}

void BrevantoUITool::styleHead(ui::Label& label, size_t tail, const gfx::Font& font,
                               const gfx::Color* color) {
    // The length is counted in UTF-16 units, the same unit as `tail`. For "12.35万" it is 6, so
    // with `tail` 1 the font and colour cover range 0..5, which is "12.35".
    const size_t length = base::utf16::length(label.text);
    // This check also keeps `length - tail` from wrapping around as a `size_t`: with a text of 3
    // units and `tail` 3, nothing is styled.
    if (length <= tail) return;
    label.addFont(font, 0, length - tail);
    if (color) label.addColor(*color, 0, length - tail);
}

std::string BrevantoUITool::stringToWanString(const std::string& amount) {
    // Exact in whole fen: 123456 is 12.35万 (half up), 10000 is 1.00万; text that is not an amount,
    // or an amount below 10000, stays as it is. The text is read as every money text of the service.
    auto value = base::Amount::fromServiceText(amount);
    // An empty result means the text did not read as an amount. Only values of at least 10000 yuan
    // are converted.
    if (!value || *value < base::Amount::fromYuan(10000)) return amount;
    return value->dividedBy(10000).toString() + "万";
}

std::shared_ptr<ui::TextField>
BrevantoUITool::CreateTextFieldWithFrame(const gfx::Rect& frame, const std::string& placeHolder,
                                         bool isSecurity, double /*originY*/, ui::KeyboardType keyBoardType,
                                         const std::shared_ptr<ui::View>& superView) {
    // The field takes `frame` exactly as given; `originY` plays no part in this overload.
    auto field = std::make_shared<ui::TextField>(frame);
    field->font = gfx::Font::systemFont(14);
    field->keyboardType = keyBoardType;
    field->placeholder = placeHolder;
    field->borderStyle = ui::BorderStyle::None;
    field->secureTextEntry = isSecurity;
    if (superView) superView->addSubview(field);
    return field;
}

std::shared_ptr<ui::TextField>
BrevantoUITool::CreateTextFieldWithFrame(const gfx::Rect& frame, const std::string& placeHolder,
                                         bool isSecurity, double originY, ui::KeyboardType keyBoardType,
                                         gfx::TextAlignment textAlignment,
                                         const std::shared_ptr<ui::View>& superView) {
    // Alignment is set after the base maker runs, so font, keyboard, placeholder, border and
    // secure entry stay the same as in the plain overload.
    auto field = CreateTextFieldWithFrame(frame, placeHolder, isSecurity, originY, keyBoardType, superView);
    field->textAlignment = textAlignment;
    return field;
}

std::shared_ptr<ui::TextField>
BrevantoUITool::CreateTextFieldWithLeftTitle(const std::string& leftTitle, const std::string& placeHolder,
                                             bool isSecurity, double originY, double tfWidth,
                                             ui::KeyboardType keyBoardType, double leftViewWidth,
                                             const std::shared_ptr<ui::View>& superView) {
    // The field is 44 high to match the 44-high left views built below.
    auto field = CreateTextFieldWithFrame(gfx::Rect{15, originY, tfWidth, 44}, placeHolder, isSecurity,
                                          originY, keyBoardType, superView);
    // This replaces the field's left view and sets it to show always.
    PaddingLeft::configLeftPaddingView(*field, leftViewWithLeftTitle(leftTitle, leftViewWidth));
    return field;
}

std::shared_ptr<ui::TextField> BrevantoUITool::CreateTextFieldWithLeftImage(
    const std::string& leftImage, double leftImgWidth, double leftImgHeight, const std::string& placeHolder,
    bool isSecurity, double originY, double tfWidth, ui::KeyboardType keyBoardType,
    const std::shared_ptr<ui::View>& superView) {
    auto field = CreateTextFieldWithFrame(gfx::Rect{15, originY, tfWidth, 44}, placeHolder, isSecurity,
                                          originY, keyBoardType, superView);
    PaddingLeft::configLeftPaddingView(*field, leftViewWithLeftImage(leftImage, leftImgWidth, leftImgHeight));
    return field;
}

std::shared_ptr<ui::View> BrevantoUITool::leftViewWithLeftTitle(const std::string& leftTitle, double width) {
    // A zero or negative width falls back to 65 points, the same width the image variant uses.
    if (width <= 0) width = 65;
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, width, 44});
    auto label =
        UIKitFactory::createLabelWithFrame(gfx::Rect{0, 0, width, 44}, leftTitle, gfx::Font::systemFont(14),
                                           theme::kTextDark, gfx::TextAlignment::Left, view);
    // The label is exactly the view's size, so centring it leaves it at the view's origin; the
    // text sits left-aligned inside.
    label->setCenter(view->bounds().center());
    return view;
}

std::shared_ptr<ui::View> BrevantoUITool::leftViewWithLeftImage(const std::string& leftImage,
                                                                double leftImgWidth, double leftImgHeight) {
    // The box is a fixed 65×44 whatever the image size. A 20×20 image centred in it lands at
    // origin (22.5, 12).
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 65, 44});
    auto imageView =
        UIKitFactory::createImageViewWithFrame(gfx::Rect{0, 0, leftImgWidth, leftImgHeight}, leftImage, view);
    imageView->setCenter(view->bounds().center());
    return view;
}

std::shared_ptr<ui::View>
BrevantoUITool::createShadowViewWithFrame(const gfx::Rect& frame, gfx::Color backgroundColor,
                                          const std::shared_ptr<ui::View>& superView) {
    auto view = UIKitFactory::createViewWithFrame(frame, backgroundColor, superView);
    view->layer.shadowColor = gfx::Color::grey(229);
    view->layer.shadowOffset = {0, -5};
    view->layer.shadowOpacity = 0.6;
    // `roundView` sets a radius of 2 and clips to bounds on the same layer that carries the shadow
    // settings above.
    roundView(view, RectCornerAllCorners, 2);
    return view;
}

void BrevantoUITool::roundView(const std::shared_ptr<ui::View>& view, unsigned /*onCorner*/, double radius) {
    // The layer rounds all four corners alike; every caller asks for all corners.
    if (!view) return;
    view->layer.cornerRadius = radius;
    view->setClipsToBounds(true);
}

namespace PaddingLeft {

void configLeftPaddingView(ui::TextField& field, std::shared_ptr<ui::View> view) {
    // With no view given, a blank 7×20 view serves purely as left padding before the text.
    if (!view) view = std::make_shared<ui::View>(gfx::Rect{0, 0, 7, 20});
    field.leftView = std::move(view);
    field.leftViewMode = ui::ViewMode::Always;
    // A layout pass is requested so the new left view is placed before the next draw.
    field.setNeedsLayout();
}

void configLeftView(ui::TextField& field, std::shared_ptr<ui::View> view) {
    // This forwards unchanged; both names install `view` the same way.
    configLeftPaddingView(field, std::move(view));
}

void configLeftPaddingViewTitle(ui::TextField& field, const std::string& title) {
    // The title box is 2 points shorter than the field: a 44-high field gets a 42-high box.
    double h = field.height() - 2;
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 82, h});
    view->setBackgroundColor(gfx::Color::white());
    // The label starts 5 points in and is 77 wide, so it ends flush with the 82-wide box.
    UIKitFactory::createLabelWithFrame(gfx::Rect{5, 0, 77, h}, title, gfx::Font::systemFont(15),
                                       gfx::Color::grey(47), gfx::TextAlignment::Left, view);
    configLeftPaddingView(field, view);
}

void configRightView(ui::TextField& field, std::shared_ptr<ui::View> view, const std::string& withString) {
    // With no view given, a 25×20 box is made. The label then fills the bounds of whichever view
    // is used, and its white background covers that view.
    if (!view) view = std::make_shared<ui::View>(gfx::Rect{0, 0, 25, 20});
    auto label = UIKitFactory::createLabelWithFrame(view->bounds(), withString, gfx::Font::systemFont(17),
                                                    theme::kTextLight, gfx::TextAlignment::Left, view);
    label->setBackgroundColor(gfx::Color::white());
    // Any earlier right view is replaced, and the right view is shown always.
    field.rightView = std::move(view);
    field.rightViewMode = ui::ViewMode::Always;
    field.setNeedsLayout();
}

} // namespace PaddingLeft

namespace ConfigAppearence {
// This only changes the button's look; its frame, title text and actions are left as they were.
void configAppearence(ui::Button& button) {
    button.setClipsToBounds(true);
    button.layer.cornerRadius = 5;
    button.titleLabel()->font = gfx::Font::systemFont(14);
    button.setBackgroundColor(theme::kCommitBlue);
    button.setTitleColor(gfx::Color::white(), ui::StateNormal);
}
} // namespace ConfigAppearence

void BrevantoUITool::addSideSwipes(ui::View& view, std::function<void(bool towardsLeft)> onSwipe) {
    // One recognizer is added per direction. Each closure captures its own `direction` by value,
    // so a recognizer reports only its own direction.
    for (unsigned direction : {unsigned(ui::SwipeLeft), unsigned(ui::SwipeRight)}) {
        auto swipe =
            std::make_shared<ui::SwipeGestureRecognizer>([onSwipe, direction](ui::GestureRecognizer&) {
                // `onSwipe` is checked at each swipe, so an empty function makes swipes do
                // nothing. `SwipeLeft` reports `true` and `SwipeRight` reports `false`.
                if (onSwipe) onSwipe(direction == ui::SwipeLeft);
            });
        swipe->direction = direction;
        view.addGestureRecognizer(swipe);
    }
}
