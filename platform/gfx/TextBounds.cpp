#include "TextBounds.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/Utf16.h"

namespace gfx {

namespace {

thread_local TextWork textWork;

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

// Calls `grapheme(start, stop)` for the graphemes of `text` (byte offsets) in order until it
// returns false; a code point each when ICU cannot break the text.
template <class F> void eachGrapheme(std::string_view text, F&& grapheme) {
    icu::BreakIterator* breaker = graphemeBreaker();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = breaker ? utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status) : nullptr;
    if (utext) breaker->setText(utext, status);
    if (!utext || U_FAILURE(status)) {
        if (utext) utext_close(utext);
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
    breaker->setText(icu::UnicodeString());
    utext_close(utext);
}

const std::vector<TextRun>& noRuns() {
    static const std::vector<TextRun> none;
    return none;
}

} // namespace

const TextWork& TextWork::now() {
    return textWork;
}

void TextWork::reset() {
    textWork = {};
}

BoundedText boundText(std::string_view text) {
    return boundText(text, noRuns());
}

BoundedText boundText(std::string_view text, const std::vector<TextRun>& runs) {
    BoundedText out;
    out.original_ = text;
    out.originalRuns_ = &runs;
    ++textWork.texts;
    // Most texts are within the bounds with a grapheme a code point: one pass over them tells.
    if (text.size() <= TextBounds::bytes) {
        size_t codePoints = 0;
        bool plain = true;
        for (size_t i = 0; i < text.size() && plain;) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < 0x80) {
                plain = c != 0;
                ++i;
            } else {
                const size_t at = i;
                const char32_t cp = base::utf16::nextCodePoint(text, i);
                // A byte that is no UTF-8 reads as U+FFFD (which itself takes three).
                plain = !mayExtend(cp) && !(cp == 0xFFFD && i == at + 1);
            }
            if (++codePoints > TextBounds::graphemes) plain = false;
        }
        if (plain) {
            textWork.mostBytesRead = std::max(textWork.mostBytesRead, text.size());
            textWork.mostGraphemes = std::max(textWork.mostGraphemes, codePoints);
            textWork.graphemes += codePoints;
            textWork.bytes += text.size();
            textWork.longestGrapheme = std::max<size_t>(textWork.longestGrapheme, codePoints > 0 ? 1 : 0);
            return out;
        }
    }

    // The text rebuilt grapheme by grapheme, within the bounds. Runs move with what is kept: the
    // stretches kept, each where it starts in the text and in what is kept (UTF-16 units).
    struct Stretch {
        size_t from, to, length;
    };
    std::vector<Stretch> stretches;
    size_t unitsIn = 0, unitsOut = 0;
    const auto keep = [&](size_t units) {
        if (!stretches.empty() && stretches.back().from + stretches.back().length == unitsIn &&
            stretches.back().to + stretches.back().length == unitsOut)
            stretches.back().length += units;
        else
            stretches.push_back({unitsIn, unitsOut, units});
        unitsIn += units;
        unitsOut += units;
    };
    const std::string_view read = text.substr(0, readable(text, TextBounds::bytes));
    std::string& kept = out.storage_;
    kept.reserve(read.size() + 3);
    bool cut = read.size() < text.size();
    size_t graphemes = 0, longest = 0;
    // One grapheme as it is kept: its text, the UTF-16 units of the code points kept (its first
    // ones) and of those left out (the rest).
    std::string piece;
    std::vector<size_t> keptUnits;
    size_t leftUnits = 0;
    eachGrapheme(read, [&](size_t start, size_t stop) {
        if (graphemes == TextBounds::graphemes) {
            cut = true;
            return false;
        }
        piece.clear();
        keptUnits.clear();
        leftUnits = 0;
        size_t codePoints = 0;
        for (size_t i = start; i < stop;) {
            const size_t at = i;
            const char32_t cp = base::utf16::nextCodePoint(read, i);
            const size_t units = cp >= 0x10000 ? 2 : 1;
            if (codePoints == TextBounds::marks + 1) {
                leftUnits += units;
                continue;
            }
            keptUnits.push_back(units);
            ++codePoints;
            if (cp == 0 && i == at + 1)
                piece += "\u2060";
            else if (cp == 0xFFFD && i == at + 1)
                piece += "\uFFFD";
            else
                piece.append(read.substr(at, i - at));
        }
        // What is laid out is bounded in bytes too (a NUL or a stray byte takes three there).
        if (kept.size() + piece.size() > TextBounds::bytes) {
            cut = true;
            return false;
        }
        ++graphemes;
        kept += piece;
        for (const size_t n : keptUnits)
            keep(n);
        unitsIn += leftUnits;
        longest = std::max(longest, codePoints);
        return true;
    });
    if (cut) kept += "…";
    textWork.mostBytesRead = std::max(textWork.mostBytesRead, read.size());
    textWork.mostGraphemes = std::max(textWork.mostGraphemes, graphemes);
    textWork.graphemes += graphemes;
    textWork.bytes += kept.size();
    textWork.longestGrapheme = std::max(textWork.longestGrapheme, longest);
    if (cut) ++textWork.cut;
    // Within the bounds after all (a text of marks, joiners or jamo as scripts have them).
    if (!cut && kept == text) {
        out.storage_.clear();
        return out;
    }

    out.changed_ = true;
    out.cut_ = cut;
    if (!runs.empty()) {
        // Where a UTF-16 offset of the text falls in what is kept (a place left out: the end of
        // what was kept before it).
        const auto place = [&](size_t offset) -> size_t {
            auto after = std::upper_bound(stretches.begin(), stretches.end(), offset,
                                          [](size_t o, const Stretch& s) { return o < s.from; });
            if (after == stretches.begin()) return 0;
            const Stretch& s = *(after - 1);
            return s.to + std::min(offset - s.from, s.length);
        };
        out.runs_.reserve(runs.size());
        for (TextRun run : runs) {
            const size_t end = run.length > SIZE_MAX - run.location ? SIZE_MAX : run.location + run.length;
            run.location = place(run.location);
            run.length = place(end) - run.location;
            out.runs_.push_back(run);
        }
    }
    return out;
}

} // namespace gfx
