#include "StepHold.h"

#include "BaseViewController.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/View.h"

StepHold::StepHold(BaseViewController& step, bool holdBack, const std::optional<std::string>& loadingText) {
    auto nav = step.navigationController();
    stack_ = nav;
    if (holdBack && nav) backHold_ = nav->holdUserBack();
    if (!loadingText) return;
    // Over the stack's own view while the way back is held, so the bar (and its back button) is
    // under it too.
    std::shared_ptr<ui::View> covered = backHold_ ? nav->view() : step.view();
    overlay_ = step.progressHud ? step.progressHud : ui::ProgressHUD::create(covered);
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
