#pragma once
// The kit's text helpers: trimming and blank tests, case-insensitive search, text size in a font,
// the two-decimal amount text, e-mail and phone tests, and further conversions (hex colour value,
// URL escaping, digests, identifiers, query parsing). Lengths and characters are UTF-16 code
// units, as the phone platform counts them. Every function is pure and takes the text it works on
// first (the "receiver").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"

namespace Calculate {

// Search options of containsString/replaceOccurrencesOfString (may be combined).
enum SearchOptions : unsigned {
    NoOptions = 0,
    CaseInsensitive = 1,
    // Compare code units as they are; without it, canonically equivalent texts match.
    Literal = 2,
};

// Without leading and trailing blanks and tabs (space separators and the tab); line ends stay.
std::string trimmingWhitespace(const std::string& receiver);
// Without leading and trailing white space and line ends.
std::string trimmingWhitespaceAndNewlines(const std::string& receiver);
// Every character is white space or a line end; "" gives true.
bool isWhitespace(const std::string& receiver);
// "" or nothing left after trimmingWhitespace; a text of line ends only gives false.
bool isEmptyOrWhitespace(const std::string& receiver);
// `s` when the receiver is not empty, else "".
std::string checkLengthWithString(const std::string& receiver, const std::string& s);

// Case-insensitive search of `text` in the receiver ("" is never found).
bool containsString(const std::string& receiver, const std::string& text);
bool containsString(const std::string& receiver, const std::string& text, unsigned options);

// Size of the text on one line in `font`, each side + 0.5 rounded to a whole number.
gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font);
// Size laid out within `constrainedToSize` (wrapping, last visible line truncated), rounded as above.
gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font, gfx::Size constrainedToSize);
// The same; the line-break mode is ignored.
gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font, gfx::Size constrainedToSize,
                             gfx::LineBreakMode lineBreakMode);

// The receiver read as money text from the service is read everywhere (base::Amount::
// serviceNumber: grouping commas accepted, a unit after the number ignored) and written in the
// app's locale (zh_CN, whatever locale the process runs under) with grouping and exactly two
// decimals (half to even): "1,234,567.89". "" and any text that reads as no number (not-a-number,
// infinities, more than 15 integer digits) give "", as a missing value shows.
std::string stringToFormatCurrencyString(const std::string& receiver);

// Whether `t` (the argument, not the receiver) is an e-mail address as the whole pattern
// "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}".
bool isValitadeEmail(const std::string& receiver, const std::string& t);
// The kit's mobile-number test applied to `t`.
bool phoneNumberByRegex(const std::string& receiver, const std::string& t);

// "RRGGBB" or "0xRRGGBB" read as hexadecimal (stopping at the first non-digit); anything else 0.
uint64_t RGBValue(const std::string& receiver);

// Percent-escapes the UTF-8 bytes of every character but A-Z a-z 0-9 - . _ ~.
std::string URLEncodedString(const std::string& receiver);
// Replaces every percent escape; nullopt when an escape is malformed or the result is not UTF-8.
std::optional<std::string> URLDecodedString(const std::string& receiver);

// Digests of the UTF-8 bytes up to the first zero byte, lower-case hexadecimal.
std::string md5(const std::string& receiver);
std::string sha1(const std::string& receiver);
// The SHA-1 digest as 20 raw bytes.
std::string sha1_data(const std::string& receiver);

// A new random UUID, 36 upper-case characters in groups 8-4-4-4-12.
std::string GUIDString();

// For each text of `replaceArray` in order that the unchanged `source` contains, replaces every
// occurrence of it in the (progressively changed) copy by `withString`, with `options`.
std::string replaceOccurrencesOfString(const std::string& source, const std::string& withString,
                                       unsigned options, const std::vector<std::string>& replaceArray);

enum class StringEncoding { UTF8, ISOLatin1 };
// "a=1&b=2;c=3" into a dictionary of texts; pieces without exactly one "=" or whose escapes do not
// decode are skipped; a later key replaces an earlier one.
base::Value dictionaryFromQuery(const std::string& query,
                                StringEncoding usingEncoding = StringEncoding::UTF8);

} // namespace Calculate
