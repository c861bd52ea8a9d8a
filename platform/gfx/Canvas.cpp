#include "Canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "CanvasStats.h"
#include "TextBounds.h"
#include "TextEngine.h"
#include "TextLayout.h"
#include "base/Utf16.h"

namespace gfx {

namespace detail {

bool configureLayout(PangoLayout* layout, const std::string& given, const TextStyle& style, double width,
                     double height) {
    // The text within its budget: what a layout of it costs is bounded whatever it is given, and
    // no more than what the layout shows of it is laid out. Past the frame's budget, a text is
    // given a line's worth. While the frame's room is at the bound on one text, no text is
    // squeezed whatever its cut, and a short one is given whole without measuring its fonts'
    // narrowest character.
    TextCut cut = TextFrame::room() >= TextBounds::graphemes ? textCutFor(style, width, given)
                                                             : textCutFor(style, width);
    const bool ends = cut.keep == TextCut::Keep::Ends;
    const size_t wanted = std::min(cut.graphemes, TextBounds::graphemes / (ends ? 2 : 1));
    const size_t room = TextFrame::room() / (ends ? 2 : 1);
    const bool squeezing = room < wanted && TextBounds::squeezed < wanted;
    if (squeezing) cut.graphemes = std::max(room, TextBounds::squeezed);
    const BoundedText within = boundText(given, style.runs, cut);
    const bool squeezed = squeezing && within.cut();
    TextFrame::spent(within.graphemes(), squeezed);
    const std::string_view text = within.text();
    pango_layout_set_text(layout, text.data(), int(text.size()));
    pango_layout_set_font_description(layout, TextEngine::description(style.font));

    if (!within.runs().empty()) {
        PangoAttrList* attrs = pango_attr_list_new();
        for (const TextRun& run : within.runs()) {
            size_t b0 = base::utf16::byteOffset(text, run.location);
            size_t b1 = base::utf16::byteOffset(text, run.location + run.length);
            if (b1 <= b0) continue;
            if (run.hasColor) {
                auto c = [](double v) { return guint16(std::clamp(v, 0.0, 1.0) * 65535); };
                PangoAttribute* a = pango_attr_foreground_new(c(run.color.r), c(run.color.g), c(run.color.b));
                a->start_index = guint(b0);
                a->end_index = guint(b1);
                pango_attr_list_insert(attrs, a);
                if (run.color.a < 1) {
                    PangoAttribute* al = pango_attr_foreground_alpha_new(guint16(run.color.a * 65535));
                    al->start_index = guint(b0);
                    al->end_index = guint(b1);
                    pango_attr_list_insert(attrs, al);
                }
            }
            if (run.hasFont) {
                PangoAttribute* a = pango_attr_font_desc_new(TextEngine::description(run.font));
                a->start_index = guint(b0);
                a->end_index = guint(b1);
                pango_attr_list_insert(attrs, a);
            }
        }
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }

    switch (style.alignment) {
    case TextAlignment::Left:
        pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
        break;
    case TextAlignment::Center:
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
        break;
    case TextAlignment::Right:
        pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
        break;
    }

    // Pango measures in ints: a size too large for them is as good as no bound at all.
    const double most = double(std::numeric_limits<int>::max()) / PANGO_SCALE;
    bool bounded = width > 0 && width < kUnbounded && width < most;
    if (bounded)
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
    else
        pango_layout_set_width(layout, -1);

    pango_layout_set_wrap(layout, style.lineBreak == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR
                                                                             : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ell = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreak) {
    case LineBreakMode::TruncateHead:
        ell = PANGO_ELLIPSIZE_START;
        break;
    case LineBreakMode::TruncateMiddle:
        ell = PANGO_ELLIPSIZE_MIDDLE;
        break;
    case LineBreakMode::TruncateTail:
        ell = PANGO_ELLIPSIZE_END;
        break;
    default:
        break;
    }
    if (bounded) pango_layout_set_ellipsize(layout, ell);
    if (style.lines == 1) {
        // One line: no wrapping; a bounded width cuts (or ellipsises) the line.
        pango_layout_set_height(layout, -1);
        if (bounded && ell == PANGO_ELLIPSIZE_NONE) pango_layout_set_width(layout, -1);
    } else if (style.lines > 1) {
        pango_layout_set_height(layout, -style.lines);
    } else if (height > 0 && height < most && bounded) {
        pango_layout_set_height(layout, int(height * PANGO_SCALE));
    }
    return squeezed;
}

} // namespace detail

namespace {

// The cut for `style` in a box `width` wide (textCutFor), its lines holding at most the width over
// `narrowest()`, the advance of the narrowest character its fonts lay out.
template <class Narrowest> TextCut cutFor(const TextStyle& style, double width, const Narrowest& narrowest) {
    TextCut cut;
    cut.oneLine = style.lines == 1;
    const double most = double(std::numeric_limits<int>::max()) / PANGO_SCALE;
    if (style.lines < 1 || !(width > 0 && width < kUnbounded && width < most)) return cut;
    const bool oneLine = style.lines == 1;
    switch (style.lineBreak) {
    case LineBreakMode::TruncateTail:
        cut.keep = TextCut::Keep::Start;
        break;
    case LineBreakMode::TruncateHead:
        if (!oneLine) return cut;
        cut.keep = TextCut::Keep::End;
        break;
    case LineBreakMode::TruncateMiddle:
        if (!oneLine) return cut;
        cut.keep = TextCut::Keep::Ends;
        break;
    default:
        // Not cut with "…": what shows is not bounded by the box (it may run past it).
        return cut;
    }
    // A line holds at most its width over the narrowest character of the fonts; the line after the
    // last one shown is laid out too (whether it is there decides the "…", and the last line's
    // start and end are what its width and the "…" leave of it). One line: its end as well as its
    // start hold a line's worth each.
    const double perLine = std::ceil(width / narrowest()) + 1;
    const double lines = oneLine ? 2 : double(style.lines) + 1;
    cut.graphemes = size_t(std::min(perLine * lines, double(TextBounds::graphemes)));
    return cut;
}

} // namespace

TextCut textCutFor(const TextStyle& style, double width) {
    return cutFor(style, width, [&] {
        double narrowest = TextEngine::narrowestAdvance(style.font);
        for (const TextRun& run : style.runs)
            if (run.hasFont) narrowest = std::min(narrowest, TextEngine::narrowestAdvance(run.font));
        return narrowest;
    });
}

TextCut textCutFor(const TextStyle& style, double width, std::string_view text) {
    // The narrowest character of a font is at most as wide as the font's size: a cut taken with the
    // smallest size in its place keeps no more graphemes than the true one, and a text of no more
    // code points than that (a grapheme has one at least; a byte that is no UTF-8 reads as one) is
    // whole within either.
    double smallest = style.font.pointSize;
    for (const TextRun& run : style.runs)
        if (run.hasFont) smallest = std::min(smallest, run.font.pointSize);
    if (smallest > 0) {
        const TextCut within = cutFor(style, width, [smallest] { return smallest; });
        size_t codePoints = 0;
        for (size_t i = 0; i < text.size() && codePoints <= within.graphemes; ++codePoints)
            base::utf16::nextCodePoint(text, i);
        if (codePoints <= within.graphemes) return within;
    }
    return textCutFor(style, width);
}

namespace {

thread_local CanvasStats counted;
thread_local bool countingOn = false;

enum class Covered { Fill, Image, Text, Stroke, Layer };

// The device area of the box [x0, x1] × [y0, y1] (user space).
double deviceArea(cairo_t* cr, double x0, double y0, double x1, double y1) {
    if (!(x1 > x0) || !(y1 > y0)) return 0;
    double xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        left = std::min(left, xs[i]);
        right = std::max(right, xs[i]);
        top = std::min(top, ys[i]);
        bottom = std::max(bottom, ys[i]);
    }
    return (right - left) * (bottom - top);
}

// Counts the device pixels of the box [x0, x1] × [y0, y1] (user space) within the clip: within
// each of its rectangles when it is made of them, else within its extents.
void count(cairo_t* cr, Covered kind, double x0, double y0, double x1, double y1) {
    ++counted.calls;
    double pixels = 0;
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    if (list->status == CAIRO_STATUS_SUCCESS) {
        for (int i = 0; i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            pixels += deviceArea(cr, std::max(x0, r.x), std::max(y0, r.y), std::min(x1, r.x + r.width),
                                 std::min(y1, r.y + r.height));
        }
    } else {
        double c0, d0, c1, d1;
        cairo_clip_extents(cr, &c0, &d0, &c1, &d1);
        pixels = deviceArea(cr, std::max(x0, c0), std::max(y0, d0), std::min(x1, c1), std::min(y1, d1));
    }
    cairo_rectangle_list_destroy(list);
    switch (kind) {
    case Covered::Fill:
        counted.fillPixels += pixels;
        break;
    case Covered::Image:
        counted.imagePixels += pixels;
        break;
    case Covered::Text:
        counted.textPixels += pixels;
        break;
    case Covered::Stroke:
        counted.strokePixels += pixels;
        break;
    case Covered::Layer:
        counted.layerPixels += pixels;
        break;
    }
}

void countRect(cairo_t* cr, Covered kind, const Rect& r) {
    if (countingOn) count(cr, kind, r.x(), r.y(), r.maxX(), r.maxY());
}

void setColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void pathFor(cairo_t* cr, const Path& p) {
    cairo_new_path(cr);
    for (const Path::Element& e : p.elements()) {
        switch (e.op) {
        case Path::Op::Move:
            cairo_move_to(cr, e.p0.x, e.p0.y);
            break;
        case Path::Op::Line:
            cairo_line_to(cr, e.p0.x, e.p0.y);
            break;
        case Path::Op::Curve:
            cairo_curve_to(cr, e.p0.x, e.p0.y, e.p1.x, e.p1.y, e.p2.x, e.p2.y);
            break;
        case Path::Op::Arc:
            if (e.radius <= 0) break;
            if (e.clockwise)
                cairo_arc(cr, e.p0.x, e.p0.y, e.radius, e.start, e.end);
            else
                cairo_arc_negative(cr, e.p0.x, e.p0.y, e.radius, e.start, e.end);
            break;
        case Path::Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

double pathLength(cairo_t* cr) {
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    double len = 0, cx = 0, cy = 0;
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& d = flat->data[i];
        if (d.header.type == CAIRO_PATH_MOVE_TO) {
            cx = flat->data[i + 1].point.x;
            cy = flat->data[i + 1].point.y;
        } else if (d.header.type == CAIRO_PATH_LINE_TO) {
            double x = flat->data[i + 1].point.x, y = flat->data[i + 1].point.y;
            len += std::hypot(x - cx, y - cy);
            cx = x;
            cy = y;
        }
    }
    cairo_path_destroy(flat);
    return len;
}

// The stroke's geometry (width, caps, joins, dashes, the part drawn); the source is left as it is.
void applyStroke(cairo_t* cr, const StrokeStyle& s) {
    cairo_set_line_width(cr, s.width);
    cairo_set_line_cap(cr, s.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                           : s.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, s.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                            : s.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
    double start = std::clamp(s.strokeStart, 0.0, 1.0), end = std::clamp(s.strokeEnd, 0.0, 1.0);
    if (start > 0 || end < 1) {
        // A part of the path: one dash that covers [start, end] of its length.
        double len = pathLength(cr);
        double on = std::max(0.0, (end - start) * len);
        double dashes[2] = {on > 0 ? on : 1e-6, len + 1};
        cairo_set_dash(cr, dashes, 2, -start * len);
    } else if (!s.dashes.empty()) {
        cairo_set_dash(cr, s.dashes.data(), int(s.dashes.size()), s.dashPhase);
    } else {
        cairo_set_dash(cr, nullptr, 0, 0);
    }
}

// What filling `p` (or stroking it with `stroke`) would cover, in user space.
Rect pathExtents(cairo_t* cr, const Path& p, const StrokeStyle* stroke) {
    cairo_save(cr);
    pathFor(cr, p);
    double x0, y0, x1, y1;
    if (stroke) {
        applyStroke(cr, *stroke);
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    } else {
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
    return {x0, y0, x1 - x0, y1 - y0};
}

// A mask is kept for a place within a pixel to 1/kPlaces of one: drawn where it was made it is what
// a fresh drawing is; drawn elsewhere within the same 1/256 of a pixel, an edge may differ by a
// level or three of a channel, which no eye sees.
constexpr long long kPlaces = 256;
// Masks larger than this are not kept: such shapes are drawn straight.
constexpr int kMaxMaskSide = 2048;
constexpr long long kMaxMaskPixels = 1 << 20;
// Nor scaled pictures larger than this (a megabyte of pixels: a banner the screen's width).
constexpr long long kMaxPicturePixels = 1 << 18;

} // namespace

void CanvasStats::setCounting(bool on) {
    countingOn = on;
    counted = {};
}

bool CanvasStats::counting() {
    return countingOn;
}

const CanvasStats& CanvasStats::now() {
    return counted;
}

bool Canvas::placeOrigin(RasterCache::Placement& out, long long& pixelX, long long& pixelY) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !std::isfinite(m.xx) || !std::isfinite(m.yy))
        return false;
    const double qx = std::round(m.x0 * kPlaces), qy = std::round(m.y0 * kPlaces);
    constexpr double kFar = 1e15;
    if (!(std::abs(qx) < kFar) || !(std::abs(qy) < kFar)) return false;
    const auto split = [](double q, long long& pixel, int& fraction) {
        const long long v = static_cast<long long>(q);
        pixel = v >= 0 ? v / kPlaces : -((-v + kPlaces - 1) / kPlaces);
        fraction = int(v - pixel * kPlaces);
    };
    out.xx = m.xx;
    out.yy = m.yy;
    split(qx, pixelX, out.fractionX);
    split(qy, pixelY, out.fractionY);
    return true;
}

template <class Paint>
void Canvas::drawCoverage(RasterCache* cache, RasterCache::Shape&& shape, const Rect& bounds,
                          const Color* color, const Paint& paint) {
    const auto straight = [&] {
        cairo_save(cr_);
        if (color) setColor(cr_, *color);
        paint(cr_);
        cairo_restore(cr_);
    };
    RasterCache::Placement placement;
    long long pixelX = 0, pixelY = 0;
    if (!cache || !RasterCache::keeping() || !placeOrigin(placement, pixelX, pixelY)) {
        if (cache) cache->clear();
        straight();
        return;
    }
    const bool same = cache->seen_ && cache->shape_ == shape && cache->placement_ == placement;
    if (!same) {
        // New, or changed since: drawn straight, and masked if it is drawn again the same.
        cache->clear();
        cache->shape_ = std::move(shape);
        cache->placement_ = placement;
        cache->seen_ = true;
        straight();
        return;
    }
    if (!cache->mask_) {
        // The device box of the shape, a pixel wider on each side for antialiasing, from the pixel
        // that holds the origin; the mask is drawn with the origin where it is within that pixel.
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        const double originX = m.x0 - double(pixelX), originY = m.y0 - double(pixelY);
        const double left = std::floor(placement.xx * bounds.x() + originX) - 1;
        const double top = std::floor(placement.yy * bounds.y() + originY) - 1;
        const double right = std::ceil(placement.xx * bounds.maxX() + originX) + 1;
        const double bottom = std::ceil(placement.yy * bounds.maxY() + originY) + 1;
        const double width = right - left, height = bottom - top;
        if (!(width > 0) || !(height > 0) || width > kMaxMaskSide || height > kMaxMaskSide ||
            width * height > double(color ? kMaxMaskPixels : kMaxPicturePixels) || !(std::abs(left) < 1e9) ||
            !(std::abs(top) < 1e9)) {
            straight();
            return;
        }
        cairo_surface_t* mask = cairo_image_surface_create(color ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32,
                                                           int(width), int(height));
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            straight();
            return;
        }
        cairo_t* cr = cairo_create(mask);
        cairo_matrix_init(&m, placement.xx, 0, 0, placement.yy, originX - left, originY - top);
        cairo_set_matrix(cr, &m);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(mask);
        cache->mask_ = mask;
        cache->maskX_ = int(left);
        cache->maskY_ = int(top);
        ++cache->masksMade_;
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    const double x = double(pixelX + cache->maskX_), y = double(pixelY + cache->maskY_);
    if (color) {
        setColor(cr_, *color);
        cairo_mask_surface(cr_, static_cast<cairo_surface_t*>(cache->mask_), x, y);
    } else {
        cairo_set_source_surface(cr_, static_cast<cairo_surface_t*>(cache->mask_), x, y);
        cairo_paint(cr_);
    }
    cairo_restore(cr_);
}

Canvas::Canvas(Image& target) : scale_{target.scale} {
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        target.data(), CAIRO_FORMAT_ARGB32, target.width(), target.height(), target.stride());
    surface_ = s;
    cr_ = cairo_create(s);
    cairo_scale(cr_, scale_, scale_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_t* s = static_cast<cairo_surface_t*>(surface_);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
}

void Canvas::save() {
    cairo_save(cr_);
}
void Canvas::restore() {
    cairo_restore(cr_);
}
void Canvas::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}
void Canvas::scaleBy(double sx, double sy) {
    // A zero scale would make the matrix singular; draw nothing visible instead.
    cairo_scale(cr_, std::abs(sx) < 1e-6 ? 1e-6 : sx, std::abs(sy) < 1e-6 ? 1e-6 : sy);
}
void Canvas::clip(const Rect& r) {
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_clip(cr_);
}
void Canvas::clipRounded(const Rect& r, double radius) {
    pathFor(cr_, Path::roundedRect(r, radius));
    cairo_clip(cr_);
}
void Canvas::beginLayer(double alpha) {
    layerAlphas_.push_back(alpha);
    cairo_push_group(cr_);
}
void Canvas::endLayer() {
    if (layerAlphas_.empty()) return;
    double alpha = layerAlphas_.back();
    layerAlphas_.pop_back();
    cairo_pop_group_to_source(cr_);
    if (countingOn) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        count(cr_, Covered::Layer, x0, y0, x1, y1);
    }
    cairo_paint_with_alpha(cr_, alpha);
}

void Canvas::clear(Color c) {
    cairo_save(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColor(cr_, c);
    if (countingOn) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        count(cr_, Covered::Fill, x0, y0, x1, y1);
    }
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::fillRect(const Rect& r, Color c) {
    if (c.isClear()) return;
    countRect(cr_, Covered::Fill, r);
    setColor(cr_, c);
    cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr_);
}

void Canvas::fillRoundedRect(const Rect& r, double radius, Color c) {
    fillPath(Path::roundedRect(r, radius), c);
}

void Canvas::strokeRect(const Rect& r, double width, Color c) {
    strokeRoundedRect(r, 0, width, c);
}

void Canvas::strokeRoundedRect(const Rect& r, double radius, double width, Color c) {
    // The border lies inside the rectangle, as a layer's border does.
    Rect in = r.insetBy(width / 2, width / 2);
    StrokeStyle s;
    s.color = c;
    s.width = width;
    strokePath(Path::roundedRect(in, std::max(0.0, radius - width / 2)), s);
}

void Canvas::fillEllipse(const Rect& r, Color c) {
    fillPath(Path::oval(r), c);
}

void Canvas::strokeEllipse(const Rect& r, double width, Color c) {
    StrokeStyle s;
    s.color = c;
    s.width = width;
    strokePath(Path::oval(r), s);
}

void Canvas::drawLine(Point a, Point b, const StrokeStyle& s) {
    Path p;
    p.moveTo(a);
    p.lineTo(b);
    strokePath(p, s);
}

void Canvas::fillPath(const Path& p, Color c, RasterCache* cache) {
    if (c.isClear() || p.isEmpty()) return;
    if (countingOn) countRect(cr_, Covered::Fill, pathExtents(cr_, p, nullptr));
    if (!cache) {
        pathFor(cr_, p);
        setColor(cr_, c);
        cairo_fill(cr_);
        return;
    }
    RasterCache::Shape shape;
    shape.kind = 1;
    shape.path = p;
    // Only a mask about to be made needs the extents.
    const Rect bounds = cache->seen_ && !cache->mask_ ? pathExtents(cr_, p, nullptr) : Rect{};
    drawCoverage(cache, std::move(shape), bounds, &c, [&p](cairo_t* cr) {
        pathFor(cr, p);
        cairo_fill(cr);
    });
}

void Canvas::strokePath(const Path& p, const StrokeStyle& s, RasterCache* cache) {
    if (s.color.isClear() || p.isEmpty() || s.width <= 0 || s.strokeEnd <= s.strokeStart) return;
    if (countingOn) countRect(cr_, Covered::Stroke, pathExtents(cr_, p, &s));
    if (!cache) {
        cairo_save(cr_);
        pathFor(cr_, p);
        applyStroke(cr_, s);
        setColor(cr_, s.color);
        cairo_stroke(cr_);
        cairo_restore(cr_);
        return;
    }
    RasterCache::Shape shape;
    shape.kind = 2;
    shape.path = p;
    shape.width = s.width;
    shape.cap = int(s.cap);
    shape.join = int(s.join);
    shape.dashes = s.dashes;
    shape.dashPhase = s.dashPhase;
    shape.strokeStart = s.strokeStart;
    shape.strokeEnd = s.strokeEnd;
    const Rect bounds = cache->seen_ && !cache->mask_ ? pathExtents(cr_, p, &s) : Rect{};
    drawCoverage(cache, std::move(shape), bounds, &s.color, [&p, &s](cairo_t* cr) {
        pathFor(cr, p);
        applyStroke(cr, s);
        cairo_stroke(cr);
    });
}

void Canvas::drawShadow(const Rect& r, double cornerRadius, Color c, Point offset, double blur) {
    if (c.isClear()) return;
    // A cheap blur: concentric rounded rectangles fading out over the blur radius.
    int steps = std::max(1, int(std::ceil(blur * 2)));
    Rect base = r.offsetBy(offset.x, offset.y);
    double perStep = c.a / steps;
    for (int i = steps; i >= 1; --i) {
        double grow = blur * i / steps;
        fillRoundedRect(base.insetBy(-grow + blur / 2, -grow + blur / 2), cornerRadius + grow,
                        c.withAlpha(perStep));
    }
}

Rect Canvas::imageRect(const Image& img, const Rect& r, ContentMode mode) {
    Size pts = img.size();
    switch (mode) {
    case ContentMode::ScaleToFill:
        return r;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        double sx = r.width() / pts.width, sy = r.height() / pts.height;
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        Size sz{pts.width * s, pts.height * s};
        return Rect{r.midX() - sz.width / 2, r.midY() - sz.height / 2, sz.width, sz.height};
    }
    case ContentMode::Center:
        return Rect{r.midX() - pts.width / 2, r.midY() - pts.height / 2, pts.width, pts.height};
    case ContentMode::Top:
        return Rect{r.midX() - pts.width / 2, r.y(), pts.width, pts.height};
    case ContentMode::Left:
        return Rect{r.x(), r.midY() - pts.height / 2, pts.width, pts.height};
    }
    return r;
}

void Canvas::drawImage(const Image& img, const Rect& r, double alpha, ContentMode mode, RasterCache* cache) {
    if (img.width() == 0 || img.height() == 0 || r.isEmpty() || alpha <= 0) return;
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(img.data()), CAIRO_FORMAT_ARGB32, img.width(), img.height(), img.stride());
    const Rect dst = imageRect(img, r, mode);
    countRect(cr_, Covered::Image, dst.intersection(r));
    const auto paint = [&](cairo_t* cr) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_clip(cr);
        cairo_translate(cr, dst.x(), dst.y());
        cairo_scale(cr, dst.width() / img.width(), dst.height() / img.height());
        cairo_set_source_surface(cr, src, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, img.width(), img.height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    };
    // Scaled on the device: scaled once and kept, when there is a cache to keep it in.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const bool scaled = std::abs(dst.width() * m.xx - img.width()) > 1e-6 ||
                        std::abs(dst.height() * m.yy - img.height()) > 1e-6 || m.xy != 0 || m.yx != 0;
    if (cache && scaled) {
        RasterCache::Shape shape;
        shape.kind = 4;
        shape.image = img.version();
        shape.box = r;
        shape.picture = dst;
        shape.alpha = alpha;
        drawCoverage(cache, std::move(shape), dst.intersection(r), nullptr, paint);
    } else {
        if (cache) cache->clear();
        cairo_save(cr_);
        paint(cr_);
        cairo_restore(cr_);
    }
    cairo_surface_destroy(src);
}

void Canvas::drawImageTinted(const Image& img, const Rect& r, Color tint, RasterCache* cache) {
    if (img.width() == 0 || img.height() == 0 || r.isEmpty()) return;
    countRect(cr_, Covered::Image, r);
    RasterCache::Shape shape;
    shape.kind = 3;
    shape.image = img.version();
    shape.box = r;
    drawCoverage(cache, std::move(shape), r, &tint, [&img, &r](cairo_t* cr) {
        cairo_surface_t* src =
            cairo_image_surface_create_for_data(const_cast<unsigned char*>(img.data()), CAIRO_FORMAT_ARGB32,
                                                img.width(), img.height(), img.stride());
        cairo_translate(cr, r.x(), r.y());
        cairo_scale(cr, r.width() / img.width(), r.height() / img.height());
        cairo_mask_surface(cr, src, 0, 0);
        cairo_surface_destroy(src);
    });
}

namespace {

// What of a style the layout depends on: all but its colour and its vertical placement.
bool sameLayoutStyle(const TextStyle& a, const TextStyle& b) {
    return a.font == b.font && a.alignment == b.alignment && a.lines == b.lines &&
           a.lineBreak == b.lineBreak && a.runs == b.runs;
}

} // namespace

void Canvas::drawText(const std::string& text, const Rect& r, const TextStyle& style,
                      TextLayoutCache* cache) {
    if (text.empty() || (style.color.a <= 0 && style.runs.empty())) return;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    PangoLayout* layout = nullptr;
    double logicalWidth = 0, logicalHeight = 0;
    bool unwrapped = false;
    if (cache && cache->layout_) {
        const TextLayoutCache::DrawKey& k = cache->drawKey_;
        // The layout was made for the canvas's scale and rotation (its translation does not matter).
        if (k.text == text && k.width == r.width() && k.height == r.height() && k.matrix[0] == ctm.xx &&
            k.matrix[1] == ctm.yx && k.matrix[2] == ctm.xy && k.matrix[3] == ctm.yy &&
            sameLayoutStyle(k.style, style)) {
            layout = static_cast<PangoLayout*>(cache->layout_);
            logicalWidth = cache->logicalWidth_;
            logicalHeight = cache->logicalHeight_;
            unwrapped = cache->unwrapped_;
        }
    }
    bool kept = layout != nullptr;
    if (!layout) {
        layout = pango_layout_new(TextEngine::contextFor(cr_));
        // Squeezed past the frame's budget: drawn, not kept (the next frame lays it out again).
        const bool squeezed = detail::configureLayout(layout, text, style, r.width(), r.height());
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        logicalWidth = double(logical.width) / PANGO_SCALE;
        logicalHeight = double(logical.height) / PANGO_SCALE;
        unwrapped = pango_layout_get_width(layout) < 0;
        if (cache && squeezed) cache->clear();
        if (cache && !squeezed) {
            if (cache->layout_) g_object_unref(static_cast<PangoLayout*>(cache->layout_));
            cache->layout_ = layout;
            cache->drawKey_.text = text;
            cache->drawKey_.style = style;
            cache->drawKey_.width = r.width();
            cache->drawKey_.height = r.height();
            cache->drawKey_.matrix[0] = ctm.xx;
            cache->drawKey_.matrix[1] = ctm.yx;
            cache->drawKey_.matrix[2] = ctm.xy;
            cache->drawKey_.matrix[3] = ctm.yy;
            cache->logicalWidth_ = logicalWidth;
            cache->logicalHeight_ = logicalHeight;
            cache->unwrapped_ = unwrapped;
            ++cache->layoutsMade_;
            kept = true;
        }
    }
    double y = r.y();
    if (style.centerVertically) y = r.y() + (r.height() - logicalHeight) / 2;
    double x = r.x();
    if (unwrapped) {
        // Unwrapped layout: align it ourselves within the rectangle.
        if (style.alignment == TextAlignment::Center)
            x = r.x() + (r.width() - logicalWidth) / 2;
        else if (style.alignment == TextAlignment::Right)
            x = r.maxX() - logicalWidth;
    }
    if (countingOn) {
        PangoRectangle ink;
        pango_layout_get_extents(layout, &ink, nullptr);
        countRect(cr_, Covered::Text,
                  Rect{x + double(ink.x) / PANGO_SCALE, y + double(ink.y) / PANGO_SCALE,
                       double(ink.width) / PANGO_SCALE, double(ink.height) / PANGO_SCALE});
    }
    const auto paint = [layout, x, y](cairo_t* cr) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    };
    cairo_save(cr_);
    setColor(cr_, style.color);
    paint(cr_);
    cairo_restore(cr_);
    if (!kept) g_object_unref(layout);
}

Size Canvas::measureText(const std::string& text, const TextStyle& style, double maxWidth,
                         TextLayoutCache* cache) {
    if (text.empty()) return {0, 0};
    if (cache && cache->hasMeasure_ && cache->measureKey_.maxWidth == maxWidth &&
        cache->measureKey_.text == text && sameLayoutStyle(cache->measureKey_.style, style))
        return cache->measured_;
    PangoLayout* layout = pango_layout_new(TextEngine::measureContext());
    const bool squeezed = detail::configureLayout(layout, text, style, maxWidth, kUnbounded);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    Size size{double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    if (cache && !squeezed) {
        cache->hasMeasure_ = true;
        cache->measureKey_.text = text;
        cache->measureKey_.style = style;
        cache->measureKey_.maxWidth = maxWidth;
        cache->measured_ = size;
        ++cache->measurementsMade_;
    }
    return size;
}

} // namespace gfx
