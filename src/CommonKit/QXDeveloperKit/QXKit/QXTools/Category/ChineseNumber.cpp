#include "QXTools/Category/ChineseNumber.h"

namespace ChineseNumber {

namespace {

constexpr int64_t kWan = 10'000;
constexpr int64_t kYi = 100'000'000;

// 1 to 9999: thousands, hundreds, tens and units; one 零 for each run of zeros between digits.
std::string group(int64_t n) {
    static const char* const units[] = {"千", "百", "十", ""};
    static const int64_t places[] = {1000, 100, 10, 1};
    std::string out;
    bool pendingZero = false;
    for (int i = 0; i < 4; ++i) {
        int64_t digit = n / places[i] % 10;
        if (digit == 0) {
            pendingZero = !out.empty();
            continue;
        }
        if (pendingZero) out += "零";
        pendingZero = false;
        out += getChineseNumberByInteger(digit);
        out += units[i];
    }
    return out;
}

std::string write(int64_t n);

// The lower part of a number split at `place` (万 or 亿): nothing when it is zero, else its text,
// after a 零 when it does not fill its whole width (a zero digit stands between the two parts).
std::string lowerPart(int64_t rest, int64_t place) {
    if (rest == 0) return "";
    return (rest < place / 10 ? "零" : "") + write(rest);
}

std::string write(int64_t n) {
    if (n >= kYi) return write(n / kYi) + "亿" + lowerPart(n % kYi, kYi);
    if (n >= kWan) return group(n / kWan) + "万" + lowerPart(n % kWan, kWan);
    return group(n);
}

} // namespace

std::string NumberToChineseNumber(int64_t n) {
    if (n < 1) return "";
    return write(n);
}

std::string NumberToChineseNumber(int64_t n, int64_t index) {
    if (n < 1) return "";
    if (n < 10) return getChineseNumberByInteger(n);
    std::string out = NumberToChineseNumber(n / 10, index + 1) + getUnitByIndex(index);
    if (n % 10 != 0) out += getChineseNumberByInteger(n % 10);
    return out;
}

std::string getUnitByIndex(int64_t index) {
    if (index < 0) return "";
    if (index >= 1 && index % 7 == 0) return "亿";
    static const char* const units[] = {"十", "百", "千", "万"};
    return units[index % 4];
}

std::string getChineseNumberByInteger(int64_t digit) {
    static const char* const digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (digit < 1 || digit > 9) return "";
    return digits[digit - 1];
}

} // namespace ChineseNumber
