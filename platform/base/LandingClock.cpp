/*
 * Advances the main run loop's manual clock one timer at a time, settling the loop before each
 * step and once more at the end.
 */
#include "LandingClock.h"

#include <algorithm>
#include <chrono>

#include "RunLoop.h"

namespace base {

bool advanceLettingAnswersLand(double seconds, const std::function<bool()>& settled, double realPatience) {
    using namespace std::chrono;
    auto& loop = RunLoop::main();
    if (!loop.manualClock()) return true;
    const auto patienceEnds =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realPatience));
    bool inTime = true;
    double left = seconds > 0 ? seconds : 0;
    for (;;) {
        const double patience = duration<double>(patienceEnds - steady_clock::now()).count();
        if (!loop.runUntil(settled, std::max(0.0, patience))) inTime = false;
        // Checked after runUntil, so the final advance is still followed by one settling pass.
        if (left <= 1e-9) break;
        // Up to the next timer: what one timer sends is answered before a later one fires.
        const double next = loop.nextDue();
        // A negative next means no timer is due; with left 5 and next 2, it steps 2 and leaves 3.
        const double step = next < 0 || next > left ? left : next;
        loop.advance(step);
        left -= step;
    }
    return inTime;
}

} // namespace base
