/*
 * Keeps a stack of animation contexts that View::animate, beginAnimations and
 * performWithoutAnimation push and pop around the caller's changes. View setters call
 * recordChange; while an enabled context is innermost, it stores a from/to pair per property that
 * shares that context's group (duration, delay, curve, interrupted flag). current() interpolates
 * those pairs against the main run loop's clock to give the presentation values, and drops them
 * once they have run out. When a context closes, finish schedules its completion on the run loop;
 * whether it reports finished depends on whether a later group took over one of its properties.
 */
#include "ui/ViewAnimations.h"

#include <cmath>

#include "base/RunLoop.h"
#include "ui/Display.h"

namespace ui {

namespace {

// One group is shared by every property animation recorded in this context and by its completion,
// which reads the interrupted flag.
struct Context {
    std::string name;
    bool disabled{false};
    std::function<void(const std::string&, bool)> didStop;
    std::shared_ptr<AnimationGroupState> group{std::make_shared<AnimationGroupState>()};
};

std::vector<Context>& contexts() {
    // Never destroyed: a view may animate (an overlay hiding) from a destructor that runs while the
    // process exits, after the function-local statics constructed later than its owner are gone.
    static auto* c = new std::vector<Context>();
    return *c;
}

double now() {
    return base::RunLoop::main().now();
}

// Closes the innermost context: schedules its completion after its delay and duration.
void finish(const Context& ctx, std::function<void(bool)> completion) {
    // Copies the group, callback and name, so the closure outlives the context that is popped.
    auto group = ctx.group;
    auto stop = ctx.didStop;
    std::string name = ctx.name;
    base::RunLoop::main().after(std::max(0.0, group->delay + group->duration),
                                [group, completion, stop, name] {
                                    // Read when the timer fires, so a replacement made at any time
                                    // before then reports false.
                                    bool finished = !group->interrupted;
                                    if (completion) completion(finished);
                                    if (stop) stop(name, finished);
                                });
}

std::vector<double> lerp(const std::vector<double>& a, const std::vector<double>& b, double t) {
    // Sized by `a`; if `b` is shorter, the remaining entries stay 0.
    std::vector<double> r(a.size());
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        r[i] = a[i] + (b[i] - a[i]) * t;
    return r;
}

} // namespace

double ViewAnimations::ease(unsigned curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // Only the two curve bits are read; EaseInOut is 0 and takes the smoothstep default. At t =
    // 0.25: ease-in 0.0625, ease-out 0.4375, ease-in-out 0.15625.
    switch (curve & (3u << 16)) {
    case AnimationCurveLinear:
        return t;
    case AnimationCurveEaseIn:
        return t * t;
    case AnimationCurveEaseOut:
        return 1 - (1 - t) * (1 - t);
    default:
        return t * t * (3 - 2 * t);
    }
}

void ViewAnimations::recordChange(View& v, AnimatedProperty p, std::vector<double> from,
                                  std::vector<double> to) {
    // No context, or one from performWithoutAnimation, makes this a plain change.
    if (contexts().empty() || contexts().back().disabled) {
        // A plain change ends any animation of that property at its new value.
        if (v.anims_) v.anims_->running.erase(p);
        return;
    }
    const Context& ctx = contexts().back();
    if (!v.anims_) v.anims_ = std::make_unique<View::PropertyAnimations>();
    auto& running = v.anims_->running;
    // Start from what is drawn now when the property is already moving.
    std::vector<double> cur;
    // A property already moving starts its new animation from where it is drawn, so retargeting
    // mid-flight does not jump.
    if (current(v, p, cur)) from = cur;
    if (auto it = running.find(p); it != running.end()) {
        // Only a different group is interrupted; the same animation block setting a property twice
        // keeps its completion finished.
        if (it->second.group != ctx.group) it->second.group->interrupted = true;
    }
    PropertyAnimation a;
    a.from = std::move(from);
    a.to = std::move(to);
    a.recorded = now();
    a.group = ctx.group;
    running[p] = std::move(a);
}

bool ViewAnimations::current(const View& v, AnimatedProperty p, std::vector<double>& out) {
    if (!v.anims_) return false;
    auto& running = v.anims_->running;
    auto it = running.find(p);
    if (it == running.end()) return false;
    const PropertyAnimation& a = it->second;
    double t = now();
    // An animation past its end is dropped, and the model value is drawn from then on.
    if (t >= a.end()) {
        running.erase(it);
        return false;
    }
    // What is drawn moves on from the animation's start to its end: the next frame then.
    Display::redrawAt(std::max(t, a.start()));
    double d = a.group->duration;
    // A zero duration jumps straight to the end value; a time before the start is held at the from
    // value.
    double f = d <= 0 ? 1 : std::max(0.0, (t - a.start()) / d);
    out = lerp(a.from, a.to, ease(a.group->curve, f));
    return true;
}

bool View::isAnimating() const {
    if (!anims_) return false;
    std::vector<double> tmp;
    // Calling current() also drops animations that have ended, so this prunes as it checks.
    for (auto p : {AnimatedProperty::Position, AnimatedProperty::Bounds, AnimatedProperty::Alpha,
                   AnimatedProperty::Transform})
        if (ViewAnimations::current(*this, p, tmp)) return true;
    return false;
}

gfx::Rect View::presentationFrame() const {
    gfx::Point pos = position_;
    gfx::Rect b = bounds_;
    std::vector<double> v;
    if (ViewAnimations::current(*this, AnimatedProperty::Position, v)) pos = {v[0], v[1]};
    if (ViewAnimations::current(*this, AnimatedProperty::Bounds, v)) b = {v[0], v[1], v[2], v[3]};
    // Uses the model anchor, which is never animated.
    return {pos.x - anchor_.x * b.width(), pos.y - anchor_.y * b.height(), b.width(), b.height()};
}

double View::presentationAlpha() const {
    std::vector<double> v;
    double a = alpha_;
    if (ViewAnimations::current(*this, AnimatedProperty::Alpha, v)) a = v[0];
    // An "opacity" animation on the layer can override the interpolated alpha.
    return layer.presentationValue("opacity", a);
}

Transform View::presentationTransform() const {
    std::vector<double> v;
    Transform t = transform_;
    if (ViewAnimations::current(*this, AnimatedProperty::Transform, v))
        t = {v[0], v[1], v[2], v[3], v[4], v[5]};
    // Layer scale animations replace the transform with a pure scale; the per-axis keys then
    // override a and d alone.
    if (layer.hasAnimations()) {
        double s = layer.presentationValue("transform.scale", std::nan(""));
        if (std::isnan(s)) s = layer.presentationValue("transform", std::nan(""));
        if (!std::isnan(s)) t = Transform::scale(s, s);
        double sx = layer.presentationValue("transform.scale.x", std::nan(""));
        double sy = layer.presentationValue("transform.scale.y", std::nan(""));
        if (!std::isnan(sx)) t.a = sx;
        if (!std::isnan(sy)) t.d = sy;
    }
    return t;
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    animate(duration, 0, 0, changes, std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
    // A fresh group for each call; a nested animate inside `changes` pushes its own context on
    // top.
    Context ctx;
    ctx.group->duration = std::max(0.0, duration);
    ctx.group->delay = std::max(0.0, delay);
    ctx.group->curve = options;
    contexts().push_back(ctx);
    if (changes) changes();
    // Copies the innermost context before popping it, in case `changes` altered its group or
    // callback.
    Context done = contexts().back();
    contexts().pop_back();
    // Scheduled even when `changes` recorded nothing, after delay plus duration.
    finish(done, std::move(completion));
}

void View::transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                      const std::function<void()>& changes, std::function<void(bool)> completion) {
    if (view) {
        const char* type = "transition";
        switch (options & (7u << 20)) {
        case TransitionFlipFromLeft:
            type = "flipFromLeft";
            break;
        case TransitionFlipFromRight:
            type = "flipFromRight";
            break;
        case TransitionCurlUp:
            type = "curlUp";
            break;
        case TransitionCurlDown:
            type = "curlDown";
            break;
        case TransitionCrossDissolve:
            type = "crossDissolve";
            break;
        default:
            break;
        }
        // The layer carries the visual transition; properties set in `changes` take their values
        // at once.
        view->layer.addTransition({type, "", duration});
    }
    performWithoutAnimation(changes);
    // A context made only for timing, with no delay, so completion fires after `duration`.
    Context ctx;
    ctx.group->duration = std::max(0.0, duration);
    finish(ctx, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    Context ctx;
    // Marks the context disabled, so changes here end any running animation of the property they
    // touch.
    ctx.disabled = true;
    contexts().push_back(ctx);
    if (changes) changes();
    contexts().pop_back();
}

void View::beginAnimations(const std::string& name) {
    Context ctx;
    ctx.name = name;
    contexts().push_back(ctx);
}

void View::setAnimationDuration(double s) {
    // Applies to the innermost context, which is whatever context is open, not necessarily one
    // from beginAnimations.
    if (!contexts().empty()) contexts().back().group->duration = std::max(0.0, s);
}
void View::setAnimationDidStop(std::function<void(const std::string&, bool)> fn) {
    if (!contexts().empty()) contexts().back().didStop = std::move(fn);
}

void View::commitAnimations() {
    // A commit with no open context is ignored.
    if (contexts().empty()) return;
    Context done = contexts().back();
    contexts().pop_back();
    finish(done, nullptr);
}

} // namespace ui
