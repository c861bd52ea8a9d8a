#pragma once
// The WeChat share sheet: a grey bottom sheet with two targets, WeChat friends ("微信") and WeChat
// moments ("朋友圈"), and "取消". A target hands its platform index (1 friends, 2 moments) to
// `shareToWechat` and leaves the sheet on screen; the owner performs the share. The frame given at
// creation does not matter: `show` covers the window.
#include <cstdint>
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

    static constexpr int kTagWechat = 101;
    static constexpr int kTagMoment = 102;

    // Called with the platform index when a target is tapped.
    std::function<void(int64_t index)> shareToWechat;
    void setShareToWechat(std::function<void(int64_t)> block) { shareToWechat = std::move(block); }

    // The targets' action: the tag − 100 goes to `shareToWechat`.
    void shareToWeixin(const ui::Button& sender);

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
                                             int withTag);
    std::shared_ptr<ui::Label> lblWithFrame(const gfx::Rect& frame, const std::string& WithTitle);
};
