#pragma once
// The drawn properties of a view that the phone platform keeps on its layer (corners, border,
// shadow, anchor-free styling), shape sublayers, and the layer animations that run on them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "ui/Drawn.h"

namespace ui {

class LayerAnimation;

// Layer animations attached under keys; they change only what is drawn, never the model values.
class AnimationHost {
public:
    void addAnimation(std::shared_ptr<LayerAnimation> anim, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    // The value drawn for `keyPath` now: the running (or kept) animation's value, else `model`.
    double presentationValue(const std::string& keyPath, double model) const;
    bool hasAnimations() const { return !animations_.empty(); }

private:
    std::vector<std::pair<std::string, std::shared_ptr<LayerAnimation>>> animations_;
};

// A shape drawn over its view's content: a path stroked and/or filled, drawable in part.
class ShapeLayer : public AnimationHost {
public:
    Drawn<gfx::Rect> frame;
    Drawn<gfx::Path> path;
    Drawn<gfx::Color> strokeColor{gfx::Color::clear()};
    Drawn<gfx::Color> fillColor{gfx::Color::clear()};
    Drawn<double> lineWidth{1.0};
    Drawn<gfx::LineCap> lineCap{gfx::LineCap::Butt};
    Drawn<gfx::LineJoin> lineJoin{gfx::LineJoin::Miter};
    Drawn<double> strokeStart{0.0};
    Drawn<double> strokeEnd{1.0};
    // On/off lengths of a dashed stroke; empty: solid.
    Drawn<std::vector<double>> lineDashPattern;
    Drawn<double> lineDashPhase{0.0};
    Drawn<double> opacity{1.0};
    Drawn<bool> hidden{false};

    void draw(gfx::Canvas& canvas) const;

private:
    // The fill's and the stroke's coverage, laid down again while the shape stays the same.
    mutable gfx::RasterCache fillRaster_;
    mutable gfx::RasterCache strokeRaster_;
};

// A record of a transition asked for on a layer ("fade", "push"...). Transitions are kept, not drawn.
struct Transition {
    std::string type;
    std::string subtype;
    double duration{0};
};

class Layer : public AnimationHost {
public:
    // The layer of `owner`: what changes it says so to that view.
    explicit Layer(View* owner = nullptr) : owner_(owner) {}
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

private:
    View* owner_;

public:
    Drawn<double> cornerRadius{owner_, 0};
    Drawn<bool> masksToBounds{owner_, false};
    Drawn<double> borderWidth{owner_, 0};
    Drawn<gfx::Color> borderColor{owner_, gfx::Color::black()};
    Drawn<gfx::Color> shadowColor{owner_, gfx::Color::black()};
    Drawn<double> shadowOpacity{owner_, 0};
    Drawn<gfx::Point> shadowOffset{owner_, gfx::Point{0, -3}};
    Drawn<double> shadowRadius{owner_, 3};

    Drawn<std::vector<std::shared_ptr<ShapeLayer>>> sublayers{owner_};
    void addSublayer(std::shared_ptr<ShapeLayer> layer) { sublayers.push_back(std::move(layer)); }
    void removeSublayer(const ShapeLayer* layer);

    void addTransition(const Transition& t) { transitions.push_back(t); }
    std::vector<Transition> transitions;
};

} // namespace ui
