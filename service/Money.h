#pragma once
// Amounts and times as the platform writes them: money in whole cents internally, decimal text on
// the wire; times in China Standard Time (UTC+8), whatever the machine's time zone.
//
// Money is base::Amount's: a count of fen (cents) in 64 bits, written by base::Amount. The stored
// records hold that count as a plain JSON number under "...Cents" keys, so the stand-in keeps it as
// `Cents`. Only its reading of amounts stays its own: a client's amount field is checked as the
// operator's service checks it (no sign, no grouping, no third decimal), where the app's reader of
// service text accepts and rounds all of these.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "base/Amount.h"

namespace service {

// A count of fen, as base::Amount::fen() gives it.
using Cents = int64_t;

// "1000", "1000.5", "1000.50" → cents. No sign, no grouping, at most two decimals, at most
// 12 integer digits; anything else gives nullopt.
std::optional<Cents> parseAmount(std::string_view text);
// Cents → "1000.00" (base::Amount::toString).
std::string formatAmount(Cents cents);
// Cents → "1000" when whole, else "1000.50" (the way product figures are written).
std::string formatPlainAmount(Cents cents);
// A percentage held in hundredths → "47.5", "100", "0" (trailing zeros dropped).
std::string formatBasisPoints(int64_t hundredths);

// strftime in UTC+8.
std::string formatTime(std::time_t t, const char* format);
// "yyyy-MM-dd HH:mm:ss".
std::string formatDateTime(std::time_t t);

// Interest of `cents` at `ratePercent` a year over `months` months (or `days` days when
// `months` is 0), rounded down to the cent.
Cents interestOf(Cents cents, double ratePercent, int months, int days);

} // namespace service
