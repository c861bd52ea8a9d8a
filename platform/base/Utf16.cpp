/*
 * Measures and cuts UTF-8 text in UTF-16 code units. Every function reads code points through
 * decode, which turns a bad sequence into U+FFFD and steps one byte, and counts each with unitsOf.
 * That way lengths, offsets and conversions agree on the same text. byteOffset maps a unit count
 * to a byte index, and the substring and replace functions cut by it. wordAt converts to UTF-16
 * and uses ICU's root-locale word iterator.
 */
#include "Utf16.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace base::utf16 {

namespace {

// Decodes one code point at `i`; advances `i`. Invalid sequences give U+FFFD and consume one byte.
char32_t decode(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    // The lead byte sets how many continuation bytes follow and keeps its payload bits. A
    // continuation byte or a lead of 0xF8 and up falls to the last branch.
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07;
    else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte the sequence needs; at or past the end, the sequence
    // is cut short.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (cc & 0x3F);
    }
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms (C0 80 builds 0, below the two-byte minimum 0x80), values past
    // U+10FFFF, and surrogates. Taking one byte on every failure lets the next byte start afresh,
    // so E2 41 reads as U+FFFD then "A".
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

size_t unitsOf(char32_t cp) {
    return cp >= 0x10000 ? 2 : 1;
}

} // namespace

char32_t nextCodePoint(std::string_view s, size_t& i) {
    return decode(s, i);
}

void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();)
        n += unitsOf(decode(s, i));
    return n;
}

size_t byteOffset(std::string_view s, size_t units) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        size_t before = i;
        size_t u = unitsOf(decode(s, i));
        // A character that would pass `units` stops at its start. In "a", U+1F600, "b", 2 units
        // gives byte 1, before the pair rather than inside it.
        if (n + u > units) return before;
        n += u;
        if (n == units) return i;
    }
    // Offsets past the text clamp to its byte length; an empty text gives 0.
    return s.size();
}

std::string substring(std::string_view s, size_t location, size_t len) {
    size_t from = byteOffset(s, location);
    // A length that would wrap location + len reaches to the end instead.
    size_t to = len > SIZE_MAX - location ? s.size() : byteOffset(s, location + len);
    if (to < from) to = from;
    return std::string(s.substr(from, to - from));
}
std::string substringFrom(std::string_view s, size_t location) {
    return std::string(s.substr(byteOffset(s, location)));
}
std::string substringTo(std::string_view s, size_t location) {
    return std::string(s.substr(0, byteOffset(s, location)));
}

bool replace(std::string_view s, Range range, std::string_view replacement, std::string& out) {
    size_t total = length(s);
    // Written as a subtraction so that location + length cannot overflow.
    if (range.location > total || range.length > total - range.location) return false;
    size_t from = byteOffset(s, range.location);
    size_t to = byteOffset(s, range.location + range.length);
    out.assign(s.substr(0, from));
    out.append(replacement);
    out.append(s.substr(to));
    return true;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        char32_t cp = decode(s, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Example: U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate joins only a low one right after it; any other surrogate becomes
        // U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendCodePoint(out, c);
    }
    return out;
}

Range wordAt(std::string_view utf8, size_t units) {
    const std::u16string text = toUtf16(utf8);
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words{
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status)};
    // Without an iterator, the result is an empty range at the clamped offset.
    if (U_FAILURE(status) || !words) return {std::min(units, text.size()), 0};
    const icu::UnicodeString shown(false, text.data(), int32_t(text.size()));
    words->setText(shown);
    // Clamped to the last unit, so an offset at or past the end looks at the final character.
    const int32_t at = int32_t(std::min(units, text.size() - 1));
    // The boundary at or before the character, and the next one after it.
    const int32_t start = words->isBoundary(at) ? at : words->preceding(at);
    const int32_t end = words->following(at);
    if (start == icu::BreakIterator::DONE || end == icu::BreakIterator::DONE) return {size_t(at), 0};
    // Example: for "hi there" and 4, preceding gives 3 and following gives 8, so the range is {3,
    // 5}.
    return {size_t(start), size_t(end - start)};
}

} // namespace base::utf16
