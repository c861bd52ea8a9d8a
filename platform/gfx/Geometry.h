/*
 * Plain value types for layout in points. Point and Size make up a Rect, whose accessors derive
 * edges and centres from origin and size. Its geometry methods return new rectangles and leave the
 * receiver unchanged; nothing clamps sizes below zero.
 */
#pragma once
// Points, sizes, rectangles and edge insets in points (1 point = `scale` pixels when drawn).
#include <algorithm>
#include <cmath>

namespace gfx {

struct Point {
    double x{0};
    double y{0};

    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    bool operator==(const Point&) const = default;
};

struct Size {
    double width{0};
    double height{0};

    // A negative width or height also counts as empty, so a rectangle inset past its own size
    // tests empty.
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top{0};
    double left{0};
    double bottom{0};
    double right{0};

    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin{o}, size{s} {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.isEmpty(); }

    // Half-open on the far edges, as the phone platform tests points against rectangles.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // An empty rectangle intersects nothing. Every comparison is strict, so rectangles whose edges
    // only touch do not intersect.
    bool intersects(const Rect& o) const {
        return !isEmpty() && !o.isEmpty() && o.minX() < maxX() && minX() < o.maxX() && o.minY() < maxY() &&
               minY() < o.maxY();
    }
    // When the overlap has no area, this returns the zero Rect at the origin. For example,
    // (0,0,10,10) and (10,0,5,5) give x0 = x1 = 10, so the result is Rect{}.
    Rect intersection(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return Rect{};
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
    Rect offsetBy(double dx, double dy) const { return Rect{x() + dx, y() + dy, width(), height()}; }
    // (0,0,10,10).insetBy(2,3) gives (2,3,6,4). An inset of more than half a side leaves a
    // negative size.
    Rect insetBy(double dx, double dy) const {
        return Rect{x() + dx, y() + dy, width() - 2 * dx, height() - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return Rect{x() + e.left, y() + e.top, width() - e.left - e.right, height() - e.top - e.bottom};
    }
    bool operator==(const Rect&) const = default;
};

} // namespace gfx
