#pragma once
// The bar of tabs along the bottom: one button per tab bar item, equal widths, the selected one
// in the tint colour. Colours come from the bar, else from the app-wide tab bar appearance.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {

class TabBarItem;

class TabBar : public View {
public:
    struct Appearance {
        std::optional<gfx::Color> barTintColor;
        std::optional<gfx::Color> tintColor;
        std::optional<gfx::Color> selectedImageTintColor;
    };
    // App-wide defaults for every tab bar (set once at start-up).
    static Appearance& appearance();

    TabBar();
    ~TabBar() override;

    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(size_t index);

    Drawn<std::optional<gfx::Color>> barTintColor{this};
    Drawn<std::optional<gfx::Color>> tintColor{this};
    Drawn<std::optional<gfx::Color>> selectedImageTintColor{this};
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent);
    // Redraws the item buttons after a change of the colours above.
    void refresh();

    // A tab was tapped (also the selected one).
    std::function<void(size_t)> onSelect;
    // The bar was hidden or shown (the controller lays its screens out again).
    std::function<void()> onHiddenChange;
    void setHidden(bool hidden) override;

    // Effective colours.
    gfx::Color effectiveBarTintColor() const;
    gfx::Color effectiveSelectedColor() const;
    static gfx::Color unselectedColor() { return gfx::Color::grey(146); }

    void setFrame(const gfx::Rect& frame) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    // An opaque bar paints its bounds.
    gfx::Rect opaqueDrawingRect() const override;

protected:
    void layoutSubviews() override;

private:
    void rebuild();
    void place();
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::vector<std::shared_ptr<View>> buttons_;
    size_t selected_{0};
    bool translucent_{true};
};

} // namespace ui
