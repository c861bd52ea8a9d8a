#pragma once
// The share-envelope offer: a card over the dimmed window telling the user that a share red
// envelope was won, with a close button and "发红包", which runs `shareBlock` and then dismisses
// the card. Without a block "发红包" does nothing.
#include <functional>
#include <memory>

#include "SlidePopupView.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class ShareLuckyMoney : public SlidePopupView {
public:
    static std::shared_ptr<ShareLuckyMoney> create(const gfx::Rect& frame = {});
    ShareLuckyMoney();

    std::function<void()> shareBlock;
    void setShareBlock(std::function<void()> block) { shareBlock = std::move(block); }

    // "发红包".
    void shareLuckyMoney();

    std::shared_ptr<ui::Button> cancelBtn;
    std::shared_ptr<ui::ImageView> imv;
    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Button> btnLuckyMoney;

protected:
    void initViews() override;
    gfx::Rect dismissedFrame() const override;

private:
    // The close button ("x").
    std::shared_ptr<ui::Button> btnWithFrame(const gfx::Rect& frame);
};
