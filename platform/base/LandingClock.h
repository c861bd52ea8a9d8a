#pragma once
// Moving a manual clock as time passes on a phone, where the network is fast next to the app's
// animations and timers: what is in flight lands before the app's time moves on. The scenario
// host and the app tests both move time so.
#include <functional>

namespace base {

// Moves the main run loop's manual clock on by `seconds`, from one due timer to the next. Before
// each timer fires, and before it returns, runs the loop until `settled()` holds, waiting at most
// `realPatience` seconds of real time over the whole call. Returns false when that patience ran
// out; the clock has moved on all the same. Without a manual clock it does nothing.
bool advanceLettingAnswersLand(double seconds, const std::function<bool()>& settled, double realPatience);

} // namespace base
