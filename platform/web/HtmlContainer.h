#pragma once
// The measuring and drawing half of litehtml for the page helper: fonts and text measured with the
// app's text engine (widths, line breaks by ICU's rules), the sizes of the pictures that came, the
// media the page is laid out for, and the drawing recorded into a PageAnswer (texts, list markers,
// backgrounds, borders and clips) for the web view to replay. Pictures the page names are noted,
// https only unless the page came over plain http; linked style sheets are not fetched.
#include <cmath>
#include <functional>
#include <litehtml.h>
#include <map>
#include <memory>
#include <pango/pango.h>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "HtmlMatching.h"
#include "PageAnswer.h"
#include "PageRequest.h"

namespace web {

class HtmlContainer final : public litehtml::document_container {
public:
    // The engine's context with the default look of HTML elements, one for every page.
    static litehtml::context& sharedContext();
    // Whether `url` is an http or https address (any case).
    static bool isWebAddress(const std::string& url);

    // A container for `request`'s page, recording what it draws into `answer`.
    HtmlContainer(const PageRequest& request, PageAnswer& answer);
    ~HtmlContainer();

    std::string baseURL;
    // The matching of the page's selectors, within the budget (HtmlBounds::combinatorSteps).
    std::shared_ptr<HtmlMatching> matching;
    // Elements made by the engine itself, matching without a budget.
    bool engineElements{false};
    // Characters (code points) of the longest text a layout was given.
    size_t longestText{0};

    std::string resolve(const std::string& src, const char* base = nullptr) const;
    // The links of the document (anchors with an address), in document order: their elements
    // are told to the drawing, which marks what each draws as the link's area.
    void noteLinks(const std::vector<litehtml::element::ptr>& anchors);

    // ---- fonts and text ---------------------------------------------------------------------
    litehtml::uint_ptr create_font(const char* /*faceName*/, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr) override {}
    // Fonts belong to the document that made them: they go with it.
    void dropFonts();

    int text_width(const char* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;

    int pt_to_px(int pt) const override { return int(std::round(pt * 96.0 / 72.0)); }
    int get_default_font_size() const override { return 16; }
    const char* get_default_font_name() const override { return "Noto Sans CJK SC"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;

    // ---- pictures ---------------------------------------------------------------------------
    void load_image(const char* src, const char* baseurl, bool /*redraw_on_ready*/) override;
    void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& pos,
                      bool /*root*/) override;

    // ---- document ---------------------------------------------------------------------------
    void set_caption(const char*) override {}
    void set_base_url(const char* base) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    // Links are followed by the web view, where they were drawn.
    void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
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

private:
    // A font litehtml asked for: its Pango description and what the answer says of it.
    struct Font {
        PangoFontDescription* description{nullptr};
        PageFont page;
    };
    Font* font(litehtml::uint_ptr h) const;
    // The op drawn next, its box and link set.
    PageOp& record(PageOp::Kind kind, const litehtml::position& box, bool alwaysDrawn = false);
    // The link the innermost element being drawn is part of, or -1.
    int32_t linkDrawn();
    // The area of an element drawn by the engine at (x, y).
    void recordArea(litehtml::element& element, int x, int y);
    void recordText(const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                    const litehtml::position& pos);

    const PageRequest& request_;
    PageAnswer& answer_;
    PangoContext* pango_{nullptr};
    std::vector<std::unique_ptr<Font>> fonts_;
    // Pictures that came, by address; the pictures noted and those the page may not load.
    std::map<std::string, litehtml::size> sizes_;
    std::map<std::string, int32_t> pictures_;
    // Each anchor with an address, by its element, and what each element drawn is part of.
    std::unordered_map<const litehtml::element*, int32_t> anchors_;
    std::unordered_map<const litehtml::element*, int32_t> linkOf_;
};

} // namespace web
