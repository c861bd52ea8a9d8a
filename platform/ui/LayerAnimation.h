#pragma once
// A layer animation of one key path ("strokeEnd", "opacity", "transform.scale", "transform" as a
// uniform scale, ...): from/to values or keyframes over a duration on the run loop's clock. It
// changes only what is drawn; with removedOnCompletion off and fill mode forwards the last value
// stays drawn. Groups run several together. The delegate's stop call always comes, once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class TimingFunction { Linear, EaseIn, EaseOut, EaseInEaseOut, Default };
enum class FillMode { Removed, Forwards, Backwards, Both };

class LayerAnimation : public std::enable_shared_from_this<LayerAnimation> {
public:
    static std::shared_ptr<LayerAnimation> basic(const std::string& keyPath, double from, double to,
                                                 double duration);
    static std::shared_ptr<LayerAnimation> keyframe(const std::string& keyPath, std::vector<double> values,
                                                    double duration);
    static std::shared_ptr<LayerAnimation> group(std::vector<std::shared_ptr<LayerAnimation>> members,
                                                 double duration);

    std::string keyPath;
    std::vector<double> values;   // two for a basic animation, more for keyframes
    std::vector<double> keyTimes; // 0–1, one per value; empty: evenly spread
    std::vector<std::shared_ptr<LayerAnimation>> members;
    double duration{0.25};
    double beginDelay{0};
    TimingFunction timing{TimingFunction::Default};
    bool removedOnCompletion{true};
    FillMode fillMode{FillMode::Removed};
    bool autoreverses{false};
    float repeatCount{0};

    std::function<void(LayerAnimation&)> didStart;
    std::function<void(LayerAnimation&, bool finished)> didStop;

    // Set when added to a layer (run-loop clock seconds).
    double startTime() const { return start_; }
    bool isFinished(double now) const;
    // Duration with repeats and reversal.
    double totalDuration() const;
    // The value of `path` at `now` (this animation or a member of its group); false when it does
    // not animate `path` or is not drawn at that time.
    bool valueFor(const std::string& path, double now, double& out) const;

private:
    friend class AnimationHost;
    void started(double now);
    void stopped(bool finished);
    bool valueAt(double t, double& out) const;
    double start_{0};
    bool running_{false};
    uint64_t timer_{0};
};

} // namespace ui
