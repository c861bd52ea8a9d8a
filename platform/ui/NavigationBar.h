#pragma once
// The bar at the top of a navigation stack: the status-bar strip and 44 points of bar, showing the
// top screen's navigation item (title or title view, left and right items) or a back button to the
// screen below. Its background reaches up under the status bar; a one-point hairline (an image
// view, which screens may find and hide) runs along its bottom edge. While its stack holds the way
// back, the back button (its own, or a left item marked as going back) is dimmed.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "ui/TabBarItem.h"
#include "ui/View.h"

namespace ui {

class ImageView;
class Label;
class NavigationItem;

class NavigationBar : public View {
public:
    NavigationBar();
    ~NavigationBar() override;

    // Background colour; unset: the platform's light grey.
    std::optional<gfx::Color> barTintColor() const { return barTint_; }
    void setBarTintColor(std::optional<gfx::Color> color);
    // Colour of the bar items' titles and images and of the back button.
    gfx::Color tintColor() const { return tint_; }
    void setTintColor(gfx::Color color);
    // Title font and colour (bold 17, black when unset).
    const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(const TextAttributes& attributes);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);

    // The bottom hairline.
    std::shared_ptr<ImageView> shadowImageView() const { return shadow_; }

    // The stack's items, bottom first; the last one is shown.
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    // The back button was tapped.
    std::function<void()> onBack;
    // Whether the stack holds the way back now: the back button and the left items marked as
    // going back are dimmed while it does.
    void setBackHeld(bool held);
    bool isBackHeld() const { return backHeld_; }
    // The alpha of a held back button.
    static constexpr double heldBackAlpha = 0.35;

    // The views now showing the top item's left and right items (tests, layout checks).
    const std::vector<std::shared_ptr<View>>& leftViews() const { return left_; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return right_; }
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }

    void setFrame(const gfx::Rect& frame) override;

protected:
    void layoutSubviews() override;

private:
    void rebuild();
    void place();
    void applyBackground();
    void applyBackHeld();
    std::shared_ptr<View> viewForItem(const std::shared_ptr<class BarButtonItem>& item);

    std::optional<gfx::Color> barTint_;
    gfx::Color tint_{gfx::Color::systemBlue()};
    TextAttributes titleAttributes_;
    bool translucent_{true};
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::shared_ptr<View> background_;
    std::shared_ptr<ImageView> shadow_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<View> back_;
    std::vector<std::shared_ptr<View>> left_;
    std::vector<std::shared_ptr<View>> right_;
    // The views of left_ that go back (dimmed while held).
    std::vector<std::shared_ptr<View>> backViews_;
    bool backHeld_{false};
    // Spacing before each left/right view (fixed spaces add to it).
    std::vector<double> leftGaps_;
    std::vector<double> rightGaps_;
};

} // namespace ui
