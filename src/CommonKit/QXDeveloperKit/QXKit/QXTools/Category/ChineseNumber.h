#pragma once
// Positive whole numbers in Chinese numerals as they are written: digits 一 to 九 with the place
// units 十, 百, 千 inside each group of four digits, and the groups marked with 万 and 亿 (so 万亿
// and 亿亿 where the groups between are empty). A run of zero digits inside the number is read
// as one 零, and no unit follows a zero: 101 gives 一百零一, 10000 一万, 100000001 一亿零一.
// The tens are always counted: 10 gives 一十, 12 一十二.
#include <cstdint>
#include <string>

namespace ChineseNumber {

// The numeral text of `n`; zero and negative numbers give "". For a number whose digits are all
// non-zero but perhaps the last, the same as NumberToChineseNumber(n, 0).
std::string NumberToChineseNumber(int64_t n);
// The digit-by-digit step of the kit's numeral writing, the last digit of `n` standing at position
// `index`: nothing for n < 1, the digit for n < 10, otherwise the step of n / 10 at index + 1, the
// unit of `index` and, unless n is a multiple of 10, the digit of n % 10. It writes the unit of
// every digit, zeros too (100 gives 一百十); NumberToChineseNumber(n) reads zeros as Chinese does.
std::string NumberToChineseNumber(int64_t n, int64_t index);
// The unit written after the digit at position `index` (0 after the tens digit): "亿" at every
// positive multiple of 7, else by index modulo 4 "十", "百", "千", "万"; "" for a negative index.
std::string getUnitByIndex(int64_t index);
// 一 to 九 for 1 to 9; any other value gives "".
std::string getChineseNumberByInteger(int64_t digit);

} // namespace ChineseNumber
