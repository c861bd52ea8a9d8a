#pragma once
// Values from the server, the defaults file and the settings: JSON trees. Screens read them only
// through the readers below, which never throw on a value of the wrong kind.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace base {

using Value = nlohmann::json;

bool isDictionary(const Value& v);
bool isArray(const Value& v);

// The entry `key` of a dictionary, or null when `v` is not a dictionary or lacks the key.
const Value& entry(const Value& v, std::string_view key);

// Text of a value: a string as it is, a number as its decimal text, a boolean as "1"/"0";
// null, missing, arrays and dictionaries read as "".
std::string text(const Value& v);
std::string text(const Value& v, std::string_view key);

// Numeric readings the way the phone platform reads a string or a number: leading white space
// skipped, an optional sign and the leading digits taken, anything else ignored; garbage reads 0.
// Booleans read 1/0; null, arrays and dictionaries read 0.
int64_t integerValue(const Value& v);
int64_t integerValue(const Value& v, std::string_view key);
int intValue(const Value& v);
int intValue(const Value& v, std::string_view key);
double doubleValue(const Value& v);
double doubleValue(const Value& v, std::string_view key);
float floatValue(const Value& v);
float floatValue(const Value& v, std::string_view key);
// A string is true when its first non-blank character is one of "YyTt" or a digit 1-9 (after
// optional sign and zeros); a number when non-zero.
bool boolValue(const Value& v);
bool boolValue(const Value& v, std::string_view key);

// The same readings straight from a text.
int64_t integerValue(std::string_view s);
double doubleValue(std::string_view s);
bool boolValue(std::string_view s);

// The deepest nesting of arrays and objects parseJson accepts. Copying, comparing and writing a
// value recurse once per level, so an answer nested tens of thousands of levels deep would overflow
// the stack there; real answers nest a handful of levels.
inline constexpr int kMaxJsonDepth = 512;

// Parses JSON text; returns false (and leaves `out` null) instead of throwing. `allowFragments`
// admits a top-level string, number, boolean or null. Text nested deeper than kMaxJsonDepth is
// refused. Every JSON the app reads from outside (answers, defaults, settings, stored records)
// comes in here.
bool parseJson(std::string_view textIn, Value& out, bool allowFragments = true);

} // namespace base
