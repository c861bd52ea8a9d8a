#pragma once
// Positive whole numbers in Chinese numerals as they are written: digits 一 to 九 with the place
// units 十, 百, 千 inside each group of four digits, and the groups marked with 万 and 亿 (so 万亿
// and 亿亿 where the groups between are empty). A run of zero digits inside the number is read
// as one 零, and no unit follows a zero: 101 gives 一百零一, 10000 一万, 100000001 一亿零一.
// The tens are always counted: 10 gives 一十, 12 一十二.
#include <cstdint>
#include <string>

namespace ChineseNumber {

// The numeral text of `n`; zero and negative numbers give "".
std::string NumberToChineseNumber(int64_t n);
// 一 to 九 for 1 to 9; any other value gives "".
std::string getChineseNumberByInteger(int64_t digit);

} // namespace ChineseNumber
