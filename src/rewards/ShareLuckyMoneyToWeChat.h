#pragma once
// The WeChat share sheet: a grey bottom sheet with two targets, WeChat friends ("微信") and WeChat
// moments ("朋友圈"), and "取消". A target hands itself to `shareToWechat` and leaves the sheet on
// screen; the owner performs the share. The frame given at
// creation does not matter: `show` covers the window.
#include <functional>
#include <memory>
#include <string>

#include "SlidePopupView.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class ShareLuckyMoneyToWeChat : public SlidePopupView {
public:
    static std::shared_ptr<ShareLuckyMoneyToWeChat> create(const gfx::Rect& frame = {});
    ShareLuckyMoneyToWeChat();

    // The sheet's targets: WeChat friends, WeChat moments.
    enum class Target { Wechat, Moment };

    // Called with the target tapped.
    std::function<void(Target target)> shareToWechat;
    void setShareToWechat(std::function<void(Target)> block) { shareToWechat = std::move(block); }

    // The targets' action: hands `target` to `shareToWechat`.
    void shareToWeixin(Target target);

    std::shared_ptr<ui::Button> btnWechat;
    std::shared_ptr<ui::Button> btnMoment;
    std::shared_ptr<ui::Label> lblWechat;
    std::shared_ptr<ui::Label> lblMoment;
    std::shared_ptr<ui::Button> cancelBtn;

protected:
    void initViews() override;
    gfx::Rect dismissedFrame() const override;

private:
    std::shared_ptr<ui::Button> btnWithFrame(const gfx::Rect& frame, const std::string& withImgName,
                                             Target target);
    std::shared_ptr<ui::Label> lblWithFrame(const gfx::Rect& frame, const std::string& WithTitle);
};
