#pragma once
// The experience-money question: a card "体验金" / "是否使用该体验金" with "取消" and "确定" over
// the dimmed window. "确定" runs `useExperienceBlock` and leaves the card up (the owner dismisses
// it once the voucher is used); "取消", the close button and any touch outside the buttons dismiss
// it. The record it is shown for is kept, but neither shown nor sent.
#include <functional>
#include <memory>

#include "SlidePopupView.h"
#include "base/Value.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class ProfileCalculView : public SlidePopupView {
public:
    static std::shared_ptr<ProfileCalculView> create();
    ProfileCalculView();

    // Shows the card for the tapped record.
    void showWithDict(const base::Value& dict, bool withIsProj);

    std::function<void()> useExperienceBlock;
    void setUseExperienceBlock(std::function<void()> block) { useExperienceBlock = std::move(block); }

    base::Value dict;
    bool isProj{false};

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblMessage;
    std::shared_ptr<ui::Button> btnClose;
    std::shared_ptr<ui::Button> btnCancel;
    std::shared_ptr<ui::Button> btnSure;

protected:
    void initViews() override;
    gfx::Rect dismissedFrame() const override;
};
