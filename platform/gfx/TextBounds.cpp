#include "TextBounds.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/Utf16.h"

namespace gfx {

namespace {

thread_local TextWork textWork;
// The open frame (TextFrame): how deep frames are open, the graphemes spent and whether a text was
// squeezed.
thread_local size_t frameDepth = 0;
thread_local size_t frameSpent = 0;
thread_local bool frameSqueezed = false;

// Whether `cp` may belong to the grapheme before it (a mark, a joiner, a modifier, a Hangul jamo,
// a regional indicator, a prepended sign): a text without any has a grapheme per code point.
bool mayExtend(char32_t cp) {
    switch (u_getIntPropertyValue(UChar32(cp), UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_OTHER:
    case U_GCB_CONTROL:
    case U_GCB_CR:
    case U_GCB_LF:
        return false;
    default:
        return true;
    }
}

// How much of `text` is read: at most `bytes`, ending where a code point starts.
size_t readable(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text.size();
    size_t end = bytes;
    for (int k = 0; k < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++k)
        --end;
    return end;
}

// One grapheme breaker a thread (ICU's rules), made at first use; null when ICU has none.
icu::BreakIterator* graphemeBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made{
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status)};
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaker.get();
}

// The thread's grapheme breaker set on `text` for the length of a scope (the breaker reads the
// text where it stands); breaker() is null when ICU cannot break it.
class BrokenText {
public:
    explicit BrokenText(std::string_view text) {
        icu::BreakIterator* breaker = graphemeBreaker();
        UErrorCode status = U_ZERO_ERROR;
        if (breaker) utext_ = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
        if (!utext_) return;
        setOn_ = breaker;
        setOn_->setText(utext_, status);
        if (U_SUCCESS(status)) breaker_ = breaker;
    }
    ~BrokenText() {
        if (setOn_) setOn_->setText(icu::UnicodeString());
        if (utext_) utext_close(utext_);
    }
    BrokenText(const BrokenText&) = delete;
    BrokenText& operator=(const BrokenText&) = delete;

    icu::BreakIterator* breaker() const { return breaker_; }

private:
    UText* utext_{nullptr};
    icu::BreakIterator* setOn_{nullptr};
    icu::BreakIterator* breaker_{nullptr};
};

// Calls `grapheme(start, stop)` for the graphemes of `text` (byte offsets) in order until it
// returns false; a code point each when ICU cannot break the text.
template <class F> void eachGrapheme(std::string_view text, F&& grapheme) {
    const BrokenText broken(text);
    icu::BreakIterator* breaker = broken.breaker();
    if (!breaker) {
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            base::utf16::nextCodePoint(text, i);
            if (!grapheme(start, i)) return;
        }
        return;
    }
    int32_t start = breaker->first();
    for (int32_t stop = breaker->next(); stop != icu::BreakIterator::DONE;
         start = stop, stop = breaker->next())
        if (!grapheme(size_t(start), size_t(stop))) break;
}

const std::vector<TextRun>& noRuns() {
    static const std::vector<TextRun> none;
    return none;
}

// Whether `cp` is a control a one-line text lays out as a space: tabs, line and paragraph breaks
// and the other controls (a NUL aside: it is laid out as nothing, see BoundedText::text()).
bool isLineControl(char32_t cp) {
    return cp != 0 && (u_charType(UChar32(cp)) == U_CONTROL_CHAR || cp == 0x2028 || cp == 0x2029);
}

// Where the text read backwards from the end starts: `bytes` before the end, moved on to where a
// code point starts.
size_t readableFromEnd(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return 0;
    size_t start = text.size() - bytes;
    for (int k = 0; k < 3 && start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
         ++k)
        ++start;
    return start;
}

// Whether the grapheme at `start` of `text` is a control a one-line text lays out as a space.
bool startsWithLineControl(std::string_view text, size_t start) {
    size_t i = start;
    return start < text.size() && isLineControl(base::utf16::nextCodePoint(text, i));
}

// The graphemes of `text` from its end backwards, at most `most` of them (in one line, a run of
// controls counted as the one space it is laid out as): their starts and stops (byte offsets), in
// the text's order.
std::vector<std::pair<size_t, size_t>> lastGraphemes(std::string_view text, size_t most, bool oneLine) {
    std::vector<std::pair<size_t, size_t>> found;
    const BrokenText broken(text);
    icu::BreakIterator* breaker = broken.breaker();
    if (!breaker) {
        // A code point each: the starts found from the front, the last `most` kept.
        std::vector<size_t> starts;
        for (size_t i = 0; i < text.size();) {
            starts.push_back(i);
            base::utf16::nextCodePoint(text, i);
        }
        const size_t from = starts.size() > most ? starts.size() - most : 0;
        for (size_t k = from; k < starts.size(); ++k)
            found.emplace_back(starts[k], k + 1 < starts.size() ? starts[k + 1] : text.size());
        return found;
    }
    size_t counted = 0;
    bool inControls = false;
    int32_t stop = breaker->last();
    for (int32_t start = breaker->previous(); start != icu::BreakIterator::DONE;
         stop = start, start = breaker->previous()) {
        const bool control = oneLine && startsWithLineControl(text, size_t(start));
        if (!(control && inControls)) {
            if (counted == most) break;
            ++counted;
        }
        inControls = control;
        found.emplace_back(size_t(start), size_t(stop));
    }
    std::reverse(found.begin(), found.end());
    return found;
}

// A text rebuilt grapheme by grapheme within the bounds. Runs move with what is kept: the
// stretches kept, each where it starts in the text and in what is kept (UTF-16 units).
class Rebuilt {
public:
    Rebuilt(std::string& kept, bool oneLine) : kept_{kept}, oneLine_{oneLine} {}

    // Adds the grapheme [start, stop) of `read`; false, and nothing added, when what is laid out
    // would pass its bound in bytes.
    bool add(std::string_view read, size_t start, size_t stop) {
        piece_.clear();
        keptUnits_.clear();
        size_t leftUnits = 0, codePoints = 0;
        bool control = false;
        for (size_t i = start; i < stop;) {
            const size_t at = i;
            const char32_t cp = base::utf16::nextCodePoint(read, i);
            const size_t units = cp >= 0x10000 ? 2 : 1;
            if (codePoints == 0 && leftUnits == 0) control = oneLine_ && isLineControl(cp);
            if (codePoints == TextBounds::marks + 1 || (control && codePoints > 0)) {
                leftUnits += units;
                continue;
            }
            keptUnits_.push_back(units);
            ++codePoints;
            if (control)
                piece_ += ' ';
            else if (cp == 0 && i == at + 1)
                piece_ += "\u2060";
            else if (cp == 0xFFFD && i == at + 1)
                piece_ += "\uFFFD";
            else
                piece_.append(read.substr(at, i - at));
        }
        if (control && inControls_) {
            // A run of controls is one space: the rest of the run is left out.
            unitsIn_ += keptUnits_.front() + leftUnits;
            return true;
        }
        inControls_ = control;
        // What is laid out is bounded in bytes too (a NUL or a stray byte takes three there).
        if (kept_.size() + piece_.size() > TextBounds::bytes) return false;
        ++graphemes_;
        kept_ += piece_;
        for (const size_t n : keptUnits_)
            keep(n);
        unitsIn_ += leftUnits;
        longest_ = std::max(longest_, codePoints);
        return true;
    }
    // "…" where the text was cut.
    void ellipsis() {
        kept_ += "…";
        ++unitsOut_;
        inControls_ = false;
    }
    // What follows starts `units` UTF-16 units into the text.
    void skipTo(size_t units) { unitsIn_ = std::max(unitsIn_, units); }

    size_t graphemes() const { return graphemes_; }
    size_t longest() const { return longest_; }

    // Where a UTF-16 offset of the text falls in what is kept (a place left out: the end of what
    // was kept before it).
    size_t place(size_t offset) const {
        auto after = std::upper_bound(stretches_.begin(), stretches_.end(), offset,
                                      [](size_t o, const Stretch& s) { return o < s.from; });
        if (after == stretches_.begin()) return 0;
        const Stretch& s = *(after - 1);
        return s.to + std::min(offset - s.from, s.length);
    }

private:
    struct Stretch {
        size_t from, to, length;
    };
    void keep(size_t units) {
        if (!stretches_.empty() && stretches_.back().from + stretches_.back().length == unitsIn_ &&
            stretches_.back().to + stretches_.back().length == unitsOut_)
            stretches_.back().length += units;
        else
            stretches_.push_back({unitsIn_, unitsOut_, units});
        unitsIn_ += units;
        unitsOut_ += units;
    }

    std::string& kept_;
    const bool oneLine_;
    std::vector<Stretch> stretches_;
    size_t unitsIn_{0}, unitsOut_{0};
    size_t graphemes_{0}, longest_{0};
    bool inControls_{false};
    // One grapheme as it is kept: its text, the UTF-16 units of the code points kept (its first
    // ones).
    std::string piece_;
    std::vector<size_t> keptUnits_;
};

} // namespace

const TextWork& TextWork::now() {
    return textWork;
}

void TextWork::reset() {
    textWork = {};
}

TextFrame::TextFrame() {
    if (frameDepth++ == 0) {
        frameSpent = 0;
        frameSqueezed = false;
    }
}

TextFrame::~TextFrame() {
    --frameDepth;
}

bool TextFrame::squeezed() const {
    return frameSqueezed;
}

size_t TextFrame::room() {
    if (frameDepth == 0) return SIZE_MAX;
    return TextBounds::frameGraphemes - std::min(frameSpent, TextBounds::frameGraphemes);
}

void TextFrame::spent(size_t graphemes, bool squeezed) {
    if (frameDepth == 0) return;
    frameSpent += graphemes;
    textWork.mostInFrame = std::max(textWork.mostInFrame, frameSpent);
    if (squeezed) {
        frameSqueezed = true;
        ++textWork.squeezed;
    }
}

BoundedText boundText(std::string_view text) {
    return boundText(text, noRuns(), TextCut{});
}

BoundedText boundText(std::string_view text, const std::vector<TextRun>& runs) {
    return boundText(text, runs, TextCut{});
}

BoundedText boundText(std::string_view text, const std::vector<TextRun>& runs, const TextCut& cut) {
    BoundedText out;
    out.original_ = text;
    out.originalRuns_ = &runs;
    ++textWork.texts;
    // Graphemes kept of each end (both ends: half the bound each), and of the whole text.
    const bool ends = cut.keep == TextCut::Keep::Ends;
    const size_t most = std::max<size_t>(1, std::min(cut.graphemes, TextBounds::graphemes / (ends ? 2 : 1)));
    const size_t whole = ends ? 2 * most : most;
    // Most texts are within the bounds with a grapheme a code point: one pass over them tells.
    if (text.size() <= TextBounds::bytes) {
        size_t codePoints = 0;
        bool plain = true;
        for (size_t i = 0; i < text.size() && plain;) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                plain = c != 0 && !(cut.oneLine && (c < 0x20 || c == 0x7F));
                ++i;
            } else {
                const size_t at = i;
                const char32_t cp = base::utf16::nextCodePoint(text, i);
                // A byte that is no UTF-8 reads as U+FFFD (which itself takes three).
                plain =
                    !mayExtend(cp) && !(cp == 0xFFFD && i == at + 1) && !(cut.oneLine && isLineControl(cp));
            }
            if (++codePoints > whole) plain = false;
        }
        if (plain) {
            textWork.mostBytesRead = std::max(textWork.mostBytesRead, text.size());
            textWork.mostGraphemes = std::max(textWork.mostGraphemes, codePoints);
            textWork.graphemes += codePoints;
            textWork.bytes += text.size();
            textWork.longestGrapheme = std::max<size_t>(textWork.longestGrapheme, codePoints > 0 ? 1 : 0);
            out.graphemes_ = codePoints;
            return out;
        }
    }

    std::string& kept = out.storage_;
    Rebuilt rebuilt(kept, cut.oneLine);
    bool cutHere = false;
    size_t bytesRead = 0;
    // The start: its first graphemes, read no further than the bound (half of it when the end is
    // kept too).
    size_t taken = 0; // bytes of the text kept from its start
    if (cut.keep != TextCut::Keep::End) {
        const std::string_view read =
            text.substr(0, readable(text, ends ? TextBounds::bytes / 2 : TextBounds::bytes));
        kept.reserve(read.size() + 3);
        bytesRead = read.size();
        cutHere = read.size() < text.size();
        eachGrapheme(read, [&](size_t start, size_t stop) {
            if (rebuilt.graphemes() == most || !rebuilt.add(read, start, stop)) {
                cutHere = true;
                return false;
            }
            taken = stop;
            return true;
        });
    }
    if (cut.keep == TextCut::Keep::End || (ends && taken < text.size())) {
        // The end: its last graphemes, read back from its end no further than the bound (half of
        // it after the start), after "…" where the text in between is left out.
        const size_t from =
            std::max(taken, readableFromEnd(text, ends ? TextBounds::bytes / 2 : TextBounds::bytes));
        const std::string_view tail = text.substr(from);
        bytesRead += tail.size();
        const auto last = lastGraphemes(tail, most, cut.oneLine);
        const size_t tailAt = last.empty() ? tail.size() : last.front().first;
        cutHere = from > taken || tailAt > 0;
        if (cutHere) rebuilt.ellipsis();
        // Runs are placed by where the end starts in the text.
        if (!runs.empty()) rebuilt.skipTo(base::utf16::length(text.substr(0, from + tailAt)));
        for (const auto& [start, stop] : last)
            if (!rebuilt.add(tail, start, stop)) break;
    } else if (cutHere) {
        rebuilt.ellipsis();
    }
    textWork.mostBytesRead = std::max(textWork.mostBytesRead, bytesRead);
    textWork.mostGraphemes = std::max(textWork.mostGraphemes, rebuilt.graphemes());
    textWork.graphemes += rebuilt.graphemes();
    textWork.bytes += kept.size();
    textWork.longestGrapheme = std::max(textWork.longestGrapheme, rebuilt.longest());
    if (cutHere) ++textWork.cut;
    out.graphemes_ = rebuilt.graphemes();
    // Within the bounds after all (a text of marks, joiners or jamo as scripts have them).
    if (!cutHere && kept == text) {
        out.storage_.clear();
        return out;
    }

    out.changed_ = true;
    out.cut_ = cutHere;
    if (!runs.empty()) {
        out.runs_.reserve(runs.size());
        for (TextRun run : runs) {
            const size_t end = run.length > SIZE_MAX - run.location ? SIZE_MAX : run.location + run.length;
            run.location = rebuilt.place(run.location);
            run.length = rebuilt.place(end) - run.location;
            out.runs_.push_back(run);
        }
    }
    return out;
}

} // namespace gfx
