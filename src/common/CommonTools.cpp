/*
 * Stateless text and control helpers shared across screens. They cover a length check for edits, a
 * check-character test for 18-character identity numbers, the standard button look, UTF-16
 * substrings and masking, a transliteration to lower-case ASCII through ICU, and a timestamp of
 * the current local time. Lengths and positions are counted in UTF-16 units throughout, matching
 * the ranges text fields report.
 */
#include "CommonTools.h"

#include <ctime>
#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "Theme.h"
#include "base/Formatters.h"
#include "base/RunLoop.h"
#include "gfx/Color.h"
#include "ui/Button.h"
#include "ui/TextField.h"

bool CommonTools::textFitsLength(const std::string& currentText, int64_t limit, base::utf16::Range range,
                                 const std::string& replacement) {
    if (replacement.find('\n') != std::string::npos) return true;
    int64_t current = int64_t(base::utf16::length(currentText));
    // The result is the length after the edit, computed in signed 64-bit. For "abc" with a range
    // of length 1 replaced by "de", it is 3 − 1 + 2 = 4, which passes a limit of 4.
    int64_t result = current - int64_t(range.length) + int64_t(base::utf16::length(replacement));
    return result <= limit;
}

bool CommonTools::textField(const ui::TextField& textField, int64_t withLength, base::utf16::Range range,
                            const std::string& replacementString) {
    return textFitsLength(textField.text(), withLength, range, replacementString);
}

bool CommonTools::checkIdentityCardNo(const std::string& number) {
    // Requiring both the UTF-16 length and the byte size to be 18 admits only single-byte
    // characters, so the indexing below reads whole characters.
    if (base::utf16::length(number) != 18 || number.size() != 18) return false;
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[11] = {'1', '0', 'X', '9', '8', '7', '6', '5', '4', '3', '2'};
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        char c = number[size_t(i)];
        if (c < '0' || c > '9') return false;
        // Any non-digit among the first 17 characters fails at once. Each digit adds its value
        // times the weight at its position.
        sum += (c - '0') * weights[i];
    }
    char last = number[17];
    // A lower-case 'x' is accepted as 'X'. The remainder of the sum by 11 picks the expected last
    // character; for example, a remainder of 2 picks 'X'.
    if (last == 'x') last = 'X';
    return last == checks[sum % 11];
}

void CommonTools::setBtnAppearanceWithBtn(const std::shared_ptr<ui::Button>& button) {
    if (!button) return;
    button->setBackgroundColor(theme::kBrandBlue);
    button->setClipsToBounds(true);
    button->layer.cornerRadius = 5;
    button->setTitleColor(gfx::Color::white(), ui::StateNormal);
}

std::string CommonTools::cutOldStr(const std::string& text, int64_t location, int64_t length) {
    // A negative location or length returns the text unchanged.
    if (location < 0 || length < 0) return text;
    // The substring is taken only when it fits. For "abcdef" with location 2 and length 3, 5 ≤ 6
    // gives "cde"; with location 4 and length 3, the whole text comes back.
    if (int64_t(base::utf16::length(text)) >= location + length)
        return base::utf16::substring(text, size_t(location), size_t(length));
    return text;
}

std::string CommonTools::HanZiSwitchPinYinYeah(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> tr(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
    // If ICU cannot build the transform, the input is returned unchanged.
    if (U_FAILURE(status) || !tr) return text;
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(text);
    tr->transliterate(s);
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string CommonTools::getCurrentData() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    base::DateFormatter formatter;
    // The offset comes from `tm_gmtoff` of `localtime_r`, in seconds, so the formatter prints
    // local wall-clock time.
    formatter.setTimeZoneOffset(int(local.tm_gmtoff));
    formatter.setDateFormat("YYYYMMddHHmmss");
    return formatter.stringFromDate(double(now));
}

std::string CommonTools::strWithLength(int64_t length) {
    return length < 1 ? std::string() : std::string(size_t(length), '*');
}

std::string CommonTools::userTitleWithName(const std::string& name) {
    const std::u16string units = base::utf16::toUtf16(name);
    const size_t n = units.size();
    if (n == 0) return "";
    // Names of one or two units are fully masked.
    if (n <= 2) return strWithLength(int64_t(n));
    // The two kept units never end in half a character: a cut surrogate pair becomes a "*" too.
    size_t keep = 2;
    // With "a😀b" (4 units), `units[1]` is a high surrogate, so only "a" is kept and the result is
    // "a***". An emoji at the start puts a low surrogate at index 1, so both its units are kept
    // whole.
    if (units[1] >= 0xD800 && units[1] <= 0xDBFF) keep = 1;
    return base::utf16::toUtf8(units.substr(0, keep)) + strWithLength(int64_t(n - keep));
}
