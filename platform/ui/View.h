#pragma once
// A rectangle on screen with its own subviews, drawn back to front, receiving touches.
// Geometry follows the phone platform's layers: a view has a position in its superview (where its
// anchor point sits, the centre by default), a bounds (size, and an origin that scrolls its
// content) and a transform applied around the anchor point. `frame()` is the untransformed
// rectangle in the superview.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Drawn.h"
#include "ui/Layer.h"
#include "ui/Responder.h"

namespace ui {

class GestureRecognizer;

// An affine transform (scale, rotation, translation) applied around the view's anchor point.
struct Transform {
    double a{1}, b{0}, c{0}, d{1}, tx{0}, ty{0};

    static Transform identity() { return {}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Transform rotation(double radians);
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    gfx::Point apply(gfx::Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Transform inverted() const;
    bool operator==(const Transform&) const = default;
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right
};

enum AnimationOptions : unsigned {
    AnimationCurveEaseInOut = 0,
    AnimationCurveEaseIn = 1u << 16,
    AnimationCurveEaseOut = 2u << 16,
    AnimationCurveLinear = 3u << 16,
    AnimationAllowUserInteraction = 1u << 1,
    AnimationBeginFromCurrentState = 1u << 2,
    TransitionNone = 0,
    TransitionFlipFromLeft = 1u << 20,
    TransitionFlipFromRight = 2u << 20,
    TransitionCurlUp = 3u << 20,
    TransitionCurlDown = 4u << 20,
    TransitionCrossDissolve = 5u << 20,
};

class View : public Responder {
public:
    View();
    explicit View(const gfx::Rect& frame);
    ~View() override;

    template <class T> std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // ---- geometry -------------------------------------------------------------------------
    gfx::Rect frame() const;
    virtual void setFrame(const gfx::Rect& frame);
    gfx::Rect bounds() const { return bounds_; }
    virtual void setBounds(const gfx::Rect& bounds);
    gfx::Point center() const;
    void setCenter(gfx::Point center);
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& t);
    // The point of the bounds (0–1 each way) placed at the position; changing it keeps the
    // position, so the view moves.
    gfx::Point anchorPoint() const { return anchor_; }
    void setAnchorPoint(gfx::Point anchor);
    // Convenience for frame parts.
    double x() const { return frame().x(); }
    double y() const { return frame().y(); }
    double width() const { return bounds_.width(); }
    double height() const { return bounds_.height(); }

    gfx::Point convertPointToView(gfx::Point p, const View* to) const;
    gfx::Point convertPointFromView(gfx::Point p, const View* from) const;
    gfx::Rect convertRectToView(const gfx::Rect& r, const View* to) const;

    // ---- appearance -----------------------------------------------------------------------
    Drawn<gfx::Color> backgroundColor{this, gfx::Color::clear()};
    virtual void setBackgroundColor(gfx::Color c) { backgroundColor = c; }
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    Drawn<bool> hidden{this, false};
    virtual void setHidden(bool h) { hidden = h; }
    bool isHidden() const { return hidden; }
    bool clipsToBounds() const { return layer.masksToBounds; }
    void setClipsToBounds(bool b) { layer.masksToBounds = b; }
    Drawn<ContentMode> contentMode{this, ContentMode::ScaleToFill};
    Layer layer{this};
    int tag{0};
    // Drawn where it stands but after everything else a render draws (a toast over popups and
    // alerts); it stays in its superview for layout and touches.
    Drawn<bool> drawsAboveAll{this, false};
    // Lets the desktop host and tests tell views apart; never shown.
    std::string accessibilityIdentifier;

    // ---- interaction ----------------------------------------------------------------------
    bool userInteractionEnabled{true};
    bool multipleTouchEnabled{false};
    // While a touch is on this view, no other touch anywhere is delivered (and a touch-down on
    // this view is ignored while other touches are down).
    bool exclusiveTouch{false};

    // ---- hierarchy ------------------------------------------------------------------------
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    std::shared_ptr<View> superview() const { return superview_.lock(); }
    View* superviewPtr() const { return superviewRaw_; }
    bool isDescendantOfView(const View* view) const;
    // This view or the first descendant (depth first, in subview order) with `tag`.
    std::shared_ptr<View> viewWithTag(int tag);
    // The root of this tree when that root is a window (isWindow()), else nullptr.
    std::shared_ptr<View> window() const;
    virtual bool isWindow() const { return false; }
    // The topmost ancestor (this view when it has no superview).
    View* rootView();

    // ---- layout ---------------------------------------------------------------------------
    // Marks the view to be laid out before the next frame (which it asks for: layout moves what is
    // drawn).
    void setNeedsLayout() {
        needsLayout_ = true;
        displayChanged();
    }
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view (when marked) and then its subviews, recursively.
    void layoutIfNeeded();
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();

    // ---- drawing --------------------------------------------------------------------------
    // Draws the view's own content in its bounds coordinates, after the background and before
    // the subviews. The default draws nothing.
    virtual void draw(gfx::Canvas& canvas, const gfx::Rect& rect);
    // Drawing over the subviews (separators, borders of their own). The default draws nothing.
    virtual void drawAfterSubviews(gfx::Canvas& /*canvas*/, const gfx::Rect& /*rect*/) {}
    // Where draw() paints wholly opaque, whatever is under it (bounds coordinates): a view that
    // paints its own content (a picture, a bar) says so, and what it covers is left undrawn. Empty
    // (the default): nowhere.
    virtual gfx::Rect opaqueDrawingRect() const { return {}; }
    // What draw() draws changed: the next frame draws it (ui::Display). The platform's own views
    // and properties say so themselves; a view drawing state of its own calls this when it changes.
    void setNeedsDisplay() { displayChanged(); }
    // What is drawn of this view changed (a drawn property, its place, its subviews): while it is
    // in a window, the display needs a frame. A view elsewhere is drawn once it joins one.
    void displayChanged() const;
    // A view that `host` draws as part of itself (a button's title and image) and is no subview:
    // what changes it lays the host out again, and so draws it anew. Null: none.
    void setDrawnBy(View* host) { drawnBy_ = host; }

    // ---- touches --------------------------------------------------------------------------
    // The deepest visible, interactive descendant under `point` (in this view's bounds
    // coordinates), or this view, or nullptr. Hidden views, views with alpha below 0.01 and views
    // with interaction off are skipped with their subviews.
    virtual std::shared_ptr<View> hitTest(gfx::Point point, const Event* event);
    virtual bool pointInside(gfx::Point point, const Event* event) const;
    std::shared_ptr<Responder> nextResponder() const override;
    // A controller owning this view as its root sets itself here; it becomes the next responder.
    std::weak_ptr<Responder> nextResponderOverride;

    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
    void removeGestureRecognizer(const GestureRecognizer* g);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

    // Makes this view or any descendant resign first responder; with `force`, even one that
    // would refuse. Returns whether none is first responder any more.
    bool endEditing(bool force);

    // ---- animations -----------------------------------------------------------------------
    // Changes to frame, centre, bounds, alpha and transform made inside `changes` move from the
    // old value to the new over `duration` on the run loop's clock. Model values take their final
    // value at once; only the drawing moves. `completion` always runs, once, after the duration
    // (finished = false when a later animation of the same property replaced it).
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = nullptr);
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = nullptr);
    // A transition on `view`: recorded on its layer, `changes` applied at once, completion after.
    static void transition(const std::shared_ptr<View>& view, double duration, unsigned options,
                           const std::function<void()>& changes,
                           std::function<void(bool finished)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& changes);
    // The older "animation context" form: changes between begin and commit animate together.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> fn);
    static void commitAnimations();
    // Whether any property animation of this view is still running (tests).
    bool isAnimating() const;

    // The values drawn now (model values while nothing animates).
    gfx::Rect presentationFrame() const;
    double presentationAlpha() const;
    Transform presentationTransform() const;

protected:
    virtual void layoutSubviews() {}
    virtual void willMoveToSuperview(View* /*newSuperview*/) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* /*subview*/) {}
    virtual void willRemoveSubview(View* /*subview*/) {}

private:
    friend class Renderer;
    friend struct ViewAnimations;
    void attach(const std::shared_ptr<View>& view, size_t index);
    void notifyWindowChange();
    void setPosition(gfx::Point p);
    gfx::Point position_{0, 0};
    gfx::Rect bounds_;
    gfx::Point anchor_{0.5, 0.5};
    Transform transform_;
    double alpha_{1};
    bool needsLayout_{true};
    View* drawnBy_{nullptr};
    std::vector<std::shared_ptr<View>> subviews_;
    std::weak_ptr<View> superview_;
    View* superviewRaw_{nullptr};
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    struct PropertyAnimations;
    std::unique_ptr<PropertyAnimations> anims_;
};

} // namespace ui
