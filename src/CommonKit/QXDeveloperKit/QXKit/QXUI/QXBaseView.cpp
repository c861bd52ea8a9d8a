#include "QXUI/QXBaseView.h"

std::shared_ptr<ui::View> QXBaseView::hitTest(gfx::Point point, const ui::Event* event) {
    auto found = ui::View::hitTest(point, event);
    if (!found || found->tag != kKeepKeyboardTag) endEditing(true);
    return found;
}
