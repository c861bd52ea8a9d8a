#pragma once
// A heads-up overlay over a view: a dark rounded box with a spinner and a label (loading), or with
// text only (a toast). The overlay covers the whole view it is added to, so while it shows,
// touches to that view go nowhere; views outside it (the navigation bar) still take touches.
// Several may show on one view at once; each hides on its own, after a delay on the run loop's
// clock when asked. A toast is drawn above everything else in the window (popups, sheets).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Font.h"
#include "ui/View.h"

namespace ui {

class ActivityIndicator;
class Label;

enum class ProgressHUDMode { Indeterminate, Text };
enum class ProgressHUDAnimation { Fade, Zoom };

class ProgressHUD : public View {
public:
    explicit ProgressHUD(const gfx::Rect& frame);
    ~ProgressHUD() override;

    // A HUD with the bounds of `view`, not yet added nor shown.
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<View>& view);
    // A HUD added to `view` and shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(View& view);

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    ProgressHUDAnimation animationType{ProgressHUDAnimation::Fade};
    const std::string& labelText() const { return labelText_; }
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const { return detailsText_; }
    void setDetailsLabelText(const std::string& text);
    // Space between the box's edge and its content.
    double margin() const { return margin_; }
    void setMargin(double margin);
    // How far below the centre the box stands (points; above it when negative): a notice shown
    // beside a toast stays clear of it.
    double yOffset() const { return yOffset_; }
    void setYOffset(double offset);
    // Opacity of the box's black.
    Drawn<double> opacity{this, 0.8};
    bool removeFromSuperViewOnHide{false};
    // Runs each time the HUD has finished hiding.
    std::function<void()> completion;

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds on the run loop's clock (a later show cancels it).
    void hide(bool animated, double delay);
    bool isShowing() const { return showing_; }

    // The box around the content, in this view's coordinates.
    gfx::Rect boxFrame() const { return box_; }

    void setFrame(const gfx::Rect& frame) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void layoutSubviews() override;
    // The HUD covers its superview's visible bounds, following it as it changes size.
    void didMoveToSuperview() override;

private:
    void place();
    void fitSuperview();
    void finishHide(uint64_t generation);
    ProgressHUDMode mode_{ProgressHUDMode::Indeterminate};
    std::string labelText_;
    std::string detailsText_;
    double margin_{20};
    double yOffset_{0};
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    gfx::Rect box_;
    bool showing_{false};
    uint64_t generation_{0};
    uint64_t delayedHide_{0};
};

} // namespace ui
