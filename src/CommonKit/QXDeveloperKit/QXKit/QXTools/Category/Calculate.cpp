/*
 * Text helpers that mostly decode UTF-8 into an ICU UnicodeString, work there in UTF-16 code units
 * and encode the result back to UTF-8. Trimming walks whole code points inward from both ends
 * under a blank test or a blank-or-newline test. Searching and replacing compare copies prepared
 * under the search options. The amount formatter gives the service's number text to an ICU
 * formatter as exact decimal digits. Digests use OpenSSL, while escaping and query parsing use the
 * base library's percent coding.
 */
#include "Calculate.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <openssl/evp.h>
#include <unicode/decimfmt.h>
#include <unicode/normalizer2.h>
#include <unicode/numfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "QXTools/QXUtils/QXUtils.h"
#include "base/Amount.h"
#include "base/Crypto.h"
#include "base/Formatters.h"
#include "base/Random.h"
#include "base/TextCoding.h"
#include "base/Utf16.h"

namespace Calculate {
namespace {

// A blank is the tab or any character of the Unicode space-separator category (U+0020, U+00A0,
// U+3000 and the like); line ends are not blanks.
bool isBlank(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}
// Line ends are LF, VT, FF and CR (0x0A to 0x0D), NEL, and the Unicode line and paragraph
// separators.
bool isNewline(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}
bool isBlankOrNewline(UChar32 c) {
    return isBlank(c) || isNewline(c);
}

// Moves by code points, so a surrogate pair at either end is tested and removed as one character;
// when every character is in the set, start meets end and the result is "".
template <class Pred> std::string trim(const std::string& receiver, Pred inSet) {
    const icu::UnicodeString s = icu::UnicodeString::fromUTF8(receiver);
    int32_t start = 0;
    int32_t end = s.length();
    while (start < end && inSet(s.char32At(start)))
        start = s.moveIndex32(start, 1);
    while (end > start) {
        const int32_t prev = s.moveIndex32(end, -1);
        if (!inSet(s.char32At(prev))) break;
        end = prev;
    }
    std::string out;
    s.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

// The text prepared for comparison under `options`: canonical decomposition unless literal, full
// case folding when case-insensitive.
icu::UnicodeString comparable(const std::string& text, unsigned options) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    if (!(options & Literal)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        // When ICU cannot give the normalizer or normalizing fails, the text is compared without
        // decomposition instead of the call failing.
        if (U_SUCCESS(status)) {
            icu::UnicodeString normalized = nfd->normalize(s, status);
            if (U_SUCCESS(status)) s = normalized;
        }
    }
    // Full folding can change the length: "ß" folds to "ss", so "STRASSE" contains "ß" under
    // CaseInsensitive.
    if (options & CaseInsensitive) s.foldCase();
    return s;
}

bool wholeMatch(const char* pattern, const std::string& text) {
    return QXUtils::matchesPattern(pattern, text);
}

// A width of exactly 10 becomes 10.5 and then 11, and 10.6 becomes 11.1 and then 11, so a whole
// size still grows by one.
gfx::Size rounded(gfx::Size size) {
    // + 0.5 and then to the nearest whole number, halves away from zero.
    return {std::round(size.width + 0.5), std::round(size.height + 0.5)};
}

// Decodes percent escapes into bytes; nullopt on a malformed escape.
std::optional<std::string> percentDecodeBytes(const std::string& text) {
    // "+" stays a plus sign rather than becoming a space, and a stray "%" or a non-hex escape
    // fails the whole decode instead of being passed through.
    return base::percentDecode(text, {.plusIsSpace = false, .rejectMalformed = true});
}

std::string digest(const EVP_MD* md, const std::string& receiver) {
    // Hashing stops at the first zero byte, so "a\0b" digests exactly like "a".
    const size_t n = std::strlen(receiver.c_str());
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An OpenSSL failure gives an empty digest, which md5 and sha1 then turn into their hex text.
    if (EVP_Digest(receiver.data(), n, out, &length, md, nullptr) != 1) return {};
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace

std::string trimmingWhitespace(const std::string& receiver) {
    return trim(receiver, isBlank);
}

std::string trimmingWhitespaceAndNewlines(const std::string& receiver) {
    return trim(receiver, isBlankOrNewline);
}

bool isWhitespace(const std::string& receiver) {
    return trimmingWhitespaceAndNewlines(receiver).empty();
}

// A text of only "\n" keeps its line end after trimmingWhitespace, so it gives false here while
// isWhitespace gives true.
bool isEmptyOrWhitespace(const std::string& receiver) {
    return receiver.empty() || trimmingWhitespace(receiver).empty();
}

std::string checkLengthWithString(const std::string& receiver, const std::string& s) {
    return receiver.empty() ? std::string{} : s;
}

bool containsString(const std::string& receiver, const std::string& text) {
    return containsString(receiver, text, CaseInsensitive);
}

bool containsString(const std::string& receiver, const std::string& text, unsigned options) {
    // An empty needle is refused before it is prepared, so "" is never found; the receiver is
    // prepared with the same options, so both sides are decomposed and folded alike.
    if (text.empty()) return false;
    const icu::UnicodeString needle = comparable(text, options);
    if (needle.isEmpty()) return false;
    return comparable(receiver, options).indexOf(needle) >= 0;
}

gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font) {
    return rounded(font.sizeOfText(receiver));
}

gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font,
                             gfx::Size constrainedToSize) {
    return rounded(font.sizeOfText(receiver, constrainedToSize, 0, gfx::LineBreakMode::TruncateTail));
}

gfx::Size sizeWithFontCustom(const std::string& receiver, const gfx::Font& font, gfx::Size constrainedToSize,
                             gfx::LineBreakMode) {
    return sizeWithFontCustom(receiver, font, constrainedToSize);
}

std::string stringToFormatCurrencyString(const std::string& receiver) {
    if (receiver.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    // A new formatter for each call, built for the fixed app locale rather than the process's
    // default locale.
    std::unique_ptr<icu::NumberFormat> formatter{
        icu::NumberFormat::createInstance(icu::Locale(base::kAppLocale), status)};
    if (U_FAILURE(status) || !formatter) return {};
    formatter->setGroupingUsed(true);
    formatter->setMinimumFractionDigits(2);
    formatter->setMaximumFractionDigits(2);
    // Half-even applies to the exact decimal digits: "2.345" gives "2.34" and "2.355" gives
    // "2.36"; with grouping, "1234.5" gives "1,234.50".
    formatter->setRoundingMode(icu::NumberFormat::kRoundHalfEven);
    if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(formatter.get()))
        decimal->setDecimalSeparatorAlwaysShown(true);

    icu::UnicodeString out;
    // Money text is read the one way the app reads it from the service; what reads as no number
    // (not-a-number, an infinity, a figure past any amount) shows as a missing value does: empty.
    const std::optional<std::string> number = base::Amount::serviceNumber(receiver);
    if (!number) return {};
    // Built from the decimal string rather than from a double, so no binary rounding enters before
    // the half-even step.
    icu::Formattable value{icu::StringPiece(*number), status};
    if (U_FAILURE(status)) return {};
    formatter->format(value, out, status);
    if (U_FAILURE(status)) return {};
    std::string text;
    out.toUTF8String(text);
    return text;
}

bool isValitadeEmail(const std::string&, const std::string& t) {
    return wholeMatch("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", t);
}

bool phoneNumberByRegex(const std::string&, const std::string& t) {
    return QXUtils::isPhoneNumberByRegex(t);
}

// "FF8800" gets the "0x" prefix and reads as 16746496; "0xFF8800" is read as it stands; a text of
// 7 characters gives 0.
uint64_t RGBValue(const std::string& receiver) {
    const size_t length = base::utf16::length(receiver);
    std::string hex;
    if (length == 6)
        hex = "0x" + receiver;
    else if (length == 8 && receiver.rfind("0x", 0) == 0)
        hex = receiver;
    else
        return 0;
    return std::strtoull(hex.c_str(), nullptr, 16);
}

std::string URLEncodedString(const std::string& receiver) {
    return base::percentEncode(receiver, base::kUnreservedMarks);
}

std::optional<std::string> URLDecodedString(const std::string& receiver) {
    auto bytes = percentDecodeBytes(receiver);
    // Bytes are decoded first and only then checked: "%C3%A9" gives "é", while "%E9" alone is a
    // single Latin-1 byte, not UTF-8, and gives nullopt.
    if (!bytes || !base::isUtf8(*bytes)) return std::nullopt;
    return bytes;
}

std::string md5(const std::string& receiver) {
    return base::hexString(digest(EVP_md5(), receiver));
}

std::string sha1(const std::string& receiver) {
    return base::hexString(sha1_data(receiver));
}

std::string sha1_data(const std::string& receiver) {
    return digest(EVP_sha1(), receiver);
}

std::string GUIDString() {
    unsigned char b[16];
    base::Random::bytes(b, sizeof b);
    // Four bits of byte 6 and two bits of byte 8 are fixed, leaving 122 random bits; the 32
    // upper-case hex digits are then cut into groups of 8-4-4-4-12.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    const std::string hex =
        base::hexString({reinterpret_cast<const char*>(b), sizeof b}, base::HexCase::Upper);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20);
}

std::string replaceOccurrencesOfString(const std::string& source, const std::string& withString,
                                       unsigned options, const std::vector<std::string>& replaceArray) {
    icu::UnicodeString copy = icu::UnicodeString::fromUTF8(source);
    const icu::UnicodeString replacement = icu::UnicodeString::fromUTF8(withString);
    // Targets run in the given order over the copy as earlier targets left it, so one target's
    // replacement can be matched by a later target; an empty target never passes containsString,
    // so the loop below never searches for an empty needle.
    for (const std::string& target : replaceArray) {
        if (!containsString(source, target, Literal)) continue;
        const icu::UnicodeString needle = icu::UnicodeString::fromUTF8(target);
        int32_t from = 0;
        // The bound keeps each match inside the copy; a needle longer than the copy makes the
        // bound negative, and nothing is searched.
        while (from <= copy.length() - needle.length()) {
            const int32_t at = (options & CaseInsensitive)
                                   ? [&] {
                                         // Same-length matches under simple case folding.
                                         for (int32_t i = from; i + needle.length() <= copy.length(); ++i)
                                             if (copy.caseCompare(i, needle.length(), needle, U_FOLD_CASE_DEFAULT) == 0)
                                                 return i;
                                         return int32_t{-1};
                                     }()
                                   : copy.indexOf(needle, from);
            if (at < 0) break;
            copy.replace(at, needle.length(), replacement);
            // Searching resumes after the inserted text, so that text is never searched again:
            // replacing "a" by "aa" in "aa" gives "aaaa" and then stops.
            from = at + replacement.length();
        }
    }
    std::string out;
    copy.toUTF8String(out);
    return out;
}

base::Value dictionaryFromQuery(const std::string& query, StringEncoding usingEncoding) {
    base::Value out = base::Value::object();
    // In ISO Latin 1 mode each decoded byte becomes the code point of the same value, so "%E9"
    // gives "é"; in UTF-8 mode that lone byte is refused.
    auto decode = [usingEncoding](const std::string& part) -> std::optional<std::string> {
        auto bytes = percentDecodeBytes(part);
        if (!bytes) return std::nullopt;
        if (usingEncoding == StringEncoding::UTF8) {
            if (!base::isUtf8(*bytes)) return std::nullopt;
            return bytes;
        }
        std::string utf8;
        for (unsigned char c : *bytes)
            base::utf16::appendCodePoint(utf8, c);
        return utf8;
    };
    size_t i = 0;
    while (i < query.size()) {
        while (i < query.size() && (query[i] == '&' || query[i] == ';'))
            ++i;
        size_t end = i;
        while (end < query.size() && query[end] != '&' && query[end] != ';')
            ++end;
        // After the separators are skipped, an empty piece can only mean the end of the query, so
        // the loop ends here.
        if (end == i) break;
        const std::string piece = query.substr(i, end - i);
        i = end;
        const size_t eq = piece.find('=');
        // "c=3=4" and "flag" are skipped; "k=" gives an empty value and "=v" gives an empty key.
        if (eq == std::string::npos || piece.find('=', eq + 1) != std::string::npos) continue;
        auto key = decode(piece.substr(0, eq));
        auto value = decode(piece.substr(eq + 1));
        if (!key || !value) continue;
        // A repeated key is overwritten, so "a=1&a=2" gives a the value "2".
        out[*key] = *value;
    }
    return out;
}

} // namespace Calculate
