#pragma once
// Text lengths and ranges in UTF-16 code units over UTF-8 text, as the phone platform counts them
// (text-field limits, substrings by location and length). A character outside the BMP counts 2.
#include <cstddef>
#include <string>
#include <string_view>

namespace base::utf16 {

struct Range {
    size_t location{0};
    size_t length{0};
};

size_t length(std::string_view utf8);
// Byte offset in `utf8` of the UTF-16 offset `units` (clamped to the end; an offset inside a
// surrogate pair moves to the pair's start).
size_t byteOffset(std::string_view utf8, size_t units);
// Substring by UTF-16 location and length (clamped to the text).
std::string substring(std::string_view utf8, size_t location, size_t length);
std::string substringFrom(std::string_view utf8, size_t location);
std::string substringTo(std::string_view utf8, size_t location);
// The text with `range` replaced; false when the range lies outside the text.
bool replace(std::string_view utf8, Range range, std::string_view replacement, std::string& out);
// The word that holds the character starting at UTF-16 offset `units` (at the text's end, the one
// before it), by the Unicode word boundaries with the dictionaries for Chinese: a run of blanks or
// a mark of punctuation is a word of its own. Empty for an empty text.
Range wordAt(std::string_view utf8, size_t units);
// Converts between encodings; invalid UTF-8 bytes become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// The code point at byte `i` of `utf8` (which must be inside it), moving `i` past it; an invalid
// sequence reads as U+FFFD and takes one byte, as every function here counts it.
char32_t nextCodePoint(std::string_view utf8, size_t& i);
// Appends one code point as UTF-8.
void appendCodePoint(std::string& out, char32_t cp);

} // namespace base::utf16
