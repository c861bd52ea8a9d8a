#pragma once
// The budget of the text one layout is given. Every text the canvas, a font's measure or the web
// view lays out goes through boundText() first: a text from outside (a product title of 20 MB, a
// title of a million combining marks) costs a layout no more than a text of its bounds. A layout's
// work grows with its text — shaping, line breaking and ellipsising walk all of it even when one
// line of it shows, so without bounds one outside text could hold the main thread and take memory
// in proportion to its size however little of it is seen.
//
// The bounds are far above any text the app shows: a title is a few dozen characters, and a whole
// phone screen of the smallest text (10 points, 375 wide) holds some 2,500; a grapheme of an honest
// script carries at most a few marks, and the longest emoji sequences (a family with skin tones, a
// flag of tags) ten code points after their first. Within them a text is laid out as it stands.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TextStyle.h"

namespace gfx {

struct TextBounds {
    // Graphemes (user-perceived characters) laid out: past them the text is cut.
    static constexpr size_t graphemes = 10000;
    // Bytes of the text read, and of what is laid out: past them the text is cut (a CJK character
    // takes three, so the bound on graphemes is met first by every honest text).
    static constexpr size_t bytes = 64 * 1024;
    // Code points of one grapheme after its first (its combining marks, joiners and modifiers):
    // the rest of them are left out. Thirty is the Unicode stream-safe bound on marks in a row.
    static constexpr size_t marks = 30;
    // Graphemes all the layouts of one frame are given together (TextFrame): four texts at the
    // bound on graphemes, some fifteen phone screens of the smallest text.
    static constexpr size_t frameGraphemes = 40000;
    // Graphemes a text is given past its frame's budget: a line of the widest label in the
    // smallest font, and more than a one-line label of the screen's width shows.
    static constexpr size_t squeezed = 256;
};

// What of a text its layout can show, and so is laid out: its start, its end, or both (with "…"
// between), at most `graphemes` of each; a one-line layout lays out each run of control characters
// (tabs, line and paragraph breaks, the other controls) as one space, so that a line break never
// pushes what follows out of its line.
struct TextCut {
    enum class Keep { Start, End, Ends };
    size_t graphemes{TextBounds::graphemes};
    Keep keep{Keep::Start};
    bool oneLine{false};
};

// What the text given to layouts held, counted on this thread: each bounded text adds to it.
struct TextWork {
    size_t texts{0};           // texts bounded (one a layout)
    size_t graphemes{0};       // graphemes laid out, all texts together
    size_t bytes{0};           // bytes laid out, all texts together
    size_t mostGraphemes{0};   // graphemes of the longest text laid out ("…" of a cut one aside)
    size_t mostBytesRead{0};   // bytes of a text read to bound it, the most of one
    size_t longestGrapheme{0}; // code points of the longest grapheme laid out
    size_t cut{0};             // texts cut at a bound (shown with "…")
    size_t squeezed{0};        // texts laid out within TextBounds::squeezed, past their frame's budget
    size_t mostInFrame{0};     // graphemes laid out in one frame (TextFrame), the most

    static const TextWork& now();
    static void reset();
};

class BoundedText {
public:
    // The text laid out: the text itself when within the bounds (with no NUL), else its graphemes
    // up to the bounds, each with at most TextBounds::marks code points after its first, followed
    // by "…" when the text was cut. A NUL is laid out as U+2060 (word joiner: nothing shown, the
    // text after it is), as a layout otherwise ends the text at it; a byte that is no UTF-8 as
    // U+FFFD (one UTF-16 unit each way, so runs keep their places).
    std::string_view text() const { return changed_ ? std::string_view(storage_) : original_; }
    // The runs over text() (UTF-16 ranges): the given ones, moved with the text when it changed.
    const std::vector<TextRun>& runs() const { return changed_ ? runs_ : *originalRuns_; }
    // Whether text() differs from the text given.
    bool changed() const { return changed_; }
    // Whether the text was cut at a bound.
    bool cut() const { return cut_; }
    // Graphemes laid out ("…" of a cut text aside; a run of controls laid out as a space, one).
    size_t graphemes() const { return graphemes_; }

private:
    friend BoundedText boundText(std::string_view, const std::vector<TextRun>&, const TextCut&);
    std::string_view original_;
    const std::vector<TextRun>* originalRuns_{nullptr};
    bool changed_{false};
    bool cut_{false};
    size_t graphemes_{0};
    std::string storage_;
    std::vector<TextRun> runs_;
};

// `text` (and the runs over it) within TextBounds and what `cut` keeps, as a layout is to be given
// it. The text is read no further than TextBounds::bytes (from its start, from its end, or half of
// that from each). The result refers to `text` and `runs`: it lives no longer.
BoundedText boundText(std::string_view text, const std::vector<TextRun>& runs, const TextCut& cut);
BoundedText boundText(std::string_view text, const std::vector<TextRun>& runs);
BoundedText boundText(std::string_view text);

// A frame's text work: ui::Renderer opens one around each render, its layout included. The
// graphemes the frame's layouts are given (TextWork::graphemes) stay within
// TextBounds::frameGraphemes; past them a text is laid out within TextBounds::squeezed (its start
// shows), and its layout is not kept: the frame asks for the next one, where it is laid out again
// within that frame's budget. A frame opened inside another counts into it.
class TextFrame {
public:
    TextFrame();
    ~TextFrame();
    TextFrame(const TextFrame&) = delete;
    TextFrame& operator=(const TextFrame&) = delete;
    // Whether a text of the frame was squeezed so far.
    bool squeezed() const;

    // The graphemes the open frame leaves a text (the bound on one text when none is open).
    static size_t room();
    // A text of `graphemes` was laid out in the open frame (squeezed: within TextBounds::squeezed,
    // past the frame's budget).
    static void spent(size_t graphemes, bool squeezed);
};

} // namespace gfx
