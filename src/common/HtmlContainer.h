#pragma once
// The drawing and measuring half of litehtml for HtmlView, on Cairo and Pango through our canvas:
// fonts and text (widths, line breaks by ICU's rules), list markers, backgrounds, borders and
// clips, the page's pictures (through the shared image loader, https only unless the page came
// over plain http), link clicks (handed to the view) and the media the page is laid out for.
#include <cairo.h>
#include <cmath>
#include <functional>
#include <litehtml.h>
#include <map>
#include <memory>
#include <pango/pangocairo.h>
#include <string>
#include <vector>

#include "HtmlHost.h"
#include "HtmlMatching.h"
#include "gfx/Image.h"

// A font litehtml asked for: its Pango description, its decoration and its metrics.
struct HtmlFont {
    PangoFontDescription* description{nullptr};
    unsigned decoration{0};
    litehtml::font_metrics metrics;
};

class HtmlContainer final : public litehtml::document_container {
public:
    // The engine's context with the default look of HTML elements, one for every view.
    static litehtml::context& sharedContext();
    // Whether `url` is an http or https address (any case).
    static bool isWebAddress(const std::string& url);

    explicit HtmlContainer(HtmlHost& owner);
    ~HtmlContainer();

    litehtml::document::ptr document;
    std::string baseURL;
    // The matching of the page's selectors, within the budget (base::HtmlBounds::combinatorSteps).
    std::shared_ptr<HtmlMatching> matching;
    // Elements made by the engine itself, matching without a budget: for checks that compare the
    // two on pages the engine matches in good time.
    bool engineElements{false};
    std::map<std::string, std::shared_ptr<gfx::Image>> images;

    std::string resolve(const std::string& src, const char* base = nullptr) const;

    // ---- fonts and text ---------------------------------------------------------------------
    litehtml::uint_ptr create_font(const char* /*faceName*/, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr) override {}
    // Fonts belong to the document that made them: they go with it (a view showing page after
    // page would otherwise keep every font of every page).
    void dropFonts();

    HtmlFont* font(litehtml::uint_ptr h) const;

    PangoLayout* layoutFor(PangoContext* context, const char* text, HtmlFont* f) const;

    int text_width(const char* text, litehtml::uint_ptr hFont) override;

    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;

    static void line(cairo_t* cr, double x, double y, double width);

    int pt_to_px(int pt) const override { return int(std::round(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Noto Sans CJK SC"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;

    // ---- images -----------------------------------------------------------------------------
    void load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) override;

    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                      bool /*root*/) override;

    // ---- document ---------------------------------------------------------------------------
    void set_caption(const char*) override {}
    void set_base_url(const char* base) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const char* url, const litehtml::element::ptr&) override;
    void set_cursor(const char*) override {}
    void transform_text(std::string& text, litehtml::text_transform tt) override;
    // What a line may break between, by the Unicode line-breaking rules (ICU's, for Chinese): a
    // Chinese character on its own, a word of other scripts whole, closing punctuation ("。", "，",
    // "）", "》") with the character before it and opening punctuation ("（", "《") with the one
    // after, so that no line begins with a full stop or ends with an opening bracket. White space
    // goes apart, a character at a time, as litehtml expects.
    void split_text(const char* text, const std::function<void(const char*)>& on_word,
                    const std::function<void(const char*)>& on_space) override;
    // Linked style sheets are not fetched: pages style themselves inline.
    void import_css(std::string& text, const std::string&, std::string&) override { text.clear(); }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    // The page's elements, of the engine's classes, with their selectors matched within the
    // budget (HtmlMatching).
    std::shared_ptr<litehtml::element>
    create_element(const char* tag, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(std::string& language, std::string& culture) const override;

    void applyClip(cairo_t* cr) const;

    // Tiles of one background drawn one by one; more (each smaller than a few device pixels) are
    // painted as one pattern.
    static constexpr size_t kMaxTilesDrawn = 1024;

    // Texts drawn in the last pass (in order).
    std::vector<std::string> drawnText_;
    // The last pass's work with backgrounds (HtmlView::draw sets its budget).
    HtmlDrawWork drawWork_;
    // Characters (code points) of the longest text a layout was given since the page was shown.
    mutable size_t longestText_{0};

private:
    // Device pixels of the user-space rectangle `r` on `cr`.
    static double deviceArea(cairo_t* cr, const gfx::Rect& r);
    // The picture tiled from (x, y) in tiles of w × h over the clip (within `box`), in one paint.
    static void paintTiles(cairo_t* cr, const gfx::Image& picture, const gfx::Rect& box, double x, double y,
                           double w, double h, bool repeatX, bool repeatY);

    HtmlHost& owner_;
    PangoFontMap* fontMap_{nullptr};
    // Measuring, and drawing (set to the canvas drawn on each time).
    PangoContext* pango_{nullptr};
    PangoContext* drawing_{nullptr};
    std::vector<std::unique_ptr<HtmlFont>> fonts_;
    std::vector<litehtml::position> clips_;
};
