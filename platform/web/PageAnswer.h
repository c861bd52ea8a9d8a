#pragma once
// What the page helper hands back for a page it laid out: the page's size, what drawing it does in
// the order the engine drew it (texts with their fonts and colours, backgrounds, borders, list
// markers, clips), where its links are, the pictures it asks for, its text, and the work the page
// gave the engine. The web view replays the drawing on its own canvas and reads the rest from here;
// it never sees the page's document. Written by the helper, read by the app: the reading checks
// every count and length against what is left, so a cut or garbled answer reads as none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A rectangle of the page in its own pixels, as the engine places things.
struct PageRect {
    int32_t x{0}, y{0}, width{0}, height{0};

    // Whether the two touch or overlap (edges count), as the engine decides what a drawing reaches.
    bool meets(const PageRect& other) const {
        return x <= other.x + other.width && x + width >= other.x && y + height >= other.y &&
               y <= other.y + other.height;
    }
    bool contains(int32_t px, int32_t py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

// A font the page's text is drawn in (the app's family), and its metrics as the engine laid it out.
struct PageFont {
    static constexpr uint32_t kUnderline = 1, kLineThrough = 2, kOverline = 4;
    int32_t size{0};     // pixels
    int32_t weight{400}; // 100-900
    bool italic{false};
    uint32_t decoration{0}; // of the k… above
    int32_t ascent{0}, descent{0}, height{0}, xHeight{0};
};

// One step of the page's drawing.
struct PageOp {
    // Area: where an element is, drawn or not (where a finger finds it); nothing is drawn for it.
    enum class Kind : uint8_t { Text, Background, Borders, Marker, Clip, Unclip, Area };
    enum class MarkerShape : uint8_t { Circle, Disc, Square };
    enum class Repeat : uint8_t { Both, AlongX, AlongY, None };
    struct Side {
        int32_t width{0};
        bool visible{false};
        uint32_t color{0}; // 0xRRGGBBAA
    };

    Kind kind{Kind::Text};
    // What the drawing reaches for the engine: it draws this step where this meets what shows
    // (texts, backgrounds, borders); list markers and clips whatever shows.
    PageRect box;
    bool alwaysDrawn{false};
    // The link whose area this step is part of (an index into PageAnswer::links), -1 for none.
    int32_t link{-1};
    uint32_t color{0}; // 0xRRGGBBAA: text, background, marker
    // Text: its font (index into fonts), its text (in PageAnswer::texts) and width.
    uint32_t font{0};
    uint32_t textAt{0}, textLength{0};
    int32_t textWidth{0};
    // Background: the box it paints (clipped to), whether it names a picture and which of the
    // pictures it is (-1: one the page may not load), the picture's origin and size and how it
    // repeats, the corner radius.
    PageRect clipBox;
    bool namesPicture{false};
    int32_t picture{-1};
    int32_t pictureX{0}, pictureY{0}, pictureWidth{0}, pictureHeight{0};
    Repeat repeat{Repeat::Both};
    int32_t radius{0};
    // Borders: top, bottom, left, right (the order they are drawn in).
    Side sides[4];
    // Marker.
    MarkerShape shape{MarkerShape::Disc};
};

// A link of the page: its address resolved against the page's, and its text.
struct PageLink {
    std::string href;
    std::string text;
};

// The work of matching the page's style selectors in its last build, against its budget.
struct PageMatchingWork {
    // Steps of the selectors' combinators: the ancestors a descendant combinator looked at, the
    // earlier siblings a sibling combinator did, and each question asked of one of them (is it a
    // match for the rest of the selector?), kept answers included.
    size_t steps{0};
    // Answers kept at once, the most of a styling pass.
    size_t mostKept{0};
    // The budget of steps was reached: the selectors matching then went.
    bool ranOver{false};
};

struct PageAnswer {
    // The page laid out: its width and height.
    int32_t width{0}, height{0};
    std::vector<PageFont> fonts;
    std::vector<PageOp> ops;
    // The texts of the drawing, one after another.
    std::string texts;
    // Pictures the page asks for (resolved, http or https), in the order it asks; those it may not
    // load are not among them.
    std::vector<std::string> pictures;
    std::vector<PageLink> links;
    // The page's visible text, in document order.
    std::string text;
    // Elements of its tree.
    size_t elements{0};
    // What its bounds did (web::HtmlWork): text cut, tags dropped, styles dropped; the styles
    // dropped since they nested tables too deep; selectors refused past the budget of matching.
    bool cut{false};
    bool tagsDropped{false};
    bool stylesDropped{false};
    bool tablesUnstyled{false};
    size_t rulesRefused{0};
    PageMatchingWork matching;
    // Characters (code points) of the longest text a layout was given.
    size_t longestText{0};

    std::string_view textOf(const PageOp& op) const {
        return std::string_view(texts).substr(op.textAt, op.textLength);
    }

    std::string encode() const;
    // The answer `bytes` hold, or none when they are not one whole answer.
    static std::optional<PageAnswer> decode(std::string_view bytes);
};

} // namespace web
