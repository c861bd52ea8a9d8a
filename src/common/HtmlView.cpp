#include "HtmlView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include <cairo.h>
#include <curl/curl.h>
#include <litehtml.h>
#include <pango/pangocairo.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <url.h>

#include "../../platform/net/TransferEngine.h"
#include "base/Html.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"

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

bool startsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool isWebAddress(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

gfx::Color toColor(const litehtml::web_color& c) {
    return gfx::Color::rgba(c.red, c.green, c.blue, c.alpha);
}

litehtml::context& sharedContext() {
    static litehtml::context* ctx = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(kMasterCss);
        return c;
    }();
    return *ctx;
}

struct HtmlFont {
    PangoFontDescription* description{nullptr};
    unsigned decoration{0};
    litehtml::font_metrics metrics;
};

} // namespace

// The drawing and measuring half of litehtml, on Cairo and Pango through our canvas.
class HtmlContainer final : public litehtml::document_container {
public:
    explicit HtmlContainer(HtmlView& owner) : owner_{owner} {
        fontMap_ = pango_cairo_font_map_get_default();
        pango_ = pango_font_map_create_context(fontMap_);
    }
    ~HtmlContainer() {
        document.reset();
        for (auto& f : fonts_)
            if (f && f->description) pango_font_description_free(f->description);
        g_object_unref(pango_);
    }

    litehtml::document::ptr document;
    std::string baseURL;
    std::map<std::string, std::shared_ptr<gfx::Image>> images;

    std::string resolve(const std::string& src, const char* base = nullptr) const {
        std::string b = (base && *base) ? std::string(base) : baseURL;
        if (b.empty()) return src;
        return litehtml::resolve(litehtml::url(b), litehtml::url(src)).string();
    }

    // ---- fonts and text ---------------------------------------------------------------------
    litehtml::uint_ptr create_font(const char* /*faceName*/, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        auto font = std::make_unique<HtmlFont>();
        font->description = pango_font_description_new();
        pango_font_description_set_family(font->description, "Noto Sans CJK SC");
        pango_font_description_set_absolute_size(font->description, double(size) * PANGO_SCALE);
        pango_font_description_set_weight(font->description, PangoWeight(std::clamp(weight, 100, 900)));
        pango_font_description_set_style(
            font->description, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        font->decoration = decoration;
        PangoFontMetrics* m = pango_context_get_metrics(pango_, font->description, nullptr);
        font->metrics.ascent = int(std::ceil(double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE));
        font->metrics.descent = int(std::ceil(double(pango_font_metrics_get_descent(m)) / PANGO_SCALE));
        font->metrics.height = font->metrics.ascent + font->metrics.descent;
        font->metrics.x_height = std::max(1, int(size * 0.52));
        font->metrics.draw_spaces = decoration != 0;
        pango_font_metrics_unref(m);
        if (fm) *fm = font->metrics;
        fonts_.push_back(std::move(font));
        return litehtml::uint_ptr(fonts_.size());
    }
    void delete_font(litehtml::uint_ptr) override {}
    // Fonts belong to the document that made them: they go with it (a view showing page after
    // page would otherwise keep every font of every page).
    void dropFonts() {
        for (auto& f : fonts_)
            if (f && f->description) pango_font_description_free(f->description);
        fonts_.clear();
    }

    HtmlFont* font(litehtml::uint_ptr h) const {
        if (h == 0 || h > fonts_.size()) return nullptr;
        return fonts_[h - 1].get();
    }

    PangoLayout* layoutFor(PangoContext* context, const char* text, HtmlFont* f) const {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, f->description);
        pango_layout_set_text(layout, text, -1);
        return layout;
    }

    int text_width(const char* text, litehtml::uint_ptr hFont) override {
        HtmlFont* f = font(hFont);
        if (!f || !text) return 0;
        PangoLayout* layout = layoutFor(pango_, text, f);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        g_object_unref(layout);
        return int(std::ceil(double(logical.width) / PANGO_SCALE));
    }

    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override {
        HtmlFont* f = font(hFont);
        auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
        if (!f || !text || !canvas) return;
        cairo_t* cr = canvas->cairo();
        cairo_save(cr);
        applyClip(cr);
        PangoLayout* layout = pango_cairo_create_layout(cr);
        pango_layout_set_font_description(layout, f->description);
        pango_layout_set_text(layout, text, -1);
        double baseline = double(pango_layout_get_baseline(layout)) / PANGO_SCALE;
        double baselineY = pos.bottom() - f->metrics.descent;
        gfx::Color c = toColor(color);
        cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
        cairo_move_to(cr, pos.x, baselineY - baseline);
        pango_cairo_show_layout(cr, layout);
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

    static void line(cairo_t* cr, double x, double y, double width) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
        cairo_stroke(cr);
    }

    int pt_to_px(int pt) const override { return int(std::round(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Noto Sans CJK SC"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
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
                litehtml::position tp(p.right() - w, p.bottom() - h + (f ? f->metrics.descent : 0), w, h);
                cairo_restore(cr);
                draw_text(hdc, number.c_str(), marker.font, marker.color, tp);
                return;
            }
            canvas->fillEllipse(gfx::Rect(p.x, p.y, p.width, p.height), c);
        }
        cairo_restore(cr);
    }

    // ---- images -----------------------------------------------------------------------------
    void load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) override {
        if (!src || !*src) return;
        std::string url = resolve(src, baseurl);
        if (images.count(url) || !isWebAddress(url)) return;
        // A page that did not come over plain http (from the HTTPS service, or an HTML text of
        // its answers) loads its pictures over https only.
        if (!startsWithNoCase(url, "https://") && !startsWithNoCase(owner_.currentURL_, "http://")) {
            images[url] = nullptr;
            return;
        }
        images[url] = nullptr;
        std::weak_ptr<HtmlView> weak = owner_.sharedAs<HtmlView>();
        uint64_t generation = owner_.generation_;
        net::ImageLoader::shared().load(url, [weak, url, generation](std::shared_ptr<gfx::Image> image) {
            auto view = weak.lock();
            if (!view || !image || view->generation_ != generation || !view->container_) return;
            view->container_->images[url] = image;
            view->imageArrived();
        });
    }

    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
        auto it = images.find(resolve(src ? src : "", baseurl));
        if (it != images.end() && it->second) {
            gfx::Size s = it->second->size();
            sz.width = int(std::round(s.width));
            sz.height = int(std::round(s.height));
        } else {
            sz.width = sz.height = 0;
        }
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
        if (!canvas) return;
        cairo_t* cr = canvas->cairo();
        cairo_save(cr);
        applyClip(cr);
        const auto& box = bg.clip_box;
        gfx::Rect r(box.x, box.y, box.width, box.height);
        if (bg.color.alpha > 0) {
            double radius = bg.border_radius.top_left_x;
            if (radius > 0)
                canvas->fillRoundedRect(r, radius, toColor(bg.color));
            else
                canvas->fillRect(r, toColor(bg.color));
        }
        if (!bg.image.empty()) {
            auto it = images.find(resolve(bg.image, bg.baseurl.c_str()));
            if (it != images.end() && it->second) {
                canvas->clip(r);
                double w = bg.image_size.width > 0 ? bg.image_size.width : it->second->size().width;
                double h = bg.image_size.height > 0 ? bg.image_size.height : it->second->size().height;
                // litehtml hands the image's position already placed on the page.
                double x0 = bg.position_x, y0 = bg.position_y;
                bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                               bg.repeat == litehtml::background_repeat_repeat_x;
                bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                               bg.repeat == litehtml::background_repeat_repeat_y;
                if (w >= 1 && h >= 1) {
                    double xs = repeatX ? r.x() - std::fmod(std::fmod(x0 - r.x(), w) + w, w) : x0;
                    double ys = repeatY ? r.y() - std::fmod(std::fmod(y0 - r.y(), h) + h, h) : y0;
                    for (double y = ys; y < (repeatY ? r.maxY() : ys + 1); y += h)
                        for (double x = xs; x < (repeatX ? r.maxX() : xs + 1); x += w)
                            canvas->drawImage(*it->second, gfx::Rect(x, y, w, h));
                }
            }
        }
        cairo_restore(cr);
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                      bool /*root*/) override {
        auto* canvas = reinterpret_cast<gfx::Canvas*>(hdc);
        if (!canvas) return;
        cairo_t* cr = canvas->cairo();
        cairo_save(cr);
        applyClip(cr);
        auto visible = [](const litehtml::border& e) {
            return e.width > 0 && e.style != litehtml::border_style_none &&
                   e.style != litehtml::border_style_hidden;
        };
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

    // ---- document ---------------------------------------------------------------------------
    void set_caption(const char*) override {}
    void set_base_url(const char* base) override {
        if (base && *base) baseURL = resolve(base);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr&) override {
        if (url) owner_.anchorClicked(url);
    }
    void set_cursor(const char*) override {}
    void transform_text(std::string& text, litehtml::text_transform tt) override {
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
    // What a line may break between, by the Unicode line-breaking rules (ICU's, for Chinese): a
    // Chinese character on its own, a word of other scripts whole, closing punctuation ("。", "，",
    // "）", "》") with the character before it and opening punctuation ("（", "《") with the one
    // after, so that no line begins with a full stop or ends with an opening bracket. White space
    // goes apart, a character at a time, as litehtml expects.
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override {
        if (!text || !*text) return;
        const std::string_view all(text);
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
        for (int32_t end = breaker->next(); end != icu::BreakIterator::DONE;
             start = end, end = breaker->next())
            emit(all.substr(size_t(start), size_t(end - start)));
        breaker->setText(icu::UnicodeString());
        utext_close(utext);
    }
    // Linked style sheets are not fetched: pages style themselves inline.
    void import_css(std::string& text, const std::string&, std::string&) override { text.clear(); }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        clips_.push_back(pos);
    }
    void del_clip() override {
        if (!clips_.empty()) clips_.pop_back();
    }
    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, int(owner_.width()), int(owner_.height()));
    }
    std::shared_ptr<litehtml::element> create_element(const char*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = int(owner_.width());
        media.height = media.device_height = int(owner_.height());
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(std::string& language, std::string& culture) const override {
        language = "zh";
        culture = "zh-CN";
    }

    void applyClip(cairo_t* cr) const {
        for (const auto& c : clips_) {
            cairo_rectangle(cr, c.x, c.y, c.width, c.height);
            cairo_clip(cr);
        }
    }

    // Texts drawn in the last pass (in order).
    std::vector<std::string> drawnText_;

private:
    HtmlView& owner_;
    PangoFontMap* fontMap_{nullptr};
    PangoContext* pango_{nullptr};
    std::vector<std::unique_ptr<HtmlFont>> fonts_;
    std::vector<litehtml::position> clips_;
};

// ---------------------------------------------------------------------------------------------

HtmlView::HtmlView() : HtmlView(gfx::Rect{}) {}

HtmlView::HtmlView(const gfx::Rect& frame) : ui::ScrollView(frame) {
    container_ = std::make_unique<HtmlContainer>(*this);
    alwaysBounceVertical = true;
}

HtmlView::~HtmlView() {
    container_.reset();
}

bool HtmlView::loadURL(const std::string& url) {
    if (!isWebAddress(url)) {
        base::Log::line("web view: refused a non-web address");
        return false;
    }
    history_.push_back(Entry{url, "", false});
    fetch(url);
    return true;
}

void HtmlView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    ++generation_;
    loading_ = false;
    history_.clear();
    history_.push_back(Entry{baseURL, html, true});
    currentURL_.clear();
    show(html, baseURL);
}

void HtmlView::stopLoading() {
    if (!loading_) return;
    ++generation_;
    loading_ = false;
}

void HtmlView::goBack() {
    if (!canGoBack()) return;
    history_.pop_back();
    const Entry& e = history_.back();
    if (e.isText) {
        ++generation_;
        loading_ = false;
        currentURL_.clear();
        show(e.html, e.url);
    } else {
        fetch(e.url);
    }
}

void HtmlView::fetch(const std::string& url) {
    uint64_t generation = ++generation_;
    loading_ = true;
    failureMessage_.clear();
    if (onStartLoad) onStartLoad();
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    auto& engine = net::detail::TransferEngine::shared();
    auto transfer = std::make_unique<net::detail::Transfer>();
    transfer->easy = engine.makeEasy(url);
    transfer->headers =
        curl_slist_append(nullptr, "Accept: text/html,application/xhtml+xml,text/plain;q=0.9");
    curl_easy_setopt(transfer->easy, CURLOPT_HTTPHEADER, transfer->headers);
    curl_easy_setopt(transfer->easy, CURLOPT_ACCEPT_ENCODING, "");
    // A page is bounded as it is decoded: 128 KB of gzip may unpack to 60 MB.
    transfer->maxBytes = net::kMaxPageBytes;
    // Until its page is shown or dropped, the fetch is a request in flight (hosts that move a
    // manual clock let it land first) and work a picture of the screen waits for, as pictures are.
    transfer->onDone = [weak, generation, request = net::HttpClient::countUnanswered(),
                        shown = net::ImageLoader::countInFlight()](net::detail::Transfer& done,
                                                                   CURLcode rc) mutable {
        char* effective = nullptr;
        curl_easy_getinfo(done.easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::string finalURL = effective ? effective : "";
        bool ok = rc == CURLE_OK && done.status >= 200 && done.status < 300;
        long status = rc == CURLE_OK ? done.status : 0;
        const bool tooLarge = rc == CURLE_FILESIZE_EXCEEDED;
        std::string body = ok ? std::move(done.body) : std::string();
        std::string type = done.contentType;
        base::RunLoop::main().post([weak, generation, ok, tooLarge, status, finalURL, body = std::move(body),
                                    type, request = std::move(request), shown = std::move(shown)] {
            auto view = weak.lock();
            if (!view || view->generation_ != generation) return;
            view->loading_ = false;
            if (!ok || (!type.empty() && type.rfind("text/", 0) != 0 && type != "application/xhtml+xml")) {
                if (tooLarge) {
                    base::Log::line("web view: the page passed its size bound and was not shown");
                    view->failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
                }
                if (view->onFailLoad) view->onFailLoad(status);
                return;
            }
            view->currentURL_ = finalURL;
            if (!view->history_.empty() && !view->history_.back().isText)
                view->history_.back().url = finalURL;
            std::string html = type == "text/plain" ? "<pre>" + base::escapeHtml(body) + "</pre>" : body;
            view->show(html, finalURL);
            if (view->onFinishLoad) view->onFinishLoad();
        });
    };
    if (!engine.start(std::move(transfer))) {
        loading_ = false;
        base::RunLoop::main().post([weak, generation] {
            auto view = weak.lock();
            if (view && view->generation_ == generation && view->onFailLoad) view->onFailLoad(0);
        });
    }
}

namespace {

// How many table cells (by their computed display: what is laid out twice) the deepest element of
// `doc` stands in.
size_t tableNesting(const litehtml::document::ptr& doc) {
    if (!doc || !doc->root()) return 0;
    size_t deepest = 0;
    std::vector<std::pair<litehtml::element::ptr, size_t>> todo{{doc->root(), 0}};
    while (!todo.empty()) {
        auto [el, tables] = todo.back();
        todo.pop_back();
        const auto display = el->get_display();
        if (display == litehtml::display_table_cell) ++tables;
        deepest = std::max(deepest, tables);
        for (size_t i = 0; i < el->get_children_count(); ++i)
            todo.emplace_back(el->get_child(int(i)), tables);
    }
    return deepest;
}

} // namespace

void HtmlView::show(const std::string& html, const std::string& baseURL) {
    container_->document.reset();
    container_->dropFonts();
    container_->images.clear();
    container_->baseURL = baseURL;
    // The engine builds and lays out its tree by recursion and keeps no budget of its own: nesting,
    // spans and the work before layout are bounded first.
    base::HtmlWork work;
    container_->document = litehtml::document::createFromUTF8(base::boundHtmlNesting(html, {}, &work).c_str(),
                                                              container_.get(), &sharedContext());
    // Styles can make tables of any element: a page whose styles nest tables past the bound (each
    // level doubles the layout's time) is shown without its styles.
    if (tableNesting(container_->document) > base::HtmlBounds{}.tables) {
        base::Log::line("web view: the page's styles nest tables too deep; shown without them");
        base::HtmlBounds plain;
        plain.dropStyles = true;
        container_->document.reset();
        container_->dropFonts();
        container_->images.clear();
        container_->document = litehtml::document::createFromUTF8(
            base::boundHtmlNesting(html, plain, &work).c_str(), container_.get(), &sharedContext());
    }
    // A page past its budget of work shows what fits, and says it was too large as a page past the
    // size limit does.
    failureMessage_.clear();
    if (work.cut || work.tagsDropped) {
        base::Log::line(work.cut ? "web view: the page passed its budget of work and is shown up to there"
                                 : "web view: the page passed its budget of work and is shown with fewer tags");
        failureMessage_ = net::Error::describe(net::ErrorKind::TooLarge);
    }
    if (work.stylesDropped)
        base::Log::line("web view: the page's styles passed their budget; shown without them");
    laidOutWidth_ = -1;
    setContentOffset({0, 0});
    relayout();
}

void HtmlView::relayout() {
    relayoutPosted_ = false;
    auto& doc = container_->document;
    if (!doc || width() <= 0) {
        setContentSize({width(), 0});
        return;
    }
    int viewWidth = int(width());
    doc->render(viewWidth);
    pageScale_ = 1;
    if (scalesPageToFit && doc->width() > viewWidth && doc->width() > 0)
        pageScale_ = double(viewWidth) / doc->width();
    laidOutWidth_ = width();
    setContentSize({width(), std::ceil(doc->height() * pageScale_)});
    // The page is drawn by this view itself: a page laid out anew (a new one, or its pictures come)
    // is drawn anew.
    setNeedsDisplay();
}

void HtmlView::imageArrived() {
    // Several images often land together: lay the page out once for them.
    if (relayoutPosted_) return;
    relayoutPosted_ = true;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    base::RunLoop::main().post([weak] {
        if (auto view = weak.lock()) view->relayout();
    });
}

void HtmlView::setFrame(const gfx::Rect& frame) {
    ui::ScrollView::setFrame(frame);
    if (container_ && container_->document && frame.width() != laidOutWidth_) relayout();
}

void HtmlView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    ui::ScrollView::draw(canvas, rect);
    auto& doc = container_->document;
    if (!doc) return;
    container_->drawnText_.clear();
    canvas.save();
    canvas.scaleBy(pageScale_, pageScale_);
    gfx::Rect b = bounds();
    litehtml::position clip(int(b.x() / pageScale_), int(b.y() / pageScale_),
                            int(std::ceil(b.width() / pageScale_)), int(std::ceil(b.height() / pageScale_)));
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
    canvas.restore();
}

void HtmlView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    if (!touches.empty()) touchStart_ = touches.front()->location;
    ui::ScrollView::touchesBegan(touches, event);
}

void HtmlView::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    if (touches.empty() || !container_->document) return;
    const auto& touch = touches.front();
    gfx::Point moved = touch->location - touchStart_;
    if (std::abs(moved.x) > 8 || std::abs(moved.y) > 8) return; // a drag, not a tap
    gfx::Point p = touch->locationInView(this);
    int x = int(p.x / pageScale_), y = int(p.y / pageScale_);
    gfx::Point offset = contentOffset();
    int cx = int((p.x - offset.x) / pageScale_), cy = int((p.y - offset.y) / pageScale_);
    litehtml::position::vector boxes;
    auto doc = container_->document; // a click may replace the document
    doc->on_mouse_over(x, y, cx, cy, boxes);
    doc->on_lbutton_down(x, y, cx, cy, boxes);
    doc->on_lbutton_up(x, y, cx, cy, boxes);
}

void HtmlView::anchorClicked(const std::string& href) {
    std::string url = container_->resolve(href);
    if (!isWebAddress(url)) return; // javascript:, tel:, mailto: and the like do nothing here
    // A link to a place on the same page does not reload it.
    auto hash = url.find('#');
    if (hash != std::string::npos && url.substr(0, hash) == currentURL_.substr(0, currentURL_.find('#')))
        return;
    std::weak_ptr<HtmlView> weak = sharedAs<HtmlView>();
    // Load after the click handling finished with the current document.
    base::RunLoop::main().post([weak, url] {
        if (auto view = weak.lock()) view->loadURL(url);
    });
}

namespace {

void collectText(const litehtml::element::ptr& el, std::string& out) {
    if (!el) return;
    if (el->get_display() == litehtml::display_none) return;
    if (el->get_children_count() == 0) {
        std::string t;
        el->get_text(t);
        out += t;
        return;
    }
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectText(el->get_child(int(i)), out);
    if (el->get_display() == litehtml::display_block || el->get_display() == litehtml::display_list_item ||
        el->get_display() == litehtml::display_table_row)
        out += "\n";
}

void collectLinks(const litehtml::element::ptr& el, std::vector<litehtml::element::ptr>& out) {
    if (!el) return;
    const char* tag = el->get_tagName();
    if (tag && std::string(tag) == "a" && el->get_attr("href")) out.push_back(el);
    for (size_t i = 0; i < el->get_children_count(); ++i)
        collectLinks(el->get_child(int(i)), out);
}

} // namespace

size_t HtmlView::elementCount() const {
    if (!container_->document || !container_->document->root()) return 0;
    size_t count = 0;
    std::vector<litehtml::element::ptr> todo{container_->document->root()};
    while (!todo.empty()) {
        auto el = std::move(todo.back());
        todo.pop_back();
        ++count;
        for (size_t i = 0; i < el->get_children_count(); ++i)
            todo.push_back(el->get_child(int(i)));
    }
    return count;
}

std::string HtmlView::visibleText() const {
    std::string out;
    if (container_->document) collectText(container_->document->root(), out);
    return out;
}

std::vector<std::string> HtmlView::links() const {
    std::vector<std::string> out;
    if (!container_->document) return out;
    std::vector<litehtml::element::ptr> anchors;
    collectLinks(container_->document->root(), anchors);
    for (auto& a : anchors)
        out.push_back(container_->resolve(a->get_attr("href")));
    return out;
}

bool HtmlView::followLinkWithText(const std::string& text) {
    if (!container_->document) return false;
    std::vector<litehtml::element::ptr> anchors;
    collectLinks(container_->document->root(), anchors);
    for (auto& a : anchors) {
        std::string t;
        collectText(a, t);
        if (t.find(text) != std::string::npos) {
            anchorClicked(a->get_attr("href"));
            return true;
        }
    }
    return false;
}
