#pragma once
// A container that closes the keyboard when the user touches anywhere in it, except on a view
// tagged 301 (such a view, a text field for instance, keeps the keyboard open).
#include <memory>

#include "ui/View.h"

class QXBaseView : public ui::View {
public:
    static constexpr int kKeepKeyboardTag = 301;

    using ui::View::View;

    // The usual hit test; unless the view found carries the tag 301, editing inside this view ends
    // (forced), so the keyboard goes.
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;

    // On the phone this hid and showed the system's keyboard window again; there is no such
    // window here, so it does nothing.
    static void prepareForHideKeyBoard() {}
};
