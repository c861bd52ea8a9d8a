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

// What a parsed tree may cost in memory: its text's size times kMaxTreeBytesPerTextByte, and at
// least kTreeBytesFloor. A value costs what its nodes, strings and containers take from the
// allocator, which depends on its shape more than on its size: the service's records (named
// fields of text) take 4-7 times their text, but a list of millions of "{}" takes 28 times (48 MB
// of answer became 1.37 GB), a list of numbers 8-16 times.
inline constexpr size_t kMaxTreeBytesPerTextByte = 10;
inline constexpr size_t kTreeBytesFloor = 16u << 20;

// What reading JSON text found, from the text alone, before any value is built.
struct JsonShape {
    int depth = 0;        // the deepest nesting of arrays and objects
    size_t treeBytes = 0; // the memory the parsed tree takes (an estimate from above, counted as
                          // this platform's tree and allocator spend it)
};
// Reads the shape of `text` in one pass (strings and escapes skipped as the parser skips them).
// Malformed text may be misjudged; the parser refuses it anyway.
JsonShape jsonShape(std::string_view text);

// Why parseJson refused a text.
enum class JsonRefusal {
    Malformed, // not JSON, or a fragment where none is allowed
    TooDeep,   // nested deeper than kMaxJsonDepth
    TooCostly, // its tree would pass the memory budget above
};

// Parses JSON text; returns false (and leaves `out` null) instead of throwing, with the reason in
// `why` when given. `allowFragments` admits a top-level string, number, boolean or null. Text
// nested deeper than kMaxJsonDepth, or whose tree would cost more than its budget, is refused
// before any of it is built. Every JSON the app reads from outside (answers, defaults, settings,
// stored records) comes in here.
bool parseJson(std::string_view textIn, Value& out, bool allowFragments = true, JsonRefusal* why = nullptr);

} // namespace base
