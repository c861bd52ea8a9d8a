/*
 * Implements the request layer's random code and device identifier and the text checks on top of
 * ICU regular expressions. The device identifier is read from a file in the data folder, created
 * when missing or malformed, and cached under a mutex together with the folder it came from, so a
 * changed data folder is read again. Every pattern test goes through matchesPattern, which needs
 * the whole text to match.
 */
#include "QXUtils.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "QXTools/Category/Calculate.h"
#include "base/Paths.h"
#include "base/Random.h"

namespace {

constexpr const char* kDeviceIdFile = "deviceId";

bool isUuidText(const std::string& text) {
    // Accepts exactly the 8-4-4-4-12 layout with upper-case hexadecimal digits; lower-case text
    // fails and is replaced.
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string QXUtils::generateRandomStringWithLength(int64_t length) {
    std::string out;
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i) {
        uint32_t c;
        do {
            // Codes are offsets from '0'; those drawn in the ASCII punctuation between digits and
            // capitals or between capitals and small letters are drawn again, leaving 0-9, A-Z and
            // a-z.
            c = 48 + base::Random::uniform(75);
        } while ((c >= 58 && c <= 64) || (c >= 91 && c <= 96));
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string QXUtils::getUUIDString() {
    static std::mutex mutex;
    static std::filesystem::path cachedFolder;
    static std::string cached;
    std::lock_guard lock{mutex};
    const std::filesystem::path folder = base::Paths::dataDir();
    // The cache holds only while the data folder is the same one it was read from.
    if (!cached.empty() && folder == cachedFolder) return cached;

    const std::filesystem::path file = folder / kDeviceIdFile;
    std::string stored;
    if (base::Paths::readFile(file, stored)) {
        // Trailing line breaks and spaces are stripped, so a file edited by hand or written with
        // "\n" still checks as UUID text.
        while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r' || stored.back() == ' '))
            stored.pop_back();
    }
    if (!isUuidText(stored)) {
        stored = Calculate::GUIDString();
        base::Paths::writeFileAtomically(file, stored + "\n");
    }
    cachedFolder = folder;
    cached = stored;
    return cached;
}

bool QXUtils::isPhoneNumberByRegex(const std::string& text) {
    if (text.empty()) return false;
    return matchesPattern("^((13[0-9])|(15[^4,\\D])|(18[0,0-9]))\\d{8}$", text);
}

bool QXUtils::isValitadeEmail(const std::string& text) {
    return matchesPattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", text);
}

bool QXUtils::isBankCardNumber(const std::string& text) {
    // The empty text matches "^[0-9]*$", sums to 0 and so passes.
    if (!matchesPattern("^[0-9]*$", text)) return false;
    int sum = 0;
    bool doubled = false;
    // Luhn from the rightmost digit, doubling every second one: "79927398713" sums to 70 and
    // passes.
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        int digit = *it - '0';
        if (doubled) {
            digit *= 2;
            if (digit >= 10) digit -= 9;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

bool QXUtils::matchesPattern(const std::string& pattern, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const bool matched = icu::RegexPattern::matches(icu::UnicodeString::fromUTF8(pattern),
                                                    icu::UnicodeString::fromUTF8(text), parseError, status);
    // A pattern ICU cannot parse leaves a failure status, so it matches nothing.
    return U_SUCCESS(status) && matched;
}
