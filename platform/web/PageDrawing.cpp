/*
 * Replays a PageAnswer's drawing steps on a gfx::Canvas through cairo, with pango laying out each
 * text in a context made for this drawing and each font description made the first time it is
 * used. draw walks the steps in the engine's order, keeping a stack of the page's clips, skipping
 * steps outside the shown rectangle and charging what it draws to the caller's HtmlDrawWork: a
 * count of steps and a budget of background pixels. Each step is drawn between cairo_save and
 * cairo_restore with every open clip applied. linkAt finds a link through the same steps' boxes,
 * topmost first.
 */
#include "PageDrawing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "gfx/TextBounds.h"
#include "gfx/TextEngine.h"

namespace web {

namespace {

// Splits 0xRRGGBBAA into its bytes: 0x3366CC80 gives red 0x33, green 0x66, blue 0xCC, alpha 0x80.
gfx::Color colorOf(uint32_t c) {
    return gfx::Color::rgba(int(c >> 24), int((c >> 16) & 0xff), int((c >> 8) & 0xff), int(c & 0xff));
}

// An alpha byte of zero is fully transparent: such a colour is not painted and costs nothing
// against the background budget.
bool hasAlpha(uint32_t c) {
    return (c & 0xff) > 0;
}

gfx::Rect rectOf(const PageRect& r) {
    return gfx::Rect(r.x, r.y, r.width, r.height);
}

void line(cairo_t* cr, double x, double y, double width) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + width, y);
    cairo_stroke(cr);
}

// Device pixels of the user-space rectangle `r` on `cr`.
double deviceArea(cairo_t* cr, const gfx::Rect& r) {
    // Maps the rectangle's two edges into device space and takes the area they span, so scale and
    // rotation count: 10 × 10 at scale 2 gives 400.
    double ax = r.width(), ay = 0, bx = 0, by = r.height();
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::abs(ax * by - ay * bx);
}

// The picture tiled from (x, y) in tiles of w × h over the clip (within `box`), in one paint: tiles
// too many to draw one by one (each smaller than a few device pixels).
void paintTiles(cairo_t* cr, const gfx::Image& picture, const gfx::Rect& box, double x, double y, double w,
                double h, bool repeatX, bool repeatY) {
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(picture.data()), CAIRO_FORMAT_ARGB32,
                                            picture.width(), picture.height(), picture.stride());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    // A point is first moved by (-x, -y), then scaled by picture size over tile size: a
    // 100-pixel-wide picture in 10-wide tiles puts x + 10 at pixel 100, where the next repetition
    // starts.
    cairo_matrix_init_scale(&m, picture.width() / w, picture.height() / h);
    cairo_matrix_translate(&m, -x, -y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // A picture shrunk far below its pixels is sampled, not averaged: averaging would read every
    // pixel of it for every pixel shown.
    double tileW = w, tileH = h;
    cairo_user_to_device_distance(cr, &tileW, &tileH);
    const bool shrunk = std::abs(tileW) * 2 < picture.width() || std::abs(tileH) * 2 < picture.height();
    cairo_pattern_set_filter(pattern, shrunk ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD);
    cairo_save(cr);
    // Repeated one way only: the one row or column of tiles, within the box.
    if (!repeatX) {
        cairo_rectangle(cr, x, box.y(), w, box.height());
        cairo_clip(cr);
    }
    if (!repeatY) {
        cairo_rectangle(cr, box.x(), y, box.width(), h);
        cairo_clip(cr);
    }
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
}

} // namespace

// One empty slot per font of the answer; font() fills a slot the first time a text asks for it,
// and the destructor frees the filled ones.
PageDrawing::PageDrawing(std::shared_ptr<const PageAnswer> answer)
    : answer_{std::move(answer)}, fonts_(answer_->fonts.size(), nullptr) {
    drawing_ = pango_font_map_create_context(gfx::TextEngine::fontMap());
}

PageDrawing::~PageDrawing() {
    for (auto* f : fonts_)
        if (f) pango_font_description_free(f);
    g_object_unref(drawing_);
}

const PangoFontDescription* PageDrawing::font(uint32_t index) {
    PangoFontDescription*& made = fonts_[index];
    if (!made) {
        const PageFont& f = answer_->fonts[index];
        made = pango_font_description_new();
        // Every page text is drawn in this one family; decorations are not part of the
        // description, drawText draws them as lines.
        pango_font_description_set_family(made, "Noto Sans CJK SC");
        pango_font_description_set_absolute_size(made, double(f.size) * PANGO_SCALE);
        pango_font_description_set_weight(made, PangoWeight(std::clamp(f.weight, 100, 900)));
        pango_font_description_set_style(made, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    }
    return made;
}

void PageDrawing::draw(gfx::Canvas& canvas, const PageRect& shows, const Pictures& pictures,
                       HtmlDrawWork& work) {
    // Cleared before and after, so an unbalanced Clip never narrows a later drawing.
    clips_.clear();
    // The texts' context follows the canvas's transformation and font options, the same for every
    // text of the drawing (clips leave them as they are).
    pango_cairo_update_context(canvas.cairo(), drawing_);
    // Clip and Unclip are handled before the visibility and budget checks, so the stack stays
    // right even while steps are skipped; an Unclip with nothing open is ignored. Area steps only
    // serve linkAt.
    for (const PageOp& op : answer_->ops) {
        switch (op.kind) {
        case PageOp::Kind::Clip:
            clips_.push_back(op.box);
            continue;
        case PageOp::Kind::Unclip:
            if (!clips_.empty()) clips_.pop_back();
            continue;
        case PageOp::Kind::Area:
            continue;
        default:
            break;
        }
        if (!op.alwaysDrawn && !op.box.meets(shows)) continue;
        if (op.kind == PageOp::Kind::Borders && std::none_of(std::begin(op.sides), std::end(op.sides),
                                                             [](const auto& side) { return side.visible; }))
            continue;
        // Past kMaxStepsDrawn the rest are counted as skipped; `work` is not reset here, so its
        // counts add to what the caller passed in.
        if (work.steps == kMaxStepsDrawn) {
            ++work.stepsSkipped;
            continue;
        }
        ++work.steps;
        switch (op.kind) {
        case PageOp::Kind::Text:
            drawText(canvas, op);
            break;
        case PageOp::Kind::Marker:
            drawMarker(canvas, op);
            break;
        case PageOp::Kind::Background:
            drawBackground(canvas, op, pictures, work);
            break;
        case PageOp::Kind::Borders:
            drawBorders(canvas, op);
            break;
        default:
            break;
        }
    }
    clips_.clear();
}

int32_t PageDrawing::linkAt(int32_t x, int32_t y) const {
    // From the last step back, so the one drawn on top wins; its link is returned even when -1, so
    // a step without a link hides one beneath it. Unlike meets, contains leaves out the right and
    // bottom edges.
    for (auto it = answer_->ops.rbegin(); it != answer_->ops.rend(); ++it) {
        const PageOp& op = *it;
        if (op.kind == PageOp::Kind::Clip || op.kind == PageOp::Kind::Unclip) continue;
        if (op.box.contains(x, y)) return op.link;
    }
    return -1;
}

void PageDrawing::applyClip(cairo_t* cr) const {
    for (const auto& c : clips_) {
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_clip(cr);
    }
}

void PageDrawing::drawText(gfx::Canvas& canvas, const PageOp& op) {
    const PageFont& f = answer_->fonts[op.font];
    const std::string text(answer_->textOf(op));
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    applyClip(cr);
    PangoLayout* layout = pango_layout_new(drawing_);
    pango_layout_set_font_description(layout, font(op.font));
    const gfx::BoundedText bounded = gfx::boundText(text);
    pango_layout_set_text(layout, bounded.text().data(), int(bounded.text().size()));
    // Pango gives its baseline from the layout's top; the engine's is the box's bottom less the
    // descent. A box at y 100, 20 high, descent 4, pango baseline 15: baseline 116, layout top at
    // 101.
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    double baselineY = double(op.box.y + op.box.height) - f.descent;
    gfx::Color c = colorOf(op.color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_move_to(cr, op.box.x, baselineY - baseline);
    pango_cairo_show_layout(cr, layout);
    // Decorations span the engine's text width, not pango's: underline 1.5 below the baseline,
    // line-through half the x-height above, overline at the ascent.
    const int width = op.textWidth;
    cairo_set_line_width(cr, 1);
    if (f.decoration & PageFont::kUnderline) line(cr, op.box.x, baselineY + 1.5, width);
    if (f.decoration & PageFont::kLineThrough) line(cr, op.box.x, baselineY - f.xHeight / 2.0, width);
    if (f.decoration & PageFont::kOverline) line(cr, op.box.x, baselineY - f.ascent, width);
    g_object_unref(layout);
    cairo_restore(cr);
}

void PageDrawing::drawMarker(gfx::Canvas& canvas, const PageOp& op) {
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    applyClip(cr);
    const gfx::Color c = colorOf(op.color);
    const gfx::Rect r = rectOf(op.box);
    switch (op.shape) {
    case PageOp::MarkerShape::Circle:
        canvas.strokeEllipse(r, 1, c);
        break;
    case PageOp::MarkerShape::Disc:
        canvas.fillEllipse(r, c);
        break;
    case PageOp::MarkerShape::Square:
        canvas.fillRect(r, c);
        break;
    }
    cairo_restore(cr);
}

void PageDrawing::drawBackground(gfx::Canvas& canvas, const PageOp& op, const Pictures& pictures,
                                 HtmlDrawWork& work) {
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    applyClip(cr);
    const gfx::Rect r = rectOf(op.clipBox);
    // What of the box shows: the view's bounds and the page's clips cut it.
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const gfx::Rect shown = r.intersection(gfx::Rect(cx0, cy0, cx1 - cx0, cy1 - cy0));
    const double area = shown.isEmpty() ? 0 : deviceArea(cr, shown);
    // The drawing's budget of background pixels: past it a background is not drawn at all.
    const double cost = area * ((hasAlpha(op.color) ? 1 : 0) + (op.namesPicture ? 1 : 0));
    if (area <= 0 || work.backgroundPixels + cost > work.backgroundBudget) {
        if (area > 0) ++work.backgroundsSkipped;
        cairo_restore(cr);
        return;
    }
    work.backgroundPixels += cost;
    if (hasAlpha(op.color)) {
        if (op.radius > 0)
            canvas.fillRoundedRect(r, op.radius, colorOf(op.color));
        else
            canvas.fillRect(r, colorOf(op.color));
    }
    // -1 means no picture; the lookup goes by address, and a missing or empty entry leaves only
    // the colour.
    const auto it = op.picture >= 0 ? pictures.find(answer_->pictures[size_t(op.picture)]) : pictures.end();
    if (it != pictures.end() && it->second) {
        canvas.clip(r);
        const gfx::Image& picture = *it->second;
        double w = op.pictureWidth > 0 ? op.pictureWidth : picture.size().width;
        double h = op.pictureHeight > 0 ? op.pictureHeight : picture.size().height;
        // The engine hands the picture's position already placed on the page.
        double x0 = op.pictureX, y0 = op.pictureY;
        bool repeatX = op.repeat == PageOp::Repeat::Both || op.repeat == PageOp::Repeat::AlongX;
        bool repeatY = op.repeat == PageOp::Repeat::Both || op.repeat == PageOp::Repeat::AlongY;
        if (w >= 1 && h >= 1) {
            // The tiles that show: from the first that reaches into what shows to the last.
            double xs = repeatX ? r.x() - std::fmod(std::fmod(x0 - r.x(), w) + w, w) : x0;
            double ys = repeatY ? r.y() - std::fmod(std::fmod(y0 - r.y(), h) + h, h) : y0;
            if (repeatX && shown.x() > xs) xs += std::floor((shown.x() - xs) / w) * w;
            if (repeatY && shown.y() > ys) ys += std::floor((shown.y() - ys) / h) * h;
            const double xEnd = repeatX ? std::min(r.maxX(), shown.maxX()) : xs + 1;
            const double yEnd = repeatY ? std::min(r.maxY(), shown.maxY()) : ys + 1;
            const double across = repeatX ? std::ceil((xEnd - xs) / w) : 1;
            const double down = repeatY ? std::ceil((yEnd - ys) / h) : 1;
            // Past kMaxTilesDrawn the area goes in one pattern paint, counted as one tile.
            if (across * down <= double(kMaxTilesDrawn)) {
                for (double y = ys; y < yEnd; y += h)
                    for (double x = xs; x < xEnd; x += w) {
                        canvas.drawImage(picture, gfx::Rect(x, y, w, h));
                        ++work.tiles;
                    }
            } else {
                paintTiles(cr, picture, r, xs, ys, w, h, repeatX, repeatY);
                ++work.tiles;
            }
        }
    }
    cairo_restore(cr);
}

void PageDrawing::drawBorders(gfx::Canvas& canvas, const PageOp& op) {
    // Each side is a band inside the box; top and bottom span the width, left and right the
    // height, so at each corner the side drawn later, in top, bottom, left, right order, shows.
    const auto& [top, bottom, left, right] = op.sides;
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    applyClip(cr);
    const PageRect& p = op.box;
    if (top.visible) canvas.fillRect(gfx::Rect(p.x, p.y, p.width, top.width), colorOf(top.color));
    if (bottom.visible)
        canvas.fillRect(gfx::Rect(p.x, p.y + p.height - bottom.width, p.width, bottom.width),
                        colorOf(bottom.color));
    if (left.visible) canvas.fillRect(gfx::Rect(p.x, p.y, left.width, p.height), colorOf(left.color));
    if (right.visible)
        canvas.fillRect(gfx::Rect(p.x + p.width - right.width, p.y, right.width, p.height),
                        colorOf(right.color));
    cairo_restore(cr);
}

} // namespace web
