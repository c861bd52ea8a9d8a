#pragma once
// The pull-to-refresh strip above a scroll view's content: pulled down past its height and
// released, it starts refreshing and stays in view until the screen ends refreshing.
#include <functional>
#include <memory>

#include "ui/RefreshControl.h"

namespace ui {

class RefreshHeader : public RefreshControl {
public:
    // Adds a header running `action` to `scrollView` (replacing an earlier header).
    static std::shared_ptr<RefreshHeader> attach(const std::shared_ptr<ScrollView>& scrollView,
                                                 std::function<void()> action);
    // The header of `scrollView`, if it has one.
    static std::shared_ptr<RefreshHeader> of(const ScrollView& scrollView);

    static constexpr double height = 54;

    RefreshHeader();

protected:
    void scrollViewEvent(ScrollView& scrollView, ScrollEvent event) override;
    void addRefreshInset(ScrollView& scrollView) override;
    void removeRefreshInset(ScrollView& scrollView) override;
    std::string textFor(RefreshState state) const override;
};

} // namespace ui
