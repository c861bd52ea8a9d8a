#pragma once
// A container that closes the keyboard when the user touches anywhere in it, except on the views
// marked to keep it open (a text field, for instance).
#include <memory>
#include <vector>

#include "ui/View.h"

class QXBaseView : public ui::View {
public:
    using ui::View::View;

    // Marks `view` (held weakly) as one whose touches leave the keyboard open.
    void keepKeyboardOn(const std::shared_ptr<ui::View>& view);

    // The usual hit test; unless the view found is marked to keep the keyboard, editing inside this
    // view ends (forced), so the keyboard goes.
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;

    // On the phone this hid and showed the system's keyboard window again; there is no such
    // window here, so it does nothing.
    static void prepareForHideKeyBoard() {}

private:
    bool keepsKeyboard(const ui::View& view) const;
    std::vector<std::weak_ptr<ui::View>> keyboardKeepers_;
};
