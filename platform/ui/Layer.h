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
    gfx::Rect frame;
    gfx::Path path;
    gfx::Color strokeColor{gfx::Color::clear()};
    gfx::Color fillColor{gfx::Color::clear()};
    double lineWidth{1};
    gfx::LineCap lineCap{gfx::LineCap::Butt};
    gfx::LineJoin lineJoin{gfx::LineJoin::Miter};
    double strokeStart{0};
    double strokeEnd{1};
    // On/off lengths of a dashed stroke; empty: solid.
    std::vector<double> lineDashPattern;
    double lineDashPhase{0};
    double opacity{1};
    bool hidden{false};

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
    double cornerRadius{0};
    bool masksToBounds{false};
    double borderWidth{0};
    gfx::Color borderColor{gfx::Color::black()};
    gfx::Color shadowColor{gfx::Color::black()};
    double shadowOpacity{0};
    gfx::Point shadowOffset{0, -3};
    double shadowRadius{3};

    std::vector<std::shared_ptr<ShapeLayer>> sublayers;
    void addSublayer(std::shared_ptr<ShapeLayer> layer) { sublayers.push_back(std::move(layer)); }
    void removeSublayer(const ShapeLayer* layer);

    void addTransition(const Transition& t) { transitions.push_back(t); }
    std::vector<Transition> transitions;
};

} // namespace ui
