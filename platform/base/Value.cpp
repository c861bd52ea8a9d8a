#include "Value.h"

#include "JsonScan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace base {

namespace {

const Value& nullValue() {
    static const Value v;
    return v;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string numberText(const Value& v) {
    if (v.is_number_integer())
        return v.is_number_unsigned() ? std::to_string(v.get<uint64_t>()) : std::to_string(v.get<int64_t>());
    double d = v.get<double>();
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    // Shortest text that reads back the same value, as the platform's number description does.
    char buf[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

// What the allocator hands out for a request of `n` bytes: glibc's chunks carry an 8-byte header,
// are 16-byte aligned and at least 32 bytes.
constexpr size_t chunk(size_t n) {
    return std::max<size_t>(32, (n + 8 + 15) & ~size_t(15));
}
// A std::string of `length` characters: its own object in a chunk (the value's pointer) and, past
// the 15 characters kept inside it, a block for the characters.
constexpr size_t stringBytes(size_t length) {
    return chunk(sizeof(std::string)) + (length > 15 ? chunk(length + 1) : 0);
}
// The tree's parts (nlohmann::json over std::map, std::vector and std::string).
constexpr size_t kValueBytes = sizeof(Value);
constexpr size_t kObjectBytes = chunk(sizeof(Value::object_t));
constexpr size_t kMemberBytes = chunk(32 + sizeof(std::string) + sizeof(Value)); // a map node
constexpr size_t kArrayBytes = chunk(sizeof(Value::array_t));

size_t pow2AtLeast(size_t n) {
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

} // namespace

size_t JsonBudget::treeBytes(size_t textBytes) const {
    const size_t relative =
        textBytes > SIZE_MAX / std::max<size_t>(1, treePerTextByte) ? SIZE_MAX : textBytes * treePerTextByte;
    return std::min(most, std::max(floor, relative));
}

size_t JsonBudget::recordBytes(size_t textBytes) const {
    const size_t relative = textBytes > SIZE_MAX / std::max<size_t>(1, recordsPerTextByte)
                                ? SIZE_MAX
                                : textBytes * recordsPerTextByte;
    return std::min(most, std::max(floor, relative));
}

namespace treecost {
size_t value() {
    return kValueBytes;
}
size_t string(size_t length) {
    return stringBytes(length);
}
size_t member(size_t keyLength) {
    return kMemberBytes + (keyLength > 15 ? chunk(keyLength + 1) : 0);
}
size_t container(bool object) {
    return object ? kObjectBytes : kArrayBytes;
}
size_t elements(size_t count) {
    return count == 0 ? 0 : chunk(kValueBytes * pow2AtLeast(count));
}
} // namespace treecost

JsonShape jsonShape(std::string_view text) {
    JsonShape shape;
    // Per open container: whether it is an object, and its elements so far.
    struct Open {
        bool object;
        size_t elements;
    };
    std::vector<Open> open;
    size_t bytes = kValueBytes;
    int depth = 0;
    auto closeContainer = [&] {
        if (open.empty()) return;
        const Open o = open.back();
        open.pop_back();
        // An array's elements sit in one block grown by doubling; an object's members were counted
        // one by one.
        if (!o.object && o.elements > 0) bytes += chunk(kValueBytes * pow2AtLeast(o.elements));
        --depth;
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        switch (c) {
        case '"': {
            const size_t start = i + 1;
            size_t j = start;
            while (j < n) {
                j = size_t(jsonscan::quoteOrEscape(text.data() + j, text.data() + n) - text.data());
                if (j >= n || text[j] == '"') break;
                j += 2; // an escape and the character it escapes
            }
            const size_t length = std::min(j, n) - start;
            size_t k = j + 1;
            while (k < n && jsonscan::isSpace(text[k]))
                ++k;
            const bool key = k < n && text[k] == ':' && !open.empty() && open.back().object;
            if (key) {
                // A member: its node, its key's characters past the node's own 15.
                bytes += kMemberBytes + (length > 15 ? chunk(length + 1) : 0);
                ++open.back().elements;
            } else {
                bytes += stringBytes(length);
                if (!open.empty() && !open.back().object) ++open.back().elements;
            }
            i = j;
            break;
        }
        case '[':
        case '{':
            if (!open.empty() && !open.back().object) ++open.back().elements;
            bytes += c == '[' ? kArrayBytes : kObjectBytes;
            open.push_back({c == '{', 0});
            shape.depth = std::max(shape.depth, ++depth);
            break;
        case ']':
        case '}':
            closeContainer();
            break;
        case ',':
        case ':':
        case ' ':
        case '\n':
        case '\r':
        case '\t':
            break;
        default:
            // A number, true, false or null: its place in its container only. Its characters up to
            // the next delimiter are one element.
            if (!open.empty() && !open.back().object) ++open.back().elements;
            while (i + 1 < n && text[i + 1] != ',' && text[i + 1] != ']' && text[i + 1] != '}' &&
                   text[i + 1] != ' ' && text[i + 1] != '\n' && text[i + 1] != '\r' && text[i + 1] != '\t' &&
                   text[i + 1] != '"' && text[i + 1] != '[' && text[i + 1] != '{')
                ++i;
            break;
        }
    }
    while (!open.empty())
        closeContainer();
    shape.treeBytes = bytes;
    return shape;
}

bool isDictionary(const Value& v) {
    return v.is_object();
}
bool isArray(const Value& v) {
    return v.is_array();
}

const Value& entry(const Value& v, std::string_view key) {
    if (!v.is_object()) return nullValue();
    auto it = v.find(key);
    return it == v.end() ? nullValue() : *it;
}

std::string text(const Value& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_number()) return numberText(v);
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    return "";
}
std::string text(const Value& v, std::string_view key) {
    return text(entry(v, key));
}

int64_t integerValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Accumulate as unsigned and saturate like the platform's integer reading.
    uint64_t acc = 0;
    bool overflow = false;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        uint64_t d = static_cast<uint64_t>(s[i] - '0');
        if (acc > (std::numeric_limits<uint64_t>::max() - d) / 10)
            overflow = true;
        else
            acc = acc * 10 + d;
    }
    constexpr uint64_t maxPos = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative) {
        if (overflow || acc > maxPos + 1) return std::numeric_limits<int64_t>::min();
        return acc == maxPos + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(acc);
    }
    if (overflow || acc > maxPos) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(acc);
}

double doubleValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    // Take the longest prefix that looks like a decimal number: sign, digits, point, digits, exponent.
    size_t start = i, j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    size_t digits = 0;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
        ++j, ++digits;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++digits;
    }
    if (digits == 0) return 0;
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) {
            while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k])))
                ++k;
            j = k;
        }
    }
    std::string prefix(s.substr(start, j - start));
    double d = std::strtod(prefix.c_str(), nullptr);
    if (std::isnan(d)) return 0;
    return d;
}

bool boolValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
    if (c == '+' || c == '-') ++i;
    while (i < s.size() && s[i] == '0')
        ++i;
    return i < s.size() && s[i] >= '1' && s[i] <= '9';
}

int64_t integerValue(const Value& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(u);
        }
        return v.get<int64_t>();
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isnan(d)) return 0;
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    if (v.is_string()) return integerValue(std::string_view(v.get_ref<const std::string&>()));
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}
int64_t integerValue(const Value& v, std::string_view key) {
    return integerValue(entry(v, key));
}

int intValue(const Value& v) {
    int64_t i = integerValue(v);
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(i);
}
int intValue(const Value& v, std::string_view key) {
    return intValue(entry(v, key));
}

double doubleValue(const Value& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return doubleValue(std::string_view(v.get_ref<const std::string&>()));
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}
double doubleValue(const Value& v, std::string_view key) {
    return doubleValue(entry(v, key));
}
float floatValue(const Value& v) {
    return static_cast<float>(doubleValue(v));
}
float floatValue(const Value& v, std::string_view key) {
    return floatValue(entry(v, key));
}

bool boolValue(const Value& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return boolValue(std::string_view(v.get_ref<const std::string&>()));
    return false;
}
bool boolValue(const Value& v, std::string_view key) {
    return boolValue(entry(v, key));
}

bool parseJson(std::string_view textIn, Value& out, bool allowFragments, JsonRefusal* why,
               const JsonBudget& budget) {
    out = Value();
    auto refuse = [why](JsonRefusal reason) {
        if (why) *why = reason;
        return false;
    };
    const JsonShape shape = jsonShape(textIn);
    if (shape.depth > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
    if (shape.treeBytes > budget.treeBytes(textIn.size())) return refuse(JsonRefusal::TooCostly);
    Value parsed = Value::parse(textIn.begin(), textIn.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return refuse(JsonRefusal::Malformed);
    if (!allowFragments && !parsed.is_object() && !parsed.is_array()) return refuse(JsonRefusal::Malformed);
    out = std::move(parsed);
    return true;
}

} // namespace base
