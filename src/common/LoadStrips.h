#pragma once
// The pull-down and pull-up strips of the app's lists and pages. A strip of the app asks at once as
// it starts to slide in (begun by code or pulled by the user): the load is on its way while the
// strip moves, and the data shows within a frame of the answer instead of a quarter second later.
// The strips look and move as the platform's own.
#include <functional>
#include <memory>

namespace ui {
class RefreshFooter;
class RefreshHeader;
class ScrollView;
} // namespace ui

namespace LoadStrips {

// The pull-down strip of `list`, running `action` (replacing an earlier one).
std::shared_ptr<ui::RefreshHeader> header(const std::shared_ptr<ui::ScrollView>& list,
                                          std::function<void()> action);
// The pull-up strip of `list`, running `action` (replacing an earlier one).
std::shared_ptr<ui::RefreshFooter> footer(const std::shared_ptr<ui::ScrollView>& list,
                                          std::function<void()> action);

// When the strips made from now on ask: as they start to slide in (true, the default), or once the
// platform's start delay has passed (false), as the platform's own strips do. The app keeps the
// default; the setting lets the two ways be compared on the same screens.
void setAsksAsItSlidesIn(bool asks);

} // namespace LoadStrips
