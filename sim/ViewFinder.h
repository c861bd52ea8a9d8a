#pragma once
// Finds what a person sees on screen: views showing a text (labels, button titles, field texts
// and placeholders) or carrying a tag, that are visible — not hidden, not transparent, not
// scrolled or clipped out of sight, inside the window. The last match in drawing order wins, as
// that is the one on top.
#include <memory>
#include <string>

#include "ui/View.h"

namespace sim {

class ViewFinder {
public:
    static std::shared_ptr<ui::View> byText(const std::shared_ptr<ui::View>& root, const std::string& text);
    static std::shared_ptr<ui::View> byTag(const std::shared_ptr<ui::View>& root, int tag);
    // The scroll view showing the most of itself under the root's centre line, if any.
    static std::shared_ptr<ui::View> mainScrollView(const std::shared_ptr<ui::View>& root);
    // Whether `view` can be seen inside `root`; `visibleRect` gets its visible part (root coordinates).
    static bool isVisible(const ui::View& view, const ui::View& root, gfx::Rect* visibleRect = nullptr);
    // The text a view shows ("" for views without text).
    static std::string textOf(const ui::View& view);
};

} // namespace sim
