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

// For the benches that compare with the platform's default: with `asks` false, the strips made from
// then on wait the platform's start delay before they ask, as the platform's own strips do. The app
// never calls it; it is on (true) unless a bench turns it off.
void setAsksAsItSlidesIn(bool asks);

} // namespace LoadStrips
