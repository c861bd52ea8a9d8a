/*
 * Builds a bottom sheet with two share icons, their captions and "取消". `initViews` places them on
 * a full-width strip. `btnWithFrame` makes an icon button that reports its `Target` through
 * `shareToWeixin`. `lblWithFrame` adds a caption under an icon. A share tap only reports the
 * chosen target to `shareToWechat` and does not dismiss the sheet; only "取消" dismisses here.
 */
#include "ShareLuckyMoneyToWeChat.h"

#include "AppImages.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

std::shared_ptr<ShareLuckyMoneyToWeChat> ShareLuckyMoneyToWeChat::create(const gfx::Rect&) {
    return make<ShareLuckyMoneyToWeChat>();
}

ShareLuckyMoneyToWeChat::ShareLuckyMoneyToWeChat() = default;

void ShareLuckyMoneyToWeChat::initViews() {
    const double W = ui::Screen::main().bounds().width();
    const double H = ui::Screen::main().bounds().height();
    // The two 52-wide icons leave three equal gaps: on a 375-wide screen the gap is 90.33, so the
    // icons start at x 90.33 and 232.67.
    const double gap = (W - 104) / 3;

    // The strip is 145 tall and sits on the screen's bottom edge.
    whiteView = std::make_shared<ui::View>(gfx::Rect{0, H - 145, W, 145});
    whiteView->backgroundColor = theme::kBackground;
    addSubview(whiteView);

    // The helpers add to `whiteView`, so they must run after it exists.
    btnWechat = btnWithFrame({gap, 10, 52, 52}, "shareIcon2", Target::Wechat);
    btnMoment = btnWithFrame({2 * gap + 52, 10, 52, 52}, "shareIcon1", Target::Moment);
    // Icons without text: a scenario taps them by name.
    btnWechat->accessibilityIdentifier = "ShareLuckyMoneyToWeChat.btnWechat";
    btnMoment->accessibilityIdentifier = "ShareLuckyMoneyToWeChat.btnMoment";
    // Captions start 10 below the icons, at y 72.
    const double labelY = btnWechat->frame().maxY() + 10;
    lblWechat = lblWithFrame({gap, labelY, 52, 15}, "微信");
    lblMoment = lblWithFrame({2 * gap + 52, labelY, 52, 15}, "朋友圈");

    // Cancel starts 10 below the captions and spans y 97 to 133 of the 145-point strip.
    cancelBtn = ui::Button::create(gfx::Rect{15, lblWechat->frame().maxY() + 10, W - 30, 36});
    cancelBtn->backgroundColor = theme::kBrandBlue;
    cancelBtn->setTitle("取消", ui::StateNormal);
    cancelBtn->setTitleColor(gfx::Color::white(), ui::StateNormal);
    cancelBtn->titleLabel()->font = gfx::Font::systemFont(15);
    cancelBtn->layer.cornerRadius = 5;
    cancelBtn->setClipsToBounds(true);
    std::weak_ptr<ShareLuckyMoneyToWeChat> weak = sharedAs<ShareLuckyMoneyToWeChat>();
    cancelBtn->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->dismiss();
        },
        ui::TouchUpInside);
    whiteView->addSubview(cancelBtn);
}

std::shared_ptr<ui::Button>
ShareLuckyMoneyToWeChat::btnWithFrame(const gfx::Rect& frame, const std::string& withImgName, Target target) {
    auto button = ui::Button::create(frame, ui::ButtonType::System);
    button->setBackgroundImage(AppImages::named(withImgName), ui::StateNormal);
    button->titleLabel()->font = gfx::Font::systemFont(18);
    std::weak_ptr<ShareLuckyMoneyToWeChat> weak = sharedAs<ShareLuckyMoneyToWeChat>();
    button->addAction(
        [weak, target](ui::Control&) {
            if (auto self = weak.lock()) self->shareToWeixin(target);
        },
        ui::TouchUpInside);
    whiteView->addSubview(button);
    return button;
}

std::shared_ptr<ui::Label> ShareLuckyMoneyToWeChat::lblWithFrame(const gfx::Rect& frame,
                                                                 const std::string& WithTitle) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(WithTitle);
    label->textColor = theme::kTextDark;
    label->font = gfx::Font::systemFont(13);
    label->textAlignment = gfx::TextAlignment::Center;
    whiteView->addSubview(label);
    return label;
}

void ShareLuckyMoneyToWeChat::shareToWeixin(Target target) {
    // Without a callback set, an icon tap does nothing.
    if (shareToWechat) shareToWechat(target);
}

gfx::Rect ShareLuckyMoneyToWeChat::dismissedFrame() const {
    const auto screen = ui::Screen::main().bounds();
    // The sheet leaves to just below the screen's bottom edge.
    return {0, screen.height(), screen.width(), screen.height()};
}
