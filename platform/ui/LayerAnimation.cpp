/*
 * Evaluates layer animations of three kinds: basic, keyframe and group. Values are computed on
 * demand from the main run loop's clock rather than stepped frame by frame. Adding an animation to
 * a host records its start and schedules a timer that calls stopped(true) after the delay plus the
 * total duration. Removing it calls stopped(false), which cancels that timer. presentationValue
 * lays every live animation's value for a key path over the model value and asks the display to
 * redraw while any of them is still running. ShapeLayer::draw reads its opacity and stroke range
 * through it.
 */
#include "ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "ui/Display.h"
#include "ui/Layer.h"

namespace ui {

namespace {

// Maps linear progress onto a curve after clamping to [0, 1]. At 0.5, EaseIn gives 0.25, EaseOut
// 0.75 and EaseInEaseOut 0.5; Default behaves as Linear.
double timed(TimingFunction f, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (f) {
    case TimingFunction::Linear:
        return t;
    case TimingFunction::EaseIn:
        return t * t;
    case TimingFunction::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case TimingFunction::EaseInEaseOut:
        return t * t * (3 - 2 * t);
    case TimingFunction::Default:
        return t;
    }
    return t;
}

} // namespace

std::shared_ptr<LayerAnimation> LayerAnimation::basic(const std::string& keyPath, double from, double to,
                                                      double duration) {
    // A basic animation is a keyframe animation with two values.
    auto a = std::make_shared<LayerAnimation>();
    a->keyPath = keyPath;
    a->values = {from, to};
    a->duration = duration;
    return a;
}

std::shared_ptr<LayerAnimation> LayerAnimation::keyframe(const std::string& keyPath,
                                                         std::vector<double> values, double duration) {
    auto a = std::make_shared<LayerAnimation>();
    a->keyPath = keyPath;
    a->values = std::move(values);
    a->duration = duration;
    return a;
}

std::shared_ptr<LayerAnimation> LayerAnimation::group(std::vector<std::shared_ptr<LayerAnimation>> members,
                                                      double duration) {
    auto a = std::make_shared<LayerAnimation>();
    // A group has no key path or values of its own; only its members give values.
    a->members = std::move(members);
    a->duration = duration;
    return a;
}

double LayerAnimation::totalDuration() const {
    // Duration 1, autoreversing, repeatCount 3 gives 6. A repeat count below 1, including 0, plays
    // once.
    double once = duration * (autoreverses ? 2 : 1);
    return once * std::max(1.0f, repeatCount);
}

bool LayerAnimation::isFinished(double now) const {
    return now >= start_ + totalDuration();
}

bool LayerAnimation::valueFor(const std::string& path, double now, double& out) const {
    double local = now - start_;
    bool after = local >= totalDuration();
    bool before = local < 0;
    // Outside the active time, a value is given only when the fill mode holds it on that side.
    if (after && fillMode != FillMode::Forwards && fillMode != FillMode::Both) return false;
    if (before && fillMode != FillMode::Backwards && fillMode != FillMode::Both) return false;
    double t;
    if (after) {
        // After the end an autoreversing animation rests at its start value, any other at its end
        // value.
        t = autoreverses ? 0 : 1;
    } else if (before || duration <= 0) {
        t = 0;
    } else {
        double cycle = duration * (autoreverses ? 2 : 1);
        // Duration 1, autoreversing, local time 1.5: the cycle is 2, so t is 1.5 and folds back to
        // 0.5. Without autoreverse, local time 2.3 gives t = 0.3.
        double in = std::fmod(local, cycle);
        t = in / duration;
        if (t > 1) t = 2 - t;
    }
    if (!members.empty()) {
        // Members run on the group's clock, each over its own duration within the group's.
        for (const auto& m : members) {
            // Each member is copied so the group's start and a held fill apply without changing
            // the shared member.
            LayerAnimation copy = *m;
            copy.start_ = start_;
            copy.fillMode = FillMode::Both;
            // A member's time stops at its own end. A 0.5 s member in a 2 s group, at group
            // progress 0.5 (1 s), sits at its end value. The first member with the matching path
            // wins.
            double mt = std::min(t * duration, copy.duration);
            if (copy.keyPath == path && copy.valueAt(mt / std::max(1e-9, copy.duration), out)) return true;
        }
        return false;
    }
    if (path != keyPath) return false;
    return valueAt(t, out);
}

bool LayerAnimation::valueAt(double t, double& out) const {
    // With no values there is nothing to give, and the model value stays.
    if (values.empty()) return false;
    t = timed(timing, t);
    if (values.size() == 1) {
        out = values[0];
        return true;
    }
    size_t n = values.size();
    // keyTimes are used only when there is one per value; otherwise the values are spaced evenly,
    // so three values sit at 0, 0.5 and 1.
    std::vector<double> times = keyTimes;
    if (times.size() != n) {
        times.resize(n);
        for (size_t i = 0; i < n; ++i)
            times[i] = double(i) / double(n - 1);
    }
    if (t <= times.front()) {
        out = values.front();
        return true;
    }
    for (size_t i = 1; i < n; ++i) {
        if (t <= times[i]) {
            double span = times[i] - times[i - 1];
            double f = span <= 0 ? 1 : (t - times[i - 1]) / span;
            // Values {0, 10, 30} at t 0.75 fall between keys 0.5 and 1, halfway, giving 20. A
            // zero-length span jumps to the later value.
            out = values[i - 1] + (values[i] - values[i - 1]) * f;
            return true;
        }
    }
    out = values.back();
    return true;
}

void LayerAnimation::started(double now) {
    // The begin delay is added to the start, so during the delay the animation is in its before
    // phase.
    start_ = now + beginDelay;
    running_ = true;
    if (didStart) {
        std::weak_ptr<LayerAnimation> weak = weak_from_this();
        // didStart is posted rather than called inside addAnimation. The weak pointer skips it if
        // the animation has since been freed.
        base::RunLoop::main().post([weak] {
            if (auto a = weak.lock())
                if (a->didStart) a->didStart(*a);
        });
    }
    std::weak_ptr<LayerAnimation> weak = weak_from_this();
    // The animation object lives as long as its layer holds it; its stop call comes either way.
    auto self = shared_from_this();
    timer_ = base::RunLoop::main().after(beginDelay + totalDuration(), [self] { self->stopped(true); });
}

void LayerAnimation::stopped(bool finished) {
    // The running_ flag makes stopping happen once: a removal after the timer has fired, or a
    // timer after a removal, does nothing.
    if (!running_) return;
    running_ = false;
    // The timer is cancelled only on an early stop; when the timer itself calls in, it has already
    // run.
    if (!finished && timer_) base::RunLoop::main().cancel(timer_);
    timer_ = 0;
    if (didStop) didStop(*this, finished);
}

// ---- AnimationHost -------------------------------------------------------------------------

void AnimationHost::addAnimation(std::shared_ptr<LayerAnimation> anim, const std::string& key) {
    if (!anim) return;
    // A keyed animation replaces the one under the same key, which stops unfinished. Unkeyed
    // animations build up side by side.
    if (!key.empty()) removeAnimation(key);
    animations_.emplace_back(key, anim);
    Display::setNeedsDisplay();
    anim->started(base::RunLoop::main().now());
}

void AnimationHost::removeAnimation(const std::string& key) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](auto& p) { return p.first == key; });
    if (it == animations_.end()) return;
    // Holding the pointer keeps the animation alive through its stop callback after it leaves the
    // list.
    auto anim = it->second;
    animations_.erase(it);
    Display::setNeedsDisplay();
    anim->stopped(false);
}

void AnimationHost::removeAllAnimations() {
    // The list is taken out before any stop callback runs, so callbacks that add or remove
    // animations do not disturb this loop.
    auto all = std::move(animations_);
    animations_.clear();
    if (!all.empty()) Display::setNeedsDisplay();
    for (auto& [k, a] : all)
        a->stopped(false);
}

std::shared_ptr<LayerAnimation> AnimationHost::animationForKey(const std::string& key) const {
    double now = base::RunLoop::main().now();
    for (auto& [k, a] : animations_)
        if (k == key && !(a->removedOnCompletion && a->isFinished(now))) return a;
    return nullptr;
}

std::vector<std::string> AnimationHost::animationKeys() const {
    double now = base::RunLoop::main().now();
    std::vector<std::string> keys;
    for (auto& [k, a] : animations_)
        if (!(a->removedOnCompletion && a->isFinished(now))) keys.push_back(k);
    return keys;
}

double AnimationHost::presentationValue(const std::string& keyPath, double model) const {
    if (animations_.empty()) return model;
    double now = base::RunLoop::main().now();
    double out = model;
    for (auto& [k, a] : animations_) {
        const bool finished = a->isFinished(now);
        if (a->removedOnCompletion && finished) continue;
        // A running animation moves what is drawn on from its start (a value kept after the end
        // stays as it is).
        if (!finished) Display::redrawAt(std::max(now, a->startTime()));
        double v;
        // Later animations in the list override earlier ones on the same key path.
        if (a->valueFor(keyPath, now, v)) out = v;
    }
    return out;
}

// ---- layers ----------------------------------------------------------------------------------

void Layer::removeSublayer(const ShapeLayer* l) {
    // Compares pointers, so every entry of that layer is removed.
    sublayers.erase(std::remove_if(sublayers.begin(), sublayers.end(), [&](auto& s) { return s.get() == l; }),
                    sublayers.end());
}

void ShapeLayer::draw(gfx::Canvas& canvas) const {
    double alpha = presentationValue("opacity", opacity);
    // A hidden layer, a zero alpha or an empty path draws nothing.
    if (hidden || alpha <= 0 || path.isEmpty()) return;
    canvas.save();
    canvas.translate(frame.x(), frame.y());
    // Fill and stroke go through one layer together, so the alpha applies to their combined
    // result.
    if (alpha < 1) canvas.beginLayer(alpha);
    canvas.fillPath(path, fillColor, &fillRaster_);
    gfx::StrokeStyle s;
    s.color = strokeColor;
    s.width = lineWidth;
    s.cap = lineCap;
    s.join = lineJoin;
    s.dashes = lineDashPattern;
    s.dashPhase = lineDashPhase;
    // Only opacity, strokeStart and strokeEnd are read through animations; the other stroke
    // properties use their model values.
    s.strokeStart = presentationValue("strokeStart", strokeStart);
    s.strokeEnd = presentationValue("strokeEnd", strokeEnd);
    canvas.strokePath(path, s, &strokeRaster_);
    if (alpha < 1) canvas.endLayer();
    canvas.restore();
}

} // namespace ui
