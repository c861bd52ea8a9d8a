#pragma once
// Internal: the property animations of views (frame, centre, bounds, alpha, transform), captured
// from setters called inside an animation block.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

enum class AnimatedProperty { Position, Bounds, Alpha, Transform };

// The timing shared by the changes of one animation block (the old-style API may set it after
// the changes).
struct AnimationGroupState {
    bool interrupted{false};
    double duration{0.2};
    double delay{0};
    unsigned curve{0};
};

struct PropertyAnimation {
    std::vector<double> from;
    std::vector<double> to;
    double recorded{0};
    std::shared_ptr<AnimationGroupState> group;
    double start() const { return recorded + group->delay; }
    double end() const { return start() + group->duration; }
};

struct View::PropertyAnimations {
    std::map<AnimatedProperty, PropertyAnimation> running;
};

struct ViewAnimations {
    // Called by the setters: records a change when an animation block is open. Returns true when
    // it was recorded (the setter still applies the model value).
    static void recordChange(View& v, AnimatedProperty p, std::vector<double> from, std::vector<double> to);
    // The value drawn now for `p`, or false when it does not animate.
    static bool current(const View& v, AnimatedProperty p, std::vector<double>& out);
    static double ease(unsigned curve, double t);
};

} // namespace ui
