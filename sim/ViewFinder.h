#pragma once
// Finds what a person sees on screen: views showing a text (labels, button titles, field texts
// and placeholders, text views) or carrying a name (their accessibilityIdentifier), that are visible as drawn
// now — not hidden, not transparent (a view fading out is visible until it has faded, as a screenshot shows
// it), not scrolled or clipped out of sight, inside the window. The last match in drawing order wins, as that
// is the one on top. Texts match whole; the spaces and line breaks around a view's text are not part of it (a
// scenario line cannot show them).
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace sim {

class ViewFinder {
public:
    // The visible view showing `text`; with `within`, only among it and the views it holds.
    static std::shared_ptr<ui::View> byText(const std::shared_ptr<ui::View>& root, const std::string& text,
                                            const std::shared_ptr<ui::View>& within = nullptr);
    // The visible view showing `text` that stands nearest the visible view showing `near`: inside
    // the innermost view around `near` that holds one (the "编辑" of the row showing a name).
    static std::shared_ptr<ui::View> byTextNear(const std::shared_ptr<ui::View>& root,
                                                const std::string& text, const std::string& near);
    // The visible view whose accessibilityIdentifier is `name`.
    static std::shared_ptr<ui::View> byName(const std::shared_ptr<ui::View>& root, const std::string& name);
    // The scroll view showing the most of itself under the root's centre line, if any.
    static std::shared_ptr<ui::View> mainScrollView(const std::shared_ptr<ui::View>& root);
    // The back button of the frontmost visible navigation bar (whatever it shows), if any.
    static std::shared_ptr<ui::View> backButton(const std::shared_ptr<ui::View>& root);
    // Whether `view` can be seen inside `root`; `visibleRect` gets its visible part (root coordinates).
    static bool isVisible(const ui::View& view, const ui::View& root, gfx::Rect* visibleRect = nullptr);
    // The text a view shows, as drawn ("" for views without text; a secure field shows its dots).
    static std::string textOf(const ui::View& view);
    // The texts of the visible views in drawing order, each once.
    static std::vector<std::string> visibleTexts(const std::shared_ptr<ui::View>& root);
};

} // namespace sim
