/*
 * A dimmed rounded box centred over its superview holding a spinner, a label and a wrapping
 * details label, fading or zooming in and out. Every setter and frame change calls place, which
 * sizes the box from the texts and mode and stacks the subviews inside it. show and hide each bump
 * a generation counter, so the finishing step of an animated hide does nothing once a newer show
 * or hide has started; a delayed hide is a run-loop timer that any show or later hide cancels.
 */
#include "ui/ProgressHUD.h"

#include <algorithm>

#include "base/RunLoop.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"

namespace ui {

namespace {
constexpr double kPadding = 4;
constexpr double kAnimationDuration = 0.3;
constexpr double kZoomScale = 0.5;
} // namespace

ProgressHUD::ProgressHUD(const gfx::Rect& frame) : View(frame) {
    // Starts invisible; only show brings it to full alpha.
    setAlpha(0);
    indicator_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::WhiteLarge);
    indicator_->userInteractionEnabled = false;
    addSubview(indicator_);
    label_ = std::make_shared<Label>();
    label_->font = gfx::Font::boldSystemFont(16);
    label_->textColor = gfx::Color::white();
    label_->textAlignment = gfx::TextAlignment::Center;
    label_->userInteractionEnabled = false;
    addSubview(label_);
    details_ = std::make_shared<Label>();
    details_->font = gfx::Font::boldSystemFont(12);
    details_->textColor = gfx::Color::white();
    details_->textAlignment = gfx::TextAlignment::Center;
    details_->numberOfLines = 0;
    details_->lineBreakMode = gfx::LineBreakMode::WordWrap;
    details_->userInteractionEnabled = false;
    addSubview(details_);
    place();
}

ProgressHUD::~ProgressHUD() {
    if (delayedHide_) base::RunLoop::main().cancel(delayedHide_);
}

std::shared_ptr<ProgressHUD> ProgressHUD::create(const std::shared_ptr<View>& view) {
    // A null view gives an empty frame; fitSuperview resizes the HUD to its superview's bounds
    // once it is added to one.
    return std::make_shared<ProgressHUD>(view ? view->bounds() : gfx::Rect{});
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    auto hud = create(view);
    if (view) view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::vector<std::shared_ptr<ProgressHUD>> ProgressHUD::allHUDsForView(View& view) {
    std::vector<std::shared_ptr<ProgressHUD>> result;
    for (auto& sub : view.subviews()) {
        // Only direct subviews are searched, not deeper descendants.
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(sub)) result.push_back(hud);
    }
    return result;
}

void ProgressHUD::setMode(ProgressHUDMode mode) {
    mode_ = mode;
    // A toast is read over whatever else is up: a popup or a sheet shown meanwhile over its screen.
    drawsAboveAll = mode == ProgressHUDMode::Text;
    place();
}

void ProgressHUD::setLabelText(const std::string& text) {
    labelText_ = text;
    label_->setText(text);
    place();
}

void ProgressHUD::setDetailsLabelText(const std::string& text) {
    detailsText_ = text;
    details_->setText(text);
    place();
}

void ProgressHUD::setMargin(double margin) {
    margin_ = margin;
    place();
}

void ProgressHUD::setYOffset(double offset) {
    yOffset_ = offset;
    place();
}

void ProgressHUD::setFrame(const gfx::Rect& frame) {
    View::setFrame(frame);
    place();
}

void ProgressHUD::didMoveToSuperview() {
    fitSuperview();
}

void ProgressHUD::fitSuperview() {
    if (auto* parent = superviewPtr(); parent && frame() != parent->bounds()) setFrame(parent->bounds());
}

void ProgressHUD::layoutSubviews() {
    place();
}

void ProgressHUD::place() {
    double w = width(), h = height();
    // The texts may use the width less twice the margin on each side: a 320-wide view with margin
    // 20 leaves 240.
    double maxWidth = std::max(0.0, w - 4 * margin_);
    bool spinner = mode_ == ProgressHUDMode::Indeterminate;
    gfx::Size ind = spinner ? gfx::Size{37, 37} : gfx::Size{0, 0};
    gfx::Size lab = labelText_.empty() ? gfx::Size{0, 0} : label_->sizeThatFits({maxWidth, gfx::kUnbounded});
    lab.width = std::min(lab.width, maxWidth);
    gfx::Size det =
        detailsText_.empty() ? gfx::Size{0, 0} : details_->sizeThatFits({maxWidth, gfx::kUnbounded});
    det.width = std::min(det.width, maxWidth);

    double contentW = std::max({ind.width, lab.width, det.width});
    double contentH = ind.height;
    // Pieces are stacked with 4 points between them: a 37-point spinner and a 20-point label give
    // 61, and with margin 20 a box 101 high and, being a spinner box, at least 101 wide.
    if (lab.height > 0) contentH += (contentH > 0 ? kPadding : 0) + lab.height;
    if (det.height > 0) contentH += (contentH > 0 ? kPadding : 0) + det.height;
    double boxW = contentW + 2 * margin_, boxH = contentH + 2 * margin_;
    // A spinner box is at least square.
    if (spinner) boxW = std::max(boxW, boxH);
    box_ = {(w - boxW) / 2, (h - boxH) / 2 + yOffset_, boxW, boxH};

    double y = box_.y() + margin_;
    indicator_->hidden = !spinner;
    if (spinner) {
        indicator_->setFrame({(w - ind.width) / 2, y, ind.width, ind.height});
        // The spinner animates only while the mode is Indeterminate; every other mode stops it.
        indicator_->startAnimating();
        y += ind.height + kPadding;
    } else {
        indicator_->stopAnimating();
    }
    label_->hidden = labelText_.empty();
    if (lab.height > 0) {
        label_->setFrame({(w - lab.width) / 2, y, lab.width, lab.height});
        y += lab.height + kPadding;
    }
    details_->hidden = detailsText_.empty();
    if (det.height > 0) details_->setFrame({(w - det.width) / 2, y, det.width, det.height});
}

void ProgressHUD::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    // Only the box is drawn; opacity sets the alpha of its black fill, and the rest of the view
    // stays clear.
    canvas.fillRoundedRect(box_, 10, gfx::Color::black().withAlpha(opacity));
}

void ProgressHUD::show(bool animated) {
    if (delayedHide_) {
        base::RunLoop::main().cancel(delayedHide_);
        delayedHide_ = 0;
    }
    // Invalidates any hide still animating, so its finishing step will not remove or finish this
    // HUD.
    ++generation_;
    showing_ = true;
    fitSuperview();
    place();
    if (animated) {
        // An animated show always starts from transparent and, for zoom, from half size, even if
        // the HUD was already visible.
        setAlpha(0);
        if (animationType == ProgressHUDAnimation::Zoom)
            setTransform(Transform::scale(kZoomScale, kZoomScale));
        View::animate(kAnimationDuration, [this] {
            setAlpha(1);
            setTransform(Transform::identity());
        });
    } else {
        setTransform(Transform::identity());
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) {
    if (delayedHide_) {
        base::RunLoop::main().cancel(delayedHide_);
        delayedHide_ = 0;
    }
    // Hiding a HUD that is not showing only cancels a pending delayed hide.
    if (!showing_) return;
    showing_ = false;
    uint64_t generation = ++generation_;
    if (!animated) {
        setAlpha(0);
        finishHide(generation);
        return;
    }
    // A weak reference, so a HUD freed before the animation ends is not touched by the completion.
    std::weak_ptr<View> weak = sharedAs<View>();
    View::animate(
        kAnimationDuration,
        [this] {
            setAlpha(0);
            if (animationType == ProgressHUDAnimation::Zoom)
                setTransform(Transform::scale(kZoomScale, kZoomScale));
        },
        [weak, generation](bool) {
            if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) self->finishHide(generation);
        });
}

void ProgressHUD::hide(bool animated, double delay) {
    // A later delayed hide replaces an earlier one; show cancels it too.
    if (delayedHide_) base::RunLoop::main().cancel(delayedHide_);
    std::weak_ptr<View> weak = sharedAs<View>();
    delayedHide_ = base::RunLoop::main().after(delay, [weak, animated] {
        if (auto self = std::static_pointer_cast<ProgressHUD>(weak.lock())) {
            // Cleared before hide runs, so hide does not try to cancel the timer that has already
            // fired.
            self->delayedHide_ = 0;
            self->hide(animated);
        }
    });
}

void ProgressHUD::finishHide(uint64_t generation) {
    // A show after the hide began wins.
    if (generation != generation_) return;
    setTransform(Transform::identity());
    indicator_->stopAnimating();
    // removeFromSuperview may release the superview's hold on the HUD; this keeps it alive until
    // completion has run.
    auto keepAlive = shared_from_this();
    if (removeFromSuperViewOnHide) removeFromSuperview();
    if (completion) completion();
}

} // namespace ui
