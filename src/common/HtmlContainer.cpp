/*
 * Implements the litehtml container: the callbacks through which the layout engine creates fonts,
 * measures and splits text, requests and sizes images, and paints text, list markers, backgrounds
 * and borders onto a gfx::Canvas passed as the opaque hdc. Fonts are Pango descriptions kept in
 * fonts_, and the handle given to litehtml is a one-based index into it, so 0 never names a font.
 * Measuring uses the context pango_. Painting uses drawing_, which is re-bound to each cairo
 * target. Each paint call saves the cairo state, applies the clip stack kept by set_clip and
 * del_clip, and restores the state afterwards.
 */
#include "HtmlContainer.h"

#include <algorithm>
#include <cstdio>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <url.h>

#include "base/Html.h"
#include "gfx/Canvas.h"
#include "gfx/TextBounds.h"
#include "gfx/TextEngine.h"

namespace {

// The default look of HTML elements: block boxes, margins, heading sizes, lists and tables. Scripts,
// styles and the head are never shown.
const char* const kMasterCss = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, aside, main,
figure, figcaption { display: block; }
head, script, style, title, meta, link, noscript, template, iframe, object, embed { display: none; }
html { background-color: #ffffff; }
body { margin: 8px; color: #333333; font-size: 16px; line-height: 1.4; }
p { margin-top: 0.6em; margin-bottom: 0.6em; }
h1 { font-size: 1.6em; margin: 0.5em 0; font-weight: bold; }
h2 { font-size: 1.4em; margin: 0.6em 0; font-weight: bold; }
h3 { font-size: 1.2em; margin: 0.7em 0; font-weight: bold; }
h4 { font-size: 1.05em; margin: 0.8em 0; font-weight: bold; }
h5 { font-size: 0.9em; margin: 0.9em 0; font-weight: bold; }
h6 { font-size: 0.8em; margin: 1em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, tt, kbd, samp { font-family: monospace; }
pre { white-space: pre; margin: 0.6em 0; }
center { text-align: center; }
blockquote { margin: 0.6em 24px; }
hr { border: 1px inset #cccccc; margin: 0.5em 0; }
a { color: #13b8f5; text-decoration: underline; }
ul, ol, menu, dir { margin: 0.6em 0; padding-left: 28px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul { list-style-type: circle; }
li { display: list-item; }
dd { margin-left: 28px; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 2px 4px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
br { display: block; }
input, select, textarea, button { display: inline-block; }
)css";

// Lowers only `text`, so `prefix` must already be lower case, as the one literal passed here is.
bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

gfx::Color toColor(const litehtml::web_color& c) {
    return gfx::Color::rgba(c.red, c.green, c.blue, c.alpha);
}

} // namespace

litehtml::context& HtmlContainer::sharedContext() {
    // Built once on first use and never freed, so every container shares the one parsed master
    // stylesheet.
    static litehtml::context* ctx = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(kMasterCss);
        return c;
    }();
    return *ctx;
}

bool HtmlContainer::isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

HtmlContainer::HtmlContainer(HtmlHost& owner)
    : matching{std::make_shared<HtmlMatching>(base::HtmlBounds{}.combinatorSteps)}, owner_{owner} {
    // The app's one font map: the fonts a page asks for are the labels' where they are the same.
    fontMap_ = gfx::TextEngine::fontMap();
    // Both contexts use the same font map. pango_ stays unbound and serves text_width, while
    // drawing_ is updated to each cairo target in draw_text.
    pango_ = pango_font_map_create_context(fontMap_);
    drawing_ = pango_font_map_create_context(fontMap_);
}

HtmlContainer::~HtmlContainer() {
    // The document is dropped before the font descriptions and the Pango contexts it was laid out
    // with.
    document.reset();
    for (auto& f : fonts_)
        if (f && f->description) pango_font_description_free(f->description);
    g_object_unref(pango_);
    g_object_unref(drawing_);
}

std::string HtmlContainer::resolve(const std::string& src, const char* base) const {
    std::string b = (base && *base) ? std::string(base) : baseURL;
    if (b.empty()) return src;
    return litehtml::resolve(litehtml::url(b), litehtml::url(src)).string();
}

litehtml::uint_ptr HtmlContainer::create_font(const char* /*faceName*/, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    auto font = std::make_unique<HtmlFont>();
    font->description = pango_font_description_new();
    // Every font uses this one family whatever face the page names. Only the size, weight, style
    // and decoration follow the request.
    pango_font_description_set_family(font->description, "Noto Sans CJK SC");
    // litehtml sizes are pixels, so 16 px becomes an absolute size of 16 * PANGO_SCALE Pango
    // units.
    pango_font_description_set_absolute_size(font->description, double(size) * PANGO_SCALE);
    // CSS weights are clamped to 100..900, so 950 is requested as 900 and 50 as 100.
    pango_font_description_set_weight(font->description, PangoWeight(std::clamp(weight, 100, 900)));
    pango_font_description_set_style(
        font->description, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    font->decoration = decoration;
    PangoFontMetrics* m = pango_context_get_metrics(pango_, font->description, nullptr);
    // Ascent and descent are each rounded up to whole pixels, so height can exceed the font's
    // unrounded extent by up to 2. The x-height is estimated as 52% of the size with a floor of 1:
    // 16 px gives 8.
    font->metrics.ascent = int(std::ceil(double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE));
    font->metrics.descent = int(std::ceil(double(pango_font_metrics_get_descent(m)) / PANGO_SCALE));
    font->metrics.height = font->metrics.ascent + font->metrics.descent;
    font->metrics.x_height = std::max(1, int(size * 0.52));
    font->metrics.draw_spaces = decoration != 0;
    pango_font_metrics_unref(m);
    if (fm) *fm = font->metrics;
    fonts_.push_back(std::move(font));
    // The handle is the new count: the first font is 1, the second 2. font() maps a handle back by
    // subtracting one.
    return litehtml::uint_ptr(fonts_.size());
}

void HtmlContainer::dropFonts() {
    // After this every earlier handle is past the end, so font() returns null for it and text
    // calls with it draw and measure nothing until new fonts are made.
    for (auto& f : fonts_)
        if (f && f->description) pango_font_description_free(f->description);
    fonts_.clear();
}

HtmlFont* HtmlContainer::font(litehtml::uint_ptr h) const {
    // Handle 0 and any handle beyond the last font give null.
    if (h == 0 || h > fonts_.size()) return nullptr;
    return fonts_[h - 1].get();
}

PangoLayout* HtmlContainer::layoutFor(PangoContext* context, const char* text, HtmlFont* f) const {
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, f->description);
    // A word of a page is bounded as a label's text is (one word may be a whole page).
    const gfx::BoundedText bounded = gfx::boundText(text);
    pango_layout_set_text(layout, bounded.text().data(), int(bounded.text().size()));
    return layout;
}

int HtmlContainer::text_width(const char* text, litehtml::uint_ptr hFont) {
    HtmlFont* f = font(hFont);
    if (!f || !text) return 0;
    PangoLayout* layout = layoutFor(pango_, text, f);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // The logical width in Pango units is rounded up, so a 10.2 px text reports 11 and its box is
    // at least as wide as the text.
    return int(std::ceil(double(logical.width) / PANGO_SCALE));
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    HtmlFont* f = font(hFont);
    auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
    if (!f || !text || !canvas) return;
    cairo_t* cr = canvas->cairo();
    cairo_save(cr);
    applyClip(cr);
    // Binds drawing_ to this target's transform and font options before a layout is made from it.
    pango_cairo_update_context(cr, drawing_);
    PangoLayout* layout = pango_layout_new(drawing_);
    pango_layout_set_font_description(layout, f->description);
    const gfx::BoundedText bounded = gfx::boundText(text);
    pango_layout_set_text(layout, bounded.text().data(), int(bounded.text().size()));
    // The text is placed by its baseline. The box bottom less the descent is the baseline, and the
    // layout's top goes that far above it as its own baseline offset. For example, bottom 40,
    // descent 4 and layout baseline 13 put the top at 23.
    double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    double baselineY = pos.bottom() - f->metrics.descent;
    gfx::Color c = toColor(color);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_move_to(cr, pos.x, baselineY - baseline);
    pango_cairo_show_layout(cr, layout);
    // Decoration lines are the measured text width long and 1 px thick. The underline goes 1.5
    // below the baseline, the line-through half the x-height above it, and the overline at the
    // ascent.
    int width = text_width(text, hFont);
    cairo_set_line_width(cr, 1);
    if (f->decoration & litehtml::font_decoration_underline) line(cr, pos.x, baselineY + 1.5, width);
    if (f->decoration & litehtml::font_decoration_linethrough)
        line(cr, pos.x, baselineY - f->metrics.x_height / 2.0, width);
    if (f->decoration & litehtml::font_decoration_overline)
        line(cr, pos.x, baselineY - f->metrics.ascent, width);
    g_object_unref(layout);
    cairo_restore(cr);
    drawnText_.push_back(text);
}

void HtmlContainer::line(cairo_t* cr, double x, double y, double width) {
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + width, y);
    cairo_stroke(cr);
}

void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
    if (!canvas) return;
    cairo_t* cr = canvas->cairo();
    cairo_save(cr);
    applyClip(cr);
    gfx::Color c = toColor(marker.color);
    const auto& p = marker.pos;
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        canvas->strokeEllipse(gfx::Rect(p.x, p.y, p.width, p.height), 1, c);
        break;
    case litehtml::list_style_type_disc:
        canvas->fillEllipse(gfx::Rect(p.x, p.y, p.width, p.height), c);
        break;
    case litehtml::list_style_type_square:
        canvas->fillRect(gfx::Rect(p.x, p.y, p.width, p.height), c);
        break;
    case litehtml::list_style_type_none:
        break;
    default:
        // Ordered lists: the item's number, right-aligned before the item.
        if (marker.index > 0 && marker.font) {
            std::string number = std::to_string(marker.index) + ".";
            int w = text_width(number.c_str(), marker.font);
            HtmlFont* f = font(marker.font);
            int h = f ? f->metrics.height : p.height;
            // The number's box ends at the marker's right edge: right 30 with width 12 puts it at
            // x 18. Its bottom sits one descent below the marker's bottom.
            litehtml::position tp(p.right() - w, p.bottom() - h + (f ? f->metrics.descent : 0), w, h);
            // The state is restored before draw_text, because draw_text saves and applies the
            // clips itself; this keeps saves and restores paired.
            cairo_restore(cr);
            draw_text(hdc, number.c_str(), marker.font, marker.color, tp);
            return;
        }
        canvas->fillEllipse(gfx::Rect(p.x, p.y, p.width, p.height), c);
    }
    cairo_restore(cr);
}

void HtmlContainer::load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) {
    if (!src || !*src) return;
    std::string url = resolve(src, baseurl);
    // Empty sources, URLs already recorded and anything that is neither http nor https are not
    // requested. A repeat is caught by the entry recorded below.
    if (images.count(url) || !isWebAddress(url)) return;
    // A page that did not come over plain http (from the HTTPS service, or an HTML text of
    // its answers) loads its pictures over https only.
    if (!startsWithNoCase(url, "https://") && !owner_.cameOverPlainHttp()) {
        // A blocked plain-http picture still gets a null entry, so it is not requested again and
        // sizes to 0 by 0.
        images[url] = nullptr;
        return;
    }
    // The null entry marks the URL as requested until a picture is stored under it.
    images[url] = nullptr;
    owner_.loadImage(url);
}

void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    // The source is resolved exactly as load_image resolved it, so both use the same key. A
    // picture that is unknown or not yet loaded reports 0 by 0.
    auto it = images.find(resolve(src ? src : "", baseurl));
    if (it != images.end() && it->second) {
        gfx::Size s = it->second->size();
        sz.width = int(std::round(s.width));
        sz.height = int(std::round(s.height));
    } else {
        sz.width = sz.height = 0;
    }
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
    if (!canvas) return;
    cairo_t* cr = canvas->cairo();
    cairo_save(cr);
    applyClip(cr);
    const auto& box = bg.clip_box;
    gfx::Rect r(box.x, box.y, box.width, box.height);
    // What of the box shows: the view's bounds and the page's clips cut it.
    double cx0, cy0, cx1, cy1;
    // These extents are read after applyClip, so `shown` is the box less the view bounds and every
    // page clip.
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    const gfx::Rect shown = r.intersection(gfx::Rect(cx0, cy0, cx1 - cx0, cy1 - cy0));
    // The area is counted in device pixels, so a scaled view is charged for what it really paints.
    const double area = shown.isEmpty() ? 0 : deviceArea(cr, shown);
    const bool image = !bg.image.empty();
    // The pass's budget of background pixels: past it a background is not drawn at all.
    const double cost = area * ((bg.color.alpha > 0 ? 1 : 0) + (image ? 1 : 0));
    // A background clipped away entirely is neither drawn nor counted. One that would go over
    // budget is skipped whole and counted in backgroundsSkipped.
    if (area <= 0 || drawWork_.backgroundPixels + cost > drawWork_.backgroundBudget) {
        if (area > 0) ++drawWork_.backgroundsSkipped;
        cairo_restore(cr);
        return;
    }
    drawWork_.backgroundPixels += cost;
    if (bg.color.alpha > 0) {
        // The top-left horizontal radius is used for all four corners.
        double radius = bg.border_radius.top_left_x;
        if (radius > 0)
            canvas->fillRoundedRect(r, radius, toColor(bg.color));
        else
            canvas->fillRect(r, toColor(bg.color));
    }
    if (image) {
        auto it = images.find(resolve(bg.image, bg.baseurl.c_str()));
        if (it != images.end() && it->second) {
            canvas->clip(r);
            const gfx::Image& picture = *it->second;
            // A background-size of 0 in either axis falls back to the picture's own size in that
            // axis.
            double w = bg.image_size.width > 0 ? bg.image_size.width : picture.size().width;
            double h = bg.image_size.height > 0 ? bg.image_size.height : picture.size().height;
            // litehtml hands the image's position already placed on the page.
            double x0 = bg.position_x, y0 = bg.position_y;
            bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                           bg.repeat == litehtml::background_repeat_repeat_x;
            bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                           bg.repeat == litehtml::background_repeat_repeat_y;
            if (w >= 1 && h >= 1) {
                // The tiles that show: from the first that reaches into what shows to the last.
                double xs = repeatX ? r.x() - std::fmod(std::fmod(x0 - r.x(), w) + w, w) : x0;
                double ys = repeatY ? r.y() - std::fmod(std::fmod(y0 - r.y(), h) + h, h) : y0;
                // Tiles lying wholly before what shows are skipped in whole-tile steps: with xs 0,
                // shown x 45 and w 20, xs moves to 40.
                if (repeatX && shown.x() > xs) xs += std::floor((shown.x() - xs) / w) * w;
                if (repeatY && shown.y() > ys) ys += std::floor((shown.y() - ys) / h) * h;
                // Without repeat the end is xs + 1, so the loop in that axis runs exactly once.
                const double xEnd = repeatX ? std::min(r.maxX(), shown.maxX()) : xs + 1;
                const double yEnd = repeatY ? std::min(r.maxY(), shown.maxY()) : ys + 1;
                // Tile counts are rounded up: covering 95 px with 20 px tiles takes 5 across.
                const double across = repeatX ? std::ceil((xEnd - xs) / w) : 1;
                const double down = repeatY ? std::ceil((yEnd - ys) / h) : 1;
                // Up to kMaxTilesDrawn tiles are drawn one by one. Beyond that a single pattern
                // paint is used and counted as one tile.
                if (across * down <= double(kMaxTilesDrawn)) {
                    for (double y = ys; y < yEnd; y += h)
                        for (double x = xs; x < xEnd; x += w) {
                            canvas->drawImage(picture, gfx::Rect(x, y, w, h));
                            ++drawWork_.tiles;
                        }
                } else {
                    paintTiles(cr, picture, r, xs, ys, w, h, repeatX, repeatY);
                    ++drawWork_.tiles;
                }
            }
        }
    }
    cairo_restore(cr);
}

double HtmlContainer::deviceArea(cairo_t* cr, const gfx::Rect& r) {
    // Maps the rectangle's two edge vectors to device space and takes the area of their
    // parallelogram, so both scale and rotation count: a 10 by 10 rect at scale 2 gives 400.
    double ax = r.width(), ay = 0, bx = 0, by = r.height();
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::abs(ax * by - ay * bx);
}

void HtmlContainer::paintTiles(cairo_t* cr, const gfx::Image& picture, const gfx::Rect& box, double x,
                               double y, double w, double h, bool repeatX, bool repeatY) {
    // Tiles too many to draw one by one (each smaller than a few device pixels): the picture as a
    // repeating pattern, painted once over what shows of the box.
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(picture.data()), CAIRO_FORMAT_ARGB32,
                                            picture.width(), picture.height(), picture.stride());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    // The pattern matrix maps user space to picture pixels: shifting by the tile origin and
    // scaling by pixels per tile makes one copy of the picture fill each w by h tile starting at
    // x, y.
    cairo_matrix_init_scale(&m, picture.width() / w, picture.height() / h);
    cairo_matrix_translate(&m, -x, -y);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // A picture shrunk far below its pixels is sampled, not averaged: averaging would read every
    // pixel of it for every pixel shown.
    double tileW = w, tileH = h;
    cairo_user_to_device_distance(cr, &tileW, &tileH);
    // For example, a 200 px picture drawn in 40 device-pixel tiles counts as shrunk, since 80 <
    // 200.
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

void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b,
                                 const litehtml::position& pos, bool /*root*/) {
    auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
    if (!canvas) return;
    cairo_t* cr = canvas->cairo();
    cairo_save(cr);
    applyClip(cr);
    // A side is drawn only with a positive width and a style other than none or hidden. Every
    // other style is painted as a solid band.
    auto visible = [](const litehtml::border& e) {
        return e.width > 0 && e.style != litehtml::border_style_none &&
               e.style != litehtml::border_style_hidden;
    };
    // Each side is a band filled inside pos. Where two sides meet, the corner is painted twice and
    // the later side ends up on top.
    if (visible(b.top))
        canvas->fillRect(gfx::Rect(pos.x, pos.y, pos.width, b.top.width), toColor(b.top.color));
    if (visible(b.bottom))
        canvas->fillRect(gfx::Rect(pos.x, pos.bottom() - b.bottom.width, pos.width, b.bottom.width),
                         toColor(b.bottom.color));
    if (visible(b.left))
        canvas->fillRect(gfx::Rect(pos.x, pos.y, b.left.width, pos.height), toColor(b.left.color));
    if (visible(b.right))
        canvas->fillRect(gfx::Rect(pos.right() - b.right.width, pos.y, b.right.width, pos.height),
                         toColor(b.right.color));
    cairo_restore(cr);
}

void HtmlContainer::set_base_url(const char* base) {
    // A relative base is resolved against the current baseURL. Null or empty input keeps the
    // current one.
    if (base && *base) baseURL = resolve(base);
}

void HtmlContainer::on_anchor_click(const char* url, const litehtml::element::ptr&) {
    if (url) owner_.anchorClicked(url);
}

void HtmlContainer::transform_text(std::string& text, litehtml::text_transform tt) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    // Case changes go through ICU, so non-ASCII letters change too. Capitalize changes only the
    // first UTF-16 unit of the whole text.
    if (tt == litehtml::text_transform_uppercase)
        s.toUpper();
    else if (tt == litehtml::text_transform_lowercase)
        s.toLower();
    else if (tt == litehtml::text_transform_capitalize && s.length() > 0)
        s.replace(0, 1, icu::UnicodeString(s, 0, 1).toUpper());
    text.clear();
    s.toUTF8String(text);
}

void HtmlContainer::split_text(const char* text, const std::function<void(const char*)>& on_word,
                               const std::function<void(const char*)>& on_space) {
    if (!text || !*text) return;
    const std::string_view all(text);
    // Splits a piece at whitespace: each run of other bytes goes to on_word, and each whitespace
    // character is reported on its own, so two spaces make two on_space calls.
    auto emit = [&](std::string_view piece) {
        std::string word;
        for (char c : piece) {
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') {
                word += c;
                continue;
            }
            if (!word.empty()) on_word(word.c_str());
            word.clear();
            const char space[2] = {c, 0};
            on_space(space);
        }
        if (!word.empty()) on_word(word.c_str());
    };
    // One line breaker for every text (main thread only); without one, breaks at spaces only.
    static const std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made{
            icu::BreakIterator::createLineInstance(icu::Locale("zh"), status)};
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = breaker ? utext_openUTF8(nullptr, text, int64_t(all.size()), &status) : nullptr;
    if (utext) breaker->setText(utext, status);
    if (!utext || U_FAILURE(status)) {
        if (utext) utext_close(utext);
        emit(all);
        return;
    }
    // Positions are byte offsets into `text`: each piece is the text's own bytes.
    int32_t start = breaker->first();
    // Each piece runs from one line-break opportunity to the next. For example, "ab cd" gives "ab
    // " then "cd", and emit splits the first into the word "ab" and the space " ".
    for (int32_t end = breaker->next(); end != icu::BreakIterator::DONE; start = end, end = breaker->next())
        emit(all.substr(size_t(start), size_t(end - start)));
    // Detaches the shared breaker from the UText before that is closed, since the breaker outlives
    // this call.
    breaker->setText(icu::UnicodeString());
    utext_close(utext);
}

void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    // Only the rectangle is kept; the radii and the two flags do not affect clipping.
    clips_.push_back(pos);
}

void HtmlContainer::del_clip() {
    // An unmatched del_clip is ignored.
    if (!clips_.empty()) clips_.pop_back();
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
    const gfx::Size size = owner_.clientSize();
    // The client area is the host's size at the origin, truncated to whole pixels.
    client = litehtml::position(0, 0, int(size.width), int(size.height));
}

std::shared_ptr<litehtml::element>
HtmlContainer::create_element(const char* tag, const litehtml::string_map&,
                              const std::shared_ptr<litehtml::document>& doc) {
    // With engineElements set, null lets litehtml make its own elements; otherwise the matching
    // object builds one per tag.
    if (engineElements || !tag) return nullptr;
    return matching->makeElement(tag, doc);
}

void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    const gfx::Size size = owner_.clientSize();
    media.width = media.device_width = int(size.width);
    media.height = media.device_height = int(size.height);
    // The colour depth, palette size and 96 dpi resolution are fixed; only the sizes follow the
    // host.
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void HtmlContainer::get_language(std::string& language, std::string& culture) const {
    language = "zh";
    culture = "zh-CN";
}

void HtmlContainer::applyClip(cairo_t* cr) const {
    // Each clip is intersected with those before it, so nested clips narrow to their common area.
    for (const auto& c : clips_) {
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_clip(cr);
    }
}
