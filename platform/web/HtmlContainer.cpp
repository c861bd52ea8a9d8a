/*
 * Serves litehtml as its document container for one page: it measures text with Pango through the
 * app's font map, splits text for line breaking with ICU, and records each drawing call as a
 * PageOp in the PageAnswer. The answer's ops index its fonts, its concatenated texts and its
 * picture addresses, so those vectors and fonts_, pictures_ and linkOf_ must stay in step.
 * Pictures must be noted by load_image before a background names them, noteLinks must run before
 * drawing for ops to carry links, and dropFonts goes with the document whose handles it
 * invalidates. The matching object calls back into recordArea for each element drawn.
 */
#include "HtmlContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <url.h>

#include "HtmlBounds.h"
#include "base/TextCoding.h"
#include "gfx/TextBounds.h"
#include "gfx/TextEngine.h"

namespace web {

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

// Red takes the highest byte and alpha the lowest: red 0x13, green 0xb8, blue 0xf5, alpha 0xff
// pack to 0x13b8f5ff.
uint32_t packed(const litehtml::web_color& c) {
    return uint32_t(c.red) << 24 | uint32_t(c.green) << 16 | uint32_t(c.blue) << 8 | uint32_t(c.alpha);
}

PageRect rectOf(const litehtml::position& p) {
    return {p.x, p.y, p.width, p.height};
}

} // namespace

// Built on the first call and kept for the process's life, so the master style sheet is parsed
// once and every container's matching shares it.
litehtml::context& HtmlContainer::sharedContext() {
    static litehtml::context* ctx = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(kMasterCss);
        return c;
    }();
    return *ctx;
}

bool HtmlContainer::isWebAddress(const std::string& url) {
    const std::string scheme = base::asciiLowercase(url.substr(0, 8));
    return scheme.rfind("http://", 0) == 0 || scheme == "https://";
}

// The matching gets the default combinator budget (100000 steps) and the shared master style
// sheet.
HtmlContainer::HtmlContainer(const PageRequest& request, PageAnswer& answer)
    : matching{std::make_shared<HtmlMatching>(HtmlBounds{}.combinatorSteps, sharedContext().master_css())},
      request_{request}, answer_{answer} {
    // The app's font map: the fonts a page asks for are the labels' where they are the same.
    pango_ = pango_font_map_create_context(gfx::TextEngine::fontMap());
    // Each element the engine draws is reported here, so its area is recorded with the link it
    // belongs to.
    matching->onDrawn = [this](litehtml::element& element, int x, int y) { recordArea(element, x, y); };
    // Sizes are rounded to whole pixels (12.5 becomes 13); a picture listed twice keeps the later
    // size.
    for (const auto& p : request.pictures) {
        litehtml::size& size = sizes_[p.url];
        size.width = int(std::round(p.width));
        size.height = int(std::round(p.height));
    }
}

HtmlContainer::~HtmlContainer() {
    for (auto& f : fonts_)
        if (f && f->description) pango_font_description_free(f->description);
    g_object_unref(pango_);
}

// A non-empty `base` wins over baseURL; with neither, `src` comes back unresolved.
std::string HtmlContainer::resolve(const std::string& src, const char* base) const {
    std::string b = (base && *base) ? std::string(base) : baseURL;
    if (b.empty()) return src;
    return litehtml::resolve(litehtml::url(b), litehtml::url(src)).string();
}

// The cache of links by element is cleared too, since its keys are elements of the previous
// document; each anchor's number is its position in `anchors`.
void HtmlContainer::noteLinks(const std::vector<litehtml::element::ptr>& anchors) {
    anchors_.clear();
    linkOf_.clear();
    for (size_t i = 0; i < anchors.size(); ++i)
        anchors_.emplace(anchors[i].get(), int32_t(i));
}

// The face name is ignored: every font is the CJK family at an absolute pixel size, its weight
// clamped to 100-900.
litehtml::uint_ptr HtmlContainer::create_font(const char* /*faceName*/, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
    auto font = std::make_unique<Font>();
    font->description = pango_font_description_new();
    pango_font_description_set_family(font->description, "Noto Sans CJK SC");
    pango_font_description_set_absolute_size(font->description, double(size) * PANGO_SCALE);
    const int clamped = std::clamp(weight, 100, 900);
    pango_font_description_set_weight(font->description, PangoWeight(clamped));
    const bool isItalic = italic == litehtml::fontStyleItalic;
    pango_font_description_set_style(font->description, isItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    PangoFontMetrics* m = pango_context_get_metrics(pango_, font->description, nullptr);
    litehtml::font_metrics metrics;
    // Pango's metrics are in units of PANGO_SCALE (1024) and are rounded up to whole pixels;
    // x-height is taken as 52% of the size, at least 1 (size 16 gives 8).
    metrics.ascent = int(std::ceil(double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE));
    metrics.descent = int(std::ceil(double(pango_font_metrics_get_descent(m)) / PANGO_SCALE));
    metrics.height = metrics.ascent + metrics.descent;
    metrics.x_height = std::max(1, int(size * 0.52));
    // Spaces are drawn when any decoration is set, so underlines and strikes run across them.
    metrics.draw_spaces = decoration != 0;
    pango_font_metrics_unref(m);
    if (fm) *fm = metrics;
    uint32_t lines = 0;
    if (decoration & litehtml::font_decoration_underline) lines |= PageFont::kUnderline;
    if (decoration & litehtml::font_decoration_linethrough) lines |= PageFont::kLineThrough;
    if (decoration & litehtml::font_decoration_overline) lines |= PageFont::kOverline;
    font->page = PageFont{size,           clamped,         isItalic,       lines,
                          metrics.ascent, metrics.descent, metrics.height, metrics.x_height};
    answer_.fonts.push_back(font->page);
    fonts_.push_back(std::move(font));
    // Handles are 1-based (the first font is 1) so that 0 stays free for "no font"; handle - 1
    // indexes both fonts_ and answer_.fonts.
    return litehtml::uint_ptr(fonts_.size());
}

// Both lists are cleared together, so the next font made gets handle 1 again and its index in the
// answer still matches.
void HtmlContainer::dropFonts() {
    for (auto& f : fonts_)
        if (f && f->description) pango_font_description_free(f->description);
    fonts_.clear();
    answer_.fonts.clear();
}

// Valid handles run from 1 to the number of fonts; anything else, 0 included, gives null.
HtmlContainer::Font* HtmlContainer::font(litehtml::uint_ptr h) const {
    if (h == 0 || h > fonts_.size()) return nullptr;
    return fonts_[h - 1].get();
}

// Returns 0 for an unknown font or null text; otherwise the width of the bounded text, so a
// measured width and the text drawn agree.
int HtmlContainer::text_width(const char* text, litehtml::uint_ptr hFont) {
    Font* f = font(hFont);
    if (!f || !text) return 0;
    PangoLayout* layout = pango_layout_new(pango_);
    pango_layout_set_font_description(layout, f->description);
    // A word of a page is bounded as a label's text is (one word may be a whole page).
    const gfx::BoundedText bounded = gfx::boundText(text);
    longestText = std::max(longestText, bounded.graphemes());
    pango_layout_set_text(layout, bounded.text().data(), int(bounded.text().size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    // The logical width is rounded up to a pixel: 10250 units is 10.01 pixels and gives 11.
    return int(std::ceil(double(logical.width) / PANGO_SCALE));
}

// The reference points into answer_.ops and holds only until the next op is recorded.
PageOp& HtmlContainer::record(PageOp::Kind kind, const litehtml::position& box, bool alwaysDrawn) {
    PageOp& op = answer_.ops.emplace_back();
    op.kind = kind;
    op.box = rectOf(box);
    op.alwaysDrawn = alwaysDrawn;
    op.link = linkDrawn();
    return op;
}

// Walks up from the innermost element being drawn until it meets an element already answered or an
// anchor; every element passed, the anchor included, is cached with that answer, so each chain of
// ancestors is walked once per document.
int32_t HtmlContainer::linkDrawn() {
    const auto& drawing = matching->drawing();
    if (drawing.empty() || anchors_.empty()) return -1;
    // The nearest anchor the innermost element drawn is in (itself included), worked out once for
    // each element on the way.
    std::vector<const litehtml::element*> passed;
    int32_t link = -1;
    for (const litehtml::element* at = drawing.back(); at;) {
        if (auto known = linkOf_.find(at); known != linkOf_.end()) {
            link = known->second;
            break;
        }
        passed.push_back(at);
        if (auto anchor = anchors_.find(at); anchor != anchors_.end()) {
            link = anchor->second;
            break;
        }
        const litehtml::element::ptr parent = at->parent();
        at = parent.get();
    }
    for (const litehtml::element* el : passed)
        linkOf_[el] = link;
    return link;
}

void HtmlContainer::recordArea(litehtml::element& element, int x, int y) {
    // Where the engine draws the element's background and borders: its inline boxes, or its
    // border box.
    const auto display = element.get_display();
    // Inline elements and table rows paint on their line boxes, which are given relative to the
    // element and moved by (x, y).
    if (display == litehtml::display_inline || display == litehtml::display_table_row) {
        litehtml::position::vector boxes;
        element.get_inline_boxes(boxes);
        for (auto& box : boxes) {
            box.x += x;
            box.y += y;
            record(PageOp::Kind::Area, box);
        }
        return;
    }
    // The position is the content box; adding paddings and then borders widens it to the border
    // box.
    litehtml::position box = element.get_position();
    box.x += x;
    box.y += y;
    box += element.get_paddings();
    box += element.get_borders();
    record(PageOp::Kind::Area, box);
}

// Unknown fonts and null text record nothing, so callers must not assume an op was added.
void HtmlContainer::recordText(const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                               const litehtml::position& pos) {
    if (!font(hFont) || !text) return;
    const int width = text_width(text, hFont);
    PageOp& op = record(PageOp::Kind::Text, pos);
    op.font = uint32_t(hFont - 1);
    op.color = packed(color);
    // The offset is taken before the text is appended, so textAt and textLength name this text's
    // bytes within answer_.texts.
    op.textAt = uint32_t(answer_.texts.size());
    op.textLength = uint32_t(std::strlen(text));
    op.textWidth = width;
    answer_.texts += text;
}

void HtmlContainer::draw_text(litehtml::uint_ptr, const char* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
    recordText(text, hFont, color, pos);
}

// Circle, disc and square become shapes; "none" draws nothing; any other type draws its number as
// text, and without a number or font falls back to a disc.
void HtmlContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    PageOp::MarkerShape shape = PageOp::MarkerShape::Disc;
    switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
        shape = PageOp::MarkerShape::Circle;
        break;
    case litehtml::list_style_type_disc:
        break;
    case litehtml::list_style_type_square:
        shape = PageOp::MarkerShape::Square;
        break;
    case litehtml::list_style_type_none:
        return;
    default:
        // Ordered lists: the item's number, right-aligned before the item.
        if (marker.index > 0 && marker.font) {
            std::string number = std::to_string(marker.index) + ".";
            int w = text_width(number.c_str(), marker.font);
            Font* f = font(marker.font);
            const auto& p = marker.pos;
            int h = f ? f->page.height : p.height;
            // The number's right edge meets the marker box's right edge, and its baseline sits one
            // descent above the box's bottom: bottom 40, height 22, descent 5 put its top at 23.
            litehtml::position tp(p.right() - w, p.bottom() - h + (f ? f->page.descent : 0), w, h);
            const size_t before = answer_.ops.size();
            recordText(number.c_str(), marker.font, marker.color, tp);
            // recordText may add nothing, so only an op it did add is marked as always drawn.
            if (answer_.ops.size() > before) answer_.ops.back().alwaysDrawn = true;
            return;
        }
    }
    PageOp& op = record(PageOp::Kind::Marker, marker.pos, true);
    op.shape = shape;
    op.color = packed(marker.color);
}

// Each resolved address is noted once; addresses that are not http or https are not noted at all.
void HtmlContainer::load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) {
    if (!src || !*src) return;
    std::string url = resolve(src, baseurl);
    if (pictures_.count(url) || !isWebAddress(url)) return;
    // A page that did not come over plain http (from the HTTPS service, or an HTML text of
    // its answers) loads its pictures over https only.
    if (base::asciiLowercase(url.substr(0, 8)) != "https://" && !request_.cameOverPlainHttp) {
        // Noted as -1, so a background naming it finds it refused rather than absent, and it never
        // reaches answer_.pictures.
        pictures_[url] = -1;
        return;
    }
    pictures_[url] = int32_t(answer_.pictures.size());
    answer_.pictures.push_back(url);
}

// Pictures not among the request's sizes report 0 by 0.
void HtmlContainer::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
    auto it = sizes_.find(resolve(src ? src : "", baseurl));
    if (it != sizes_.end()) {
        sz = it->second;
    } else {
        sz.width = sz.height = 0;
    }
}

// Only the top-left horizontal radius is kept. A background naming a picture that was never noted,
// or was refused, gets picture -1.
void HtmlContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    PageOp& op = record(PageOp::Kind::Background, bg.border_box);
    op.color = packed(bg.color);
    op.clipBox = rectOf(bg.clip_box);
    op.radius = bg.border_radius.top_left_x;
    op.namesPicture = !bg.image.empty();
    if (op.namesPicture) {
        const auto it = pictures_.find(resolve(bg.image, bg.baseurl.c_str()));
        op.picture = it == pictures_.end() ? -1 : it->second;
    }
    op.pictureX = bg.position_x;
    op.pictureY = bg.position_y;
    op.pictureWidth = bg.image_size.width;
    op.pictureHeight = bg.image_size.height;
    switch (bg.repeat) {
    case litehtml::background_repeat_repeat:
        op.repeat = PageOp::Repeat::Both;
        break;
    case litehtml::background_repeat_repeat_x:
        op.repeat = PageOp::Repeat::AlongX;
        break;
    case litehtml::background_repeat_repeat_y:
        op.repeat = PageOp::Repeat::AlongY;
        break;
    // No-repeat and any other value draw the picture once.
    default:
        op.repeat = PageOp::Repeat::None;
    }
}

void HtmlContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& b,
                                 const litehtml::position& pos, bool /*root*/) {
    PageOp& op = record(PageOp::Kind::Borders, pos);
    // The answer's sides are ordered top, bottom, left, right; a side is visible only with a width
    // and a style other than none or hidden.
    const litehtml::border* sides[] = {&b.top, &b.bottom, &b.left, &b.right};
    for (size_t i = 0; i < 4; ++i) {
        const litehtml::border& e = *sides[i];
        op.sides[i].width = e.width;
        op.sides[i].visible =
            e.width > 0 && e.style != litehtml::border_style_none && e.style != litehtml::border_style_hidden;
        op.sides[i].color = packed(e.color);
    }
}

// The new base is resolved against the current one; null or empty leaves it as it is.
void HtmlContainer::set_base_url(const char* base) {
    if (base && *base) baseURL = resolve(base);
}

// Capitalize uppercases only the first UTF-16 unit of the text given; "none" re-encodes the text
// unchanged.
void HtmlContainer::transform_text(std::string& text, litehtml::text_transform tt) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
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
    // Breaks each piece again at ASCII white space, each white-space character its own call: "ab
    // " gives the word "ab" and then two spaces. Words passed are temporaries, valid only during
    // the call.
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
    // Without a breaker, or if ICU cannot take the text, the whole text is split at white space
    // alone.
    UText* utext = breaker ? utext_openUTF8(nullptr, text, int64_t(all.size()), &status) : nullptr;
    if (utext) breaker->setText(utext, status);
    if (!utext || U_FAILURE(status)) {
        if (utext) utext_close(utext);
        emit(all);
        return;
    }
    // Positions are byte offsets into `text`: each piece is the text's own bytes.
    int32_t start = breaker->first();
    for (int32_t end = breaker->next(); end != icu::BreakIterator::DONE; start = end, end = breaker->next())
        emit(all.substr(size_t(start), size_t(end - start)));
    // The breaker is emptied before the UText is closed, so the shared static breaker keeps no
    // reference to this text.
    breaker->setText(icu::UnicodeString());
    utext_close(utext);
}

// Radii and the two flags are ignored; every clip is always drawn and is paired with the Unclip op
// that del_clip records.
void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    record(PageOp::Kind::Clip, pos, true);
}

void HtmlContainer::del_clip() {
    record(PageOp::Kind::Unclip, {}, true);
}

// The client area sits at the origin with the request's size, the same size the media features
// report.
void HtmlContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, request_.clientWidth, request_.clientHeight);
}

std::shared_ptr<litehtml::element>
HtmlContainer::create_element(const char* tag, const litehtml::string_map&,
                              const std::shared_ptr<litehtml::document>& doc) {
    // Returning null leaves the element to the engine; engineElements asks for that, so such
    // elements match without a budget.
    if (engineElements || !tag) return nullptr;
    return matching->makeElement(tag, doc);
}

// Laid out as a screen of the client's size, 8 bits a colour component, at 96 dots per inch.
void HtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = request_.clientWidth;
    media.height = media.device_height = request_.clientHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

// The page's language is fixed to Chinese, whatever the page declares.
void HtmlContainer::get_language(std::string& language, std::string& culture) const {
    language = "zh";
    culture = "zh-CN";
}

} // namespace web
