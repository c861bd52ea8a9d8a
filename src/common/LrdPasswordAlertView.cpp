/*
 * Builds and runs the trade-password popup. create() wires the field's delegate and the three
 * controls through weak pointers, so none of their actions keeps the popup alive. The constructor
 * builds the views, and setUI lays them out from the screen width. pop() puts the popup on the key
 * window and arms it. Typing updates the dots, and the sixth digit, the close button or a touch
 * all lead to dissmiss(), which hands the text over once per showing. showing_ and handedOver_
 * together keep the late animation callbacks of one showing from acting on a later one.
 */
#include "LrdPasswordAlertView.h"

#include "AppImages.h"
#include "Theme.h"
#include "gfx/Font.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
const gfx::Color kAmountRed = gfx::Color::rgb(239, 90, 44);
} // namespace

std::shared_ptr<LrdPasswordAlertView> LrdPasswordAlertView::create(const gfx::Rect& frame) {
    auto popup = std::make_shared<LrdPasswordAlertView>(frame);
    std::weak_ptr<LrdPasswordAlertView> weak = popup;
    // Done here, not in the constructor, because it needs the popup's shared pointer;
    // textFieldShouldChangeCharacters then routes each edit to the field's acceptsChange.
    popup->inputTextFiled->delegate = std::static_pointer_cast<ui::TextFieldDelegate>(popup);
    // The action's id is kept so the destructor can take this action off the field again.
    popup->editingChangedAction_ = popup->inputTextFiled->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->textFiledEdingChanged();
        },
        ui::EditingChanged);
    popup->closeBuuton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->closeWindow();
        },
        ui::TouchUpInside);
    popup->btnForgetPwd->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->clickBtnForgetPwd();
        },
        ui::TouchUpInside);
    return popup;
}

LrdPasswordAlertView::LrdPasswordAlertView(const gfx::Rect& frame) : ui::View(frame) {
    // The dimming layer covers the popup's whole frame, measured from the popup's own origin.
    backgroundView = std::make_shared<ui::View>(gfx::Rect{0, 0, frame.width(), frame.height()});
    backgroundView->backgroundColor = gfx::Color{0, 0, 0, 0.5};

    centerView = std::make_shared<ui::View>();
    centerView->backgroundColor = gfx::Color{1, 1, 1, 0.9};
    centerView->layer.cornerRadius = 13;
    centerView->setClipsToBounds(true);

    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setText("请输入交易密码");
    titleLabel->textAlignment = gfx::TextAlignment::Center;
    titleLabel->font = gfx::Font::systemFont(16);
    titleLabel->textColor = theme::kTextDark;
    titleLabel->lineBreakMode = gfx::LineBreakMode::CharWrap;
    titleLabel->numberOfLines = 0;

    lineLabel = std::make_shared<ui::Label>();
    lineLabel->backgroundColor = gfx::Color{1, 1, 1, 0.8};

    lblDetail = std::make_shared<ui::Label>();
    // Members are set before this body runs, so the label starts with the default operation text;
    // the setters below keep the string and the label in step.
    lblDetail->setText(strDetailTitle_);
    lblDetail->textColor = theme::kTextDark;
    lblDetail->textAlignment = gfx::TextAlignment::Center;
    lblDetail->font = gfx::Font::systemFont(14);

    lblAmount = std::make_shared<ui::Label>();
    lblAmount->setText(strAmount_);
    lblAmount->textColor = kAmountRed;
    lblAmount->textAlignment = gfx::TextAlignment::Center;
    lblAmount->font = gfx::Font::boldSystemFont(20);

    // kDigits is also the limit acceptsChange enforces: at most six ASCII digits.
    inputTextFiled = std::make_shared<LrdTextField>(kDigits);
    inputTextFiled->backgroundColor = gfx::Color::white();
    inputTextFiled->layer.borderColor = theme::kBorderGrey;
    inputTextFiled->layer.borderWidth = 0.5;
    inputTextFiled->setClipsToBounds(true);
    inputTextFiled->secureTextEntry = true;
    // Together with LrdTextField drawing nothing, the typed characters stay unseen and only the
    // dots show progress.
    inputTextFiled->textColor = gfx::Color::clear();
    inputTextFiled->font = gfx::Font::systemFont(30);
    inputTextFiled->keyboardType = ui::KeyboardType::NumberPad;

    closeBuuton = ui::Button::create(ui::ButtonType::Custom);
    closeBuuton->setImage(AppImages::named("icon_close"), ui::StateNormal);

    btnForgetPwd = ui::Button::create(ui::ButtonType::Custom);
    btnForgetPwd->setTitle("忘记密码?", ui::StateNormal);
    btnForgetPwd->setTitleColor(theme::kCommitBlue, ui::StateNormal);
    btnForgetPwd->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    btnForgetPwd->titleLabel()->font = gfx::Font::systemFont(12);

    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             titleLabel, lineLabel, lblDetail, lblAmount, inputTextFiled, closeBuuton, btnForgetPwd})
        centerView->addSubview(v);
    addSubview(backgroundView);
    addSubview(centerView);
    // Layout runs once here; textFieldAddSubview reuses cells it already made, so calling setUI
    // again only re-lays them.
    setUI();
}

LrdPasswordAlertView::~LrdPasswordAlertView() {
    if (inputTextFiled) inputTextFiled->removeAction(editingChangedAction_);
}

void LrdPasswordAlertView::setStrDetailTitle(const std::string& title) {
    strDetailTitle_ = title;
    lblDetail->setText(title);
}

void LrdPasswordAlertView::setStrAmount(const std::string& amount) {
    strAmount_ = amount;
    lblAmount->setText(amount);
}

// The box sits centred across the popup, above the part of the screen the number pad takes.
void LrdPasswordAlertView::setUI() {
    // s scales every size to a 375-point-wide screen: at 375 wide, s is 1, gap is (117 − 75) / 5 =
    // 8.4, and the box is 300 × 200.
    const auto& screen = ui::Screen::main();
    const double s = screen.width / 375;
    // Five gaps plus the fixed rows (40s, 1, 25, 25, 43s, 25, together 83s + 76) come to 200s + 1,
    // one point more than the box height.
    const double gap = (117 * s - 75) / 5;
    const double boxWidth = 300 * s;
    const double boxHeight = 200 * s;
    centerView->setFrame(
        {(width() - boxWidth) / 2, (screen.height - boxHeight - 348) / 2 + 88, boxWidth, boxHeight});
    titleLabel->setFrame({0, 0, boxWidth, 40 * s});
    lineLabel->setFrame({0, titleLabel->frame().maxY(), boxWidth, 1});
    lblDetail->setFrame({0, lineLabel->frame().maxY() + gap, boxWidth, 25});
    lblAmount->setFrame({0, lblDetail->frame().maxY() + gap, boxWidth, 25});
    inputTextFiled->setFrame({15 * s, lblAmount->frame().maxY() + gap, boxWidth - 30 * s, 43 * s});
    // The close button takes its image's size, or 15 × 15 when no image is set.
    gfx::Size closeSize = closeBuuton->imageForState(ui::StateNormal)
                              ? closeBuuton->imageForState(ui::StateNormal)->size()
                              : gfx::Size{15, 15};
    closeBuuton->setFrame({15 * s, gap, closeSize.width, closeSize.height});
    // The link is 100 wide and right-aligned, its right edge 15s in from the box's right edge, one
    // gap under the field.
    btnForgetPwd->setFrame({boxWidth - 15 * s - 100, inputTextFiled->frame().maxY() + gap, 100, 25});
    textFieldAddSubview();
}

void LrdPasswordAlertView::textFieldAddSubview() {
    const double s = ui::Screen::main().width / 375;
    // Cell width: six cells across 270/375 of the screen width, which equals the field's width of
    // boxWidth − 30s. At 375 wide, w is 45 and the field is 270.
    const double w = ui::Screen::main().width * 270 / 375 / 6;
    const double h = 43 * s;
    for (int i = 0; i < kDigits; ++i) {
        if (i >= 1) {
            // separators[0] is never made; line i stands at x = w · i, on the left edge of cell i.
            auto& line = separators[size_t(i)];
            // Lines and dots are made and added to the field only once, so repeated layouts do not
            // stack duplicates.
            if (!line) {
                line = std::make_shared<ui::Label>();
                inputTextFiled->addSubview(line);
            }
            line->setFrame({w * i, 0, 0.5, h});
            line->backgroundColor = theme::kBorderGrey;
        }
        auto& dot = dots[size_t(i)];
        if (!dot) {
            dot = std::make_shared<ui::Label>();
            dot->setHidden(true);
            inputTextFiled->addSubview(dot);
        }
        // At 375 wide the dots' left edges fall at 17.5 + 46 · i, each dot 10 × 10, centred
        // vertically in the 43-high field.
        dot->setFrame({(w - 10) / 2 + (w + 1) * i, (h - 10) / 2, 10, 10});
        dot->backgroundColor = gfx::Color::black();
        dot->layer.cornerRadius = 5;
        dot->setClipsToBounds(true);
    }
}

bool LrdPasswordAlertView::textFieldShouldChangeCharacters(ui::TextField&, base::utf16::Range range,
                                                           const std::string& replacement) {
    // Each proposed edit is allowed only if the resulting text is still at most six digits and
    // nothing else.
    return inputTextFiled->acceptsChange(range, replacement);
}

void LrdPasswordAlertView::textFiledEdingChanged() {
    // Counted in UTF-16 units; the field accepts only ASCII digits, so this is the digit count.
    const size_t n = base::utf16::length(inputTextFiled->text());
    // The sixth digit closes the popup before the loop below runs, so all six dots show until the
    // fade ends and clearEntry hides them.
    if (n == size_t(kDigits)) dissmiss();
    for (size_t i = 0; i < dots.size(); ++i)
        if (dots[i]) dots[i]->setHidden(!(n > i));
}

void LrdPasswordAlertView::clearEntry() {
    inputTextFiled->setText("");
    for (const auto& dot : dots)
        if (dot) dot->setHidden(true);
}

void LrdPasswordAlertView::pop() {
    auto window = ui::Application::shared().keyWindow();
    // With no key window the popup is not shown and handedOver_ keeps its value, so while it is
    // still true a later dissmiss does nothing.
    if (!window) return;
    clearEntry();
    // Arms this showing for exactly one hand-over, which dissmiss then disarms.
    handedOver_ = false;
    // This showing's stamp, compared in both animation callbacks.
    const uint64_t showing = ++showing_;
    window->addOverlay(sharedAs<ui::View>());
    centerView->setTransform(ui::Transform::scale(1.3, 1.3));
    centerView->setAlpha(0);
    std::weak_ptr<LrdPasswordAlertView> weak = sharedAs<LrdPasswordAlertView>();
    ui::View::animate(
        0.2,
        [this] {
            centerView->setTransform(ui::Transform::identity());
            centerView->setAlpha(1);
        },
        [weak, showing](bool) {
            auto self = weak.lock();
            // The keyboard comes up only if this showing is still the newest and has not been
            // closed. A close during the 0.2 s grow-in therefore leaves the keyboard down.
            if (self && self->showing_ == showing && !self->handedOver_)
                self->inputTextFiled->becomeFirstResponder();
        });
}

void LrdPasswordAlertView::dissmiss() {
    // A second close of the same showing does nothing: for example, the sixth digit followed by a
    // touch outside the box.
    if (handedOver_) return;
    handedOver_ = true;
    endEditing(true);
    const uint64_t showing = showing_;
    std::weak_ptr<LrdPasswordAlertView> weak = sharedAs<LrdPasswordAlertView>();
    ui::View::animate(
        0.2,
        [this] {
            centerView->setTransform(ui::Transform::scale(0.8, 0.8));
            centerView->setAlpha(0);
        },
        [weak, showing](bool) {
            auto self = weak.lock();
            // A pop() during the fade has raised showing_, so this late callback leaves the new
            // showing on screen and its field untouched.
            if (!self || self->showing_ != showing) return;
            self->removeFromSuperview();
            self->clearEntry();
        });
    // The text is read now, before the fade ends and clearEntry empties the field, and `block`
    // gets it while the box is still fading out.
    std::string entered = inputTextFiled->text();
    if (block) block(entered);
}

void LrdPasswordAlertView::clickBtnForgetPwd() {
    if (blockForgetPwd) blockForgetPwd();
}

void LrdPasswordAlertView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty()) return;
    // Only the first touch of the set decides: the popup closes when that touch's view is anything
    // other than centerView.
    if (touches.front()->view.lock() != centerView) dissmiss();
}
