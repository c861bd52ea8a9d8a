/*
 * Keeps each view's geometry, its place in the tree, its layout flag, its hit-testing and its
 * gesture recognisers. Every setter that changes what is drawn first hands the old and new values
 * to ViewAnimations::recordChange, so an enclosing animation can move the drawing. It then calls
 * displayChanged, which asks for a frame only when the tree hangs under a window. Points are
 * converted by climbing superviewRaw_ links to the root and walking back down, using the position,
 * anchor, bounds origin and transform at each step. Hit-testing reuses that downward step,
 * fromSuper, to bring the point into each child's bounds.
 */
#include "ui/View.h"

#include <algorithm>
#include <cmath>

#include "base/RunLoop.h"
#include "ui/Display.h"
#include "ui/GestureRecognizer.h"
#include "ui/ViewAnimations.h"

namespace ui {

// ---- transform -----------------------------------------------------------------------------

Transform Transform::rotation(double r) {
    // With apply(), x' = cos·x − sin·y and y' = sin·x + cos·y, so a rotation of π/2 carries (1, 0)
    // to (0, 1).
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

Transform Transform::inverted() const {
    double det = a * d - b * c;
    // A singular matrix (zero scale, say) yields the all-zero transform, which sends every point
    // to (0, 0).
    if (std::abs(det) < 1e-12) return Transform{0, 0, 0, 0, 0, 0};
    Transform r{d / det, -b / det, -c / det, a / det, 0, 0};
    // The inverse's translation is minus the original translation passed through the inverse
    // linear part: translation(10, 5) gives tx = −10, ty = −5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// ---- construction ----------------------------------------------------------------------------

void drawnChanged(View* owner) {
    // With no owner, the change goes straight to the display without the window check that
    // View::displayChanged makes.
    if (owner)
        owner->displayChanged();
    else
        Display::setNeedsDisplay();
}

void View::displayChanged() const {
    // A view drawn as part of a host redraws by relaying the host out, since it has no window
    // chain of its own.
    if (drawnBy_) {
        drawnBy_->setNeedsLayout();
        return;
    }
    const View* v = this;
    while (v->superviewRaw_)
        v = v->superviewRaw_;
    // A tree not rooted in a window asks for nothing; it is drawn once it joins one.
    if (v->isWindow()) Display::setNeedsDisplay();
}

View::View() = default;

View::View(const gfx::Rect& frame) {
    bounds_ = gfx::Rect{0, 0, frame.width(), frame.height()};
    // The position is where the anchor sits: frame (10, 20, 100, 40) with the default anchor (0.5,
    // 0.5) gives position (60, 40), while the bounds origin stays 0.
    position_ = {frame.x() + anchor_.x * frame.width(), frame.y() + anchor_.y * frame.height()};
}

View::~View() {
    for (auto& s : subviews_) {
        // Clears each child's back-pointers so none is left pointing at this destroyed view while
        // the child lives on elsewhere.
        s->superviewRaw_ = nullptr;
        s->superview_.reset();
    }
}

// ---- geometry --------------------------------------------------------------------------------

gfx::Rect View::frame() const {
    // Inverts the constructor's arithmetic and ignores the transform: position (60, 40), anchor
    // 0.5 and size 100×40 give origin (10, 20).
    return {position_.x - anchor_.x * bounds_.width(), position_.y - anchor_.y * bounds_.height(),
            bounds_.width(), bounds_.height()};
}

void View::setPosition(gfx::Point p) {
    if (p == position_) return;
    // Recorded before position_ changes, so the animation sees the old value as its start.
    ViewAnimations::recordChange(*this, AnimatedProperty::Position, {position_.x, position_.y}, {p.x, p.y});
    position_ = p;
    displayChanged();
}

void View::setFrame(const gfx::Rect& f) {
    // Only the size comes from the frame; the bounds origin (a scroll offset) is kept.
    gfx::Rect b{bounds_.x(), bounds_.y(), f.width(), f.height()};
    if (b != bounds_) {
        ViewAnimations::recordChange(*this, AnimatedProperty::Bounds,
                                     {bounds_.x(), bounds_.y(), bounds_.width(), bounds_.height()},
                                     {b.x(), b.y(), b.width(), b.height()});
        bool resized = b.size != bounds_.size;
        bounds_ = b;
        displayChanged();
        // Layout reruns only on a size change, not on a move.
        if (resized) setNeedsLayout();
    }
    // Always runs; setPosition returns early when the position is unchanged.
    setPosition({f.x() + anchor_.x * f.width(), f.y() + anchor_.y * f.height()});
}

void View::setBounds(const gfx::Rect& b) {
    if (b == bounds_) return;
    ViewAnimations::recordChange(*this, AnimatedProperty::Bounds,
                                 {bounds_.x(), bounds_.y(), bounds_.width(), bounds_.height()},
                                 {b.x(), b.y(), b.width(), b.height()});
    // A change of origin alone (scrolling content) redraws without laying out again.
    bool resized = b.size != bounds_.size;
    bounds_ = b;
    displayChanged();
    if (resized) setNeedsLayout();
}

gfx::Point View::center() const {
    // The position, which is the geometric centre only while the anchor is (0.5, 0.5).
    return position_;
}
void View::setCenter(gfx::Point c) {
    setPosition(c);
}

void View::setTransform(const Transform& t) {
    if (t == transform_) return;
    const Transform& o = transform_;
    ViewAnimations::recordChange(*this, AnimatedProperty::Transform, {o.a, o.b, o.c, o.d, o.tx, o.ty},
                                 {t.a, t.b, t.c, t.d, t.tx, t.ty});
    transform_ = t;
    displayChanged();
}

void View::setAnchorPoint(gfx::Point a) {
    // Not animated; the position stays, so the frame shifts. Moving the anchor from (0.5, 0.5) to
    // (0, 0) on a 100×40 view moves the frame by (+50, +20).
    if (a == anchor_) return;
    anchor_ = a;
    displayChanged();
}

void View::setAlpha(double a) {
    // Clamped before the comparison, so setting 1.5 on an opaque view changes nothing and records
    // nothing.
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    ViewAnimations::recordChange(*this, AnimatedProperty::Alpha, {alpha_}, {a});
    alpha_ = a;
    displayChanged();
}

namespace {

// A point in `v`'s bounds coordinates, in its superview's bounds coordinates.
gfx::Point toSuper(const View& v, gfx::Point p) {
    gfx::Rect b = v.bounds();
    gfx::Point a = v.anchorPoint();
    // Moves the point relative to the anchor: bounds (0, 0, 100, 40) with anchor 0.5 turns (0, 0)
    // into (−50, −20). Adding a centre of (60, 40) later gives (10, 20), the frame's origin.
    gfx::Point r{p.x - b.x() - a.x * b.width(), p.y - b.y() - a.y * b.height()};
    r = v.transform().apply(r);
    return {v.center().x + r.x, v.center().y + r.y};
}

gfx::Point fromSuper(const View& v, gfx::Point p) {
    gfx::Rect b = v.bounds();
    gfx::Point a = v.anchorPoint();
    gfx::Point r{p.x - v.center().x, p.y - v.center().y};
    // Skips inverting when the transform is identity; a singular transform inverts to all zeros,
    // so every point maps to the anchor.
    if (!v.transform().isIdentity()) r = v.transform().inverted().apply(r);
    return {r.x + b.x() + a.x * b.width(), r.y + b.y() + a.y * b.height()};
}

} // namespace

gfx::Point View::convertPointToView(gfx::Point p, const View* to) const {
    // Up to the root, then down to `to`.
    const View* v = this;
    while (v) {
        // Stops as soon as `to` turns out to be an ancestor, so no conversion through window space
        // happens.
        if (v == to) return p;
        // When this loop breaks, v is this tree's root and p is in the root's bounds coordinates.
        if (!v->superviewRaw_) break;
        p = toSuper(*v, p);
        v = v->superviewRaw_;
    }
    // p is now in the root's bounds coordinates; the root itself sits in "window" space.
    if (!to) return p;
    // A view of another tree (one taken off the window, say) is reached through window space.
    const View* toRoot = to;
    while (toRoot->superviewRaw_)
        toRoot = toRoot->superviewRaw_;
    // When `to` shares this root, the walk down starts from the root; otherwise p is read as
    // window space (nullptr).
    return to->convertPointFromView(p, toRoot == v ? v : nullptr);
}

gfx::Point View::convertPointFromView(gfx::Point p, const View* from) const {
    if (from == this) return p;
    // Bring p to the root's coordinates, then walk down the chain to this view.
    const View* root = this;
    std::vector<const View*> chain;
    // Collects this view and every ancestor up to the root, which comes last.
    for (const View* v = this; v; v = v->superviewRaw_) {
        chain.push_back(v);
        root = v;
    }
    // A null `from` means p is already in the root's coordinates.
    gfx::Point inRoot = from ? from->convertPointToView(p, root) : p;
    gfx::Point q = inRoot;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The root is skipped because inRoot is already in its coordinates. Each view below it
        // then converts from its superview's space into its own.
        if (*it == root) continue;
        q = fromSuper(**it, q);
    }
    return q;
}

gfx::Rect View::convertRectToView(const gfx::Rect& r, const View* to) const {
    // Only two opposite corners are converted. The result spans them, with min and abs keeping the
    // size positive under a flipping scale.
    gfx::Point a = convertPointToView(r.origin, to);
    gfx::Point b = convertPointToView({r.maxX(), r.maxY()}, to);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// ---- hierarchy -------------------------------------------------------------------------------

void View::attach(const std::shared_ptr<View>& view, size_t index) {
    // A null view, or adding a view to itself, is ignored.
    if (!view || view.get() == this) return;
    displayChanged();
    // Adding to the same superview only reorders.
    if (view->superviewRaw_ == this) {
        // Reordering within the same superview fires no move callbacks and marks no layout.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        size_t old = size_t(it - subviews_.begin());
        subviews_.erase(it);
        // Erasing an earlier slot shifts later ones down. Re-adding A to [A, B, C] at index 3
        // becomes index 2, giving [B, C, A].
        if (index > old) --index;
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
        return;
    }
    // Holds the view while it is erased from its old superview's list, which may hold its last
    // reference.
    auto keep = view;
    // Taken before the move, so the window comparison at the end can tell whether didMoveToWindow
    // must run.
    std::shared_ptr<View> oldWindow = view->window();
    view->willMoveToSuperview(this);
    if (view->superviewRaw_) {
        View* old = view->superviewRaw_;
        old->displayChanged();
        old->willRemoveSubview(view.get());
        auto& list = old->subviews_;
        list.erase(std::remove(list.begin(), list.end(), view), list.end());
        old->setNeedsLayout();
    }
    view->superviewRaw_ = this;
    // Stays empty when this view is not owned by a shared_ptr, though superviewRaw_ is still set.
    view->superview_ = std::dynamic_pointer_cast<View>(weak_from_this().lock());
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    view->setNeedsLayout();
    setNeedsLayout();
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Sent down the moved subtree only when its window really changed, which includes moving from
    // one window to another.
    if (view->window() != oldWindow) view->notifyWindowChange();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index) {
    attach(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == sibling; });
    // A sibling that is not a subview puts the new view on top.
    attach(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()));
}

void View::removeFromSuperview() {
    View* parent = superviewRaw_;
    if (!parent) return;
    parent->displayChanged();
    // Keeps this view alive through the erase below, since the list may hold its last owner.
    auto self = std::dynamic_pointer_cast<View>(shared_from_this());
    std::shared_ptr<View> oldWindow = window();
    // A first responder inside the leaving subtree is made to resign, even if it refuses.
    if (oldWindow) endEditing(true);
    willMoveToSuperview(nullptr);
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    superviewRaw_ = nullptr;
    superview_.reset();
    parent->setNeedsLayout();
    didMoveToSuperview();
    // After removal window() is null, so the notice is sent only if the view had been in a window.
    if (oldWindow) notifyWindowChange();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    // Already in front: nothing moves (a list brings its headers forward on every layout).
    if (it == subviews_.end() || it + 1 == subviews_.end()) return;
    // Held while erased and re-appended, so the view is not destroyed in between.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    displayChanged();
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& s) { return s.get() == view; });
    if (it == subviews_.end() || it == subviews_.begin()) return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
    displayChanged();
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superviewRaw_)
        if (v == view) return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int t) {
    // Depth-first pre-order search; since tag defaults to 0, viewWithTag(0) returns this view
    // unless its tag was changed.
    if (tag == t) return std::dynamic_pointer_cast<View>(shared_from_this());
    for (auto& s : subviews_)
        if (auto found = s->viewWithTag(t)) return found;
    return nullptr;
}

View* View::rootView() {
    View* v = this;
    while (v->superviewRaw_)
        v = v->superviewRaw_;
    return v;
}

std::shared_ptr<View> View::window() const {
    const View* v = this;
    while (v->superviewRaw_)
        v = v->superviewRaw_;
    if (!v->isWindow()) return nullptr;
    // Null when the window root is not owned by a shared_ptr.
    return std::dynamic_pointer_cast<View>(const_cast<View*>(v)->weak_from_this().lock());
}

void View::notifyWindowChange() {
    didMoveToWindow();
    // Iterates a copy, because didMoveToWindow may add or remove subviews.
    auto subs = subviews_;
    for (auto& s : subs)
        s->notifyWindowChange();
}

// ---- layout ----------------------------------------------------------------------------------

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before layoutSubviews, so a setNeedsLayout made during layout stays set for the
        // next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    auto subs = subviews_;
    for (auto& s : subs)
        s->layoutIfNeeded();
}

gfx::Size View::sizeThatFits(gfx::Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    // The origin is kept; with the default sizeThatFits (the current size) this changes nothing.
    gfx::Size s = sizeThatFits(bounds_.size);
    gfx::Rect f = frame();
    setFrame({f.x(), f.y(), s.width, s.height});
}

void View::draw(gfx::Canvas&, const gfx::Rect&) {}

// ---- touches ---------------------------------------------------------------------------------

bool View::pointInside(gfx::Point p, const Event*) const {
    return bounds_.contains(p);
}

std::shared_ptr<View> View::hitTest(gfx::Point p, const Event* event) {
    if (hidden || !userInteractionEnabled || alpha_ < 0.01) return nullptr;
    // Checked before the subviews, so parts of subviews lying outside these bounds cannot be hit.
    if (!pointInside(p, event)) return nullptr;
    auto subs = subviews_;
    // Last subview first: the frontmost one under the point wins. The point is converted into each
    // child's bounds coordinates before the child tests it.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (auto hit = (*it)->hitTest(fromSuper(**it, p), event)) return hit;
    }
    return std::dynamic_pointer_cast<View>(shared_from_this());
}

std::shared_ptr<Responder> View::nextResponder() const {
    // The override wins while its responder lives; otherwise the superview is next and a root has
    // none.
    if (auto o = nextResponderOverride.lock()) return o;
    if (superviewRaw_) return superviewRaw_->shared_from_this();
    return nullptr;
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    if (!g) return;
    // A recogniser belongs to one view at a time and is detached from its previous view first.
    if (auto old = g->view()) old->removeGestureRecognizer(g.get());
    g->view_ = std::dynamic_pointer_cast<View>(shared_from_this());
    gestures_.push_back(g);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& x) { return x.get() == g; });
    if (it == gestures_.end()) return;
    (*it)->view_.reset();
    gestures_.erase(it);
}

bool View::endEditing(bool force) {
    auto fr = Responder::firstResponder();
    auto v = std::dynamic_pointer_cast<View>(fr);
    // No view first responder, or one outside this subtree: nothing to resign, so the result is
    // true.
    if (!v || !v->isDescendantOfView(this)) return true;
    if (v->resignFirstResponder()) return true;
    // Unforced, a refusal leaves the responder in place and returns false.
    if (!force) return false;
    v->forceResignFirstResponder();
    return true;
}

} // namespace ui
