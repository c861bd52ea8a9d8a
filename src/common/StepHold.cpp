#include "StepHold.h"

#include "BaseViewController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/View.h"

StepHold::StepHold(BaseViewController& step, bool holdBack, const std::optional<std::string>& loadingText) {
    auto nav = step.navigationController();
    stack_ = nav;
    std::shared_ptr<ui::View> covered;
    if (loadingText) {
        // Over the stack's own view while the way back is held, so the bar (and its back button)
        // is under it too.
        covered = holdBack && nav ? nav->view() : step.view();
        overlay_ = step.progressHud ? step.progressHud : ui::ProgressHUD::create(covered);
    }
    if (holdBack && nav) {
        // The answer to a try to go back: the overlay while it shows, else the notice (one at a
        // time: taps while it shows add none).
        std::weak_ptr<ui::ProgressHUD> overlay = overlay_;
        auto notice = std::make_shared<std::weak_ptr<ui::ProgressHUD>>();
        backHold_ = nav->holdUserBack([overlay, notice] {
            if (auto shown = overlay.lock(); shown && shown->isShowing()) return;
            if (auto shown = notice->lock(); shown && shown->isShowing()) return;
            auto shown = BaseViewController::showMessageAboveAll(heldNotice);
            if (shown) shown->setYOffset(heldNoticeOffset);
            *notice = shown;
        });
    }
    if (!loadingText) return;
    overlay_->opacity = 0.5;
    overlay_->removeFromSuperViewOnHide = true;
    overlay_->setLabelText(*loadingText);
    covered->addSubview(overlay_);
    overlay_->show(true);
}

StepHold::~StepHold() {
    hideOverlay();
}

void StepHold::hideOverlay() {
    if (overlay_) overlay_->hide(true);
    overlay_.reset();
}

void StepHold::showResult(const std::string& text, double seconds) {
    if (!overlay_) return;
    overlay_->setLabelText(text);
    overlay_->show(false);
    overlay_->hide(true, seconds);
    overlay_.reset();
}
