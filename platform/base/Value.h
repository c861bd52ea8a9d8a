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

// What a parsed answer may hold in memory, relative to its text and absolutely. A value costs what
// its nodes, strings and containers take from the allocator, which depends on its shape more than
// on its size: the service's records (named fields of text) take 4-7 times their text as a tree,
// but a list of millions of "{}" takes 28 times (48 MB of answer became 1.37 GB), a list of numbers
// 8-16 times. A tree may take kMaxTreeBytesPerTextByte times its text; records read from its lists
// (see parseJsonLists) kMaxRecordBytesPerTextByte times, since a record holds its element's text
// and a slot of 16 bytes (only lists of near-empty items, "{}" or "1", cost more: 5 to 8 times). Below
// kTreeBytesFloor an answer is never refused for what it holds (the app holds that cheaply), and above
// kMaxTreeBytes it always is, however long its text: an answer within the bytes it may have (64 MB) may not
// make a tree of 600 MB.
inline constexpr size_t kMaxTreeBytesPerTextByte = 10;
inline constexpr size_t kMaxRecordBytesPerTextByte = 4;
inline constexpr size_t kTreeBytesFloor = 32u << 20;
inline constexpr size_t kMaxTreeBytes = 64u << 20;

// The budget above as numbers (tests and the fuzzing harnesses use smaller ones).
struct JsonBudget {
    size_t floor = kTreeBytesFloor;
    size_t treePerTextByte = kMaxTreeBytesPerTextByte;
    size_t recordsPerTextByte = kMaxRecordBytesPerTextByte;
    size_t most = kMaxTreeBytes;
    // What the tree of a text of `textBytes` may take, and what the records read from it may.
    size_t treeBytes(size_t textBytes) const;
    size_t recordBytes(size_t textBytes) const;
};

// What the parts of a tree take from the allocator, as jsonShape counts them (nlohmann::json over
// std::map, std::vector and std::string with glibc's allocator).
namespace treecost {
size_t value();                  // a value's own slot (the root's, or an element's in its array)
size_t string(size_t length);    // a string's object and characters
size_t member(size_t keyLength); // an object's member: its node, with its value's slot, and its key
size_t container(bool object);   // an array's or an object's own object
size_t elements(size_t count);   // the block of an array of `count` elements, grown by doubling
} // namespace treecost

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
// nested deeper than kMaxJsonDepth, or whose tree would cost more than `budget` allows, is refused
// before any of it is built. Every JSON the app reads from outside (answers, defaults, settings,
// stored records) comes in here.
bool parseJson(std::string_view textIn, Value& out, bool allowFragments = true, JsonRefusal* why = nullptr,
               const JsonBudget& budget = {});

class ArrivingText;
// parseJson of a text read as it arrives (written by another thread): its shape is read ahead of
// the parser, and the parser reads no further than a tree that fits the budget of the least length
// the text will have (its promised length, or what has arrived); past that it waits for more.
// Returns once the text has ended. A text that ended whole reads exactly as parseJson reads it
// whole (the same tree, the same refusal, never more held than that budget); one refused as it came
// is judged whole once it has all come. A text cut short returns false with `out` null and `why`
// as it was (text.whole() tells the two apart).
bool parseJson(ArrivingText& text, Value& out, bool allowFragments = true, JsonRefusal* why = nullptr,
               const JsonBudget& budget = {});

} // namespace base
