/*
 * Keeps weak pointers to the views that keep the keyboard open and checks each hit-test result
 * against them.
 */
#include "QXUI/QXBaseView.h"

#include <algorithm>

void QXBaseView::keepKeyboardOn(const std::shared_ptr<ui::View>& view) {
    // Dead entries are dropped on each add, and a view already listed is not added twice.
    std::erase_if(keyboardKeepers_, [](const std::weak_ptr<ui::View>& kept) { return kept.expired(); });
    if (view && !keepsKeyboard(*view)) keyboardKeepers_.push_back(view);
}

bool QXBaseView::keepsKeyboard(const ui::View& view) const {
    return std::any_of(keyboardKeepers_.begin(), keyboardKeepers_.end(),
                       [&](const std::weak_ptr<ui::View>& kept) { return kept.lock().get() == &view; });
}

std::shared_ptr<ui::View> QXBaseView::hitTest(gfx::Point point, const ui::Event* event) {
    auto found = ui::View::hitTest(point, event);
    if (!found || !keepsKeyboard(*found)) endEditing(true);
    return found;
}
