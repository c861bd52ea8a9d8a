#include "Value.h"

#include "ArrivingText.h"
#include "JsonScan.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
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

namespace {

// Reads the shape of JSON text in one pass, resumable where a token may go on past the bytes it was
// given: a text that arrives in pieces is read piece by piece to the same shape as in one pass.
class ShapeScan {
public:
    // Reads text[at, n) and returns where it stopped: at n, or, unless `final`, at the start of a
    // token the bytes so far cannot settle (a string without its closing quote, or not yet known to
    // be a key; a number or word that may go on).
    size_t scan(const char* text, size_t at, size_t n, bool final) {
        for (size_t i = at; i < n; ++i) {
            const char c = text[i];
            switch (c) {
            case '"': {
                // A string read in part before goes on where that reading stopped.
                const bool resumed = i == pendingAt_;
                pendingAt_ = kNone;
                const size_t start = i + 1;
                size_t j = resumed ? pendingFrom_ : start;
                while (j < n) {
                    j = size_t(jsonscan::quoteOrEscape(text + j, text + n) - text);
                    if (j >= n || text[j] == '"') break;
                    j += 2; // an escape and the character it escapes
                }
                if (j >= n && !final) {
                    // Past an escape whose character has not come, the escape is read again.
                    return pend(i, j > n ? n - 1 : n, 0);
                }
                const size_t length = std::min(j, n) - start;
                size_t k = resumed && pendingSpace_ > j ? pendingSpace_ : j + 1;
                while (k < n && (text[k] == ' ' || text[k] == '\n' || text[k] == '\r' || text[k] == '\t'))
                    ++k;
                if (k >= n && !final) return pend(i, j, k);
                const bool key = k < n && text[k] == ':' && !open_.empty() && open_.back().object;
                if (key) {
                    // A member: its node, its key's characters past the node's own 15.
                    bytes_ += kMemberBytes + (length > 15 ? chunk(length + 1) : 0);
                    ++open_.back().elements;
                } else {
                    bytes_ += stringBytes(length);
                    if (!open_.empty() && !open_.back().object) ++open_.back().elements;
                }
                i = j;
                break;
            }
            case '[':
            case '{':
                if (!open_.empty() && !open_.back().object) ++open_.back().elements;
                bytes_ += c == '[' ? kArrayBytes : kObjectBytes;
                open_.push_back({c == '{', 0});
                deepest_ = std::max(deepest_, ++depth_);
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
            default: {
                // A number, true, false or null: its place in its container only. Its characters up
                // to the next delimiter are one element.
                size_t e = i == pendingAt_ ? pendingFrom_ : i;
                pendingAt_ = kNone;
                while (e + 1 < n && text[e + 1] != ',' && text[e + 1] != ']' && text[e + 1] != '}' &&
                       text[e + 1] != ' ' && text[e + 1] != '\n' && text[e + 1] != '\r' &&
                       text[e + 1] != '\t' && text[e + 1] != '"' && text[e + 1] != '[' && text[e + 1] != '{')
                    ++e;
                if (e + 1 >= n && !final) return pend(i, e, 0);
                if (!open_.empty() && !open_.back().object) ++open_.back().elements;
                i = e;
                break;
            }
            }
        }
        return n;
    }

    // The deepest nesting read so far.
    int deepest() const { return deepest_; }
    // What building the tree of the text read so far may hold: its shape, with the blocks of its
    // open arrays as they stand and, as such a block grows, the one it grows from beside it.
    size_t held() const {
        size_t held = bytes_;
        for (const Open& o : open_) {
            if (o.object || o.elements == 0) continue;
            const size_t room = pow2AtLeast(o.elements);
            held += chunk(kValueBytes * room) + (room > 1 ? chunk(kValueBytes * room / 2) : 0);
        }
        return held;
    }
    // The shape of the text read, what is open closed as at its end.
    JsonShape finish() {
        while (!open_.empty())
            closeContainer();
        return JsonShape{deepest_, bytes_};
    }

private:
    // Per open container: whether it is an object, and its elements so far.
    struct Open {
        bool object;
        size_t elements;
    };
    void closeContainer() {
        if (open_.empty()) return;
        const Open o = open_.back();
        open_.pop_back();
        // An array's elements sit in one block grown by doubling; an object's members were counted
        // one by one.
        if (!o.object && o.elements > 0) bytes_ += chunk(kValueBytes * pow2AtLeast(o.elements));
        --depth_;
    }

    // Leaves the token at `at` for the next piece, to be read on from `from` (and a string's white
    // space after it from `space`): a long one is read once however many pieces it comes in.
    size_t pend(size_t at, size_t from, size_t space) {
        pendingAt_ = at;
        pendingFrom_ = from;
        pendingSpace_ = space;
        return at;
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t pendingAt_{kNone};
    size_t pendingFrom_{0};
    size_t pendingSpace_{0};
    std::vector<Open> open_;
    size_t bytes_{kValueBytes};
    int depth_{0};
    int deepest_{0};
};

} // namespace

JsonShape jsonShape(std::string_view text) {
    ShapeScan scan;
    scan.scan(text.data(), 0, text.size(), true);
    return scan.finish();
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

namespace {

// What the tree reader may read of a text that arrives: the bytes whose shape has been read and
// whose tree, as it stands, fits the budget of the least length the text will have. The parser
// reads up to there and asks for more; bytes past a budget not yet known to be enough wait for
// more of the text (which raises the budget) or its end.
class ShapeGate {
public:
    enum class Halt { None, Ended, Refused };

    ShapeGate(ArrivingText& text, const JsonBudget& budget) : text_{text}, budget_{budget} {}

    const char* data() const { return text_.data(); }
    // The end of the bytes the parser may read.
    size_t admitted() const { return admitted_; }
    Halt halt() const { return halt_; }
    // Admits more bytes, waiting for them; false when there are no more to admit: the text ended
    // (or was cut short) and all of it was admitted, or what is read of it is refused.
    bool admitMore() {
        const size_t before = admitted_;
        while (admitted_ == before) {
            if (halt_ != Halt::None) return false;
            if (scanned_ > admitted_ && scan_.held() <= budget_.treeBytes(text_.lowerBound())) {
                admitted_ = scanned_;
                break;
            }
            const size_t now = text_.more(seen_);
            if (now == seen_) {
                if (text_.whole() && !final_) {
                    final_ = true;
                    scanned_ = scan_.scan(text_.data(), scanned_, seen_, true);
                    continue;
                }
                // Ended: all of it admitted, or its tree past the budget of its length.
                halt_ = scanned_ > admitted_ ? Halt::Refused : Halt::Ended;
                return false;
            }
            seen_ = now;
            scanned_ = scan_.scan(text_.data(), scanned_, seen_, false);
            if (scan_.deepest() > kMaxJsonDepth) {
                halt_ = Halt::Refused;
                return false;
            }
        }
        return true;
    }
    JsonShape finish() { return scan_.finish(); }

private:
    ArrivingText& text_;
    const JsonBudget& budget_;
    ShapeScan scan_;
    size_t seen_{0};     // bytes of the text handed over so far
    size_t scanned_{0};  // bytes whose shape has been read
    size_t admitted_{0}; // bytes the parser may read
    bool final_{false};  // the last bytes read as the text's end
    Halt halt_{Halt::None};
};

// The parser's reading of the admitted bytes, one character at a time as it reads any text; at
// the end of them it asks the gate for more.
class GateIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    GateIterator() = default;
    explicit GateIterator(ShapeGate& gate) : gate_{&gate}, at_{gate.data()}, end_{gate.data()} {}
    reference operator*() const { return *at_; }
    GateIterator& operator++() {
        ++at_;
        return *this;
    }
    GateIterator operator++(int) {
        GateIterator before = *this;
        ++at_;
        return before;
    }
    // Only ever compared with the iterator made without a gate, the end of the text.
    bool operator==(const GateIterator&) const { return !more(); }
    bool operator!=(const GateIterator&) const { return more(); }

private:
    bool more() const {
        if (at_ < end_) return true;
        if (!gate_ || !gate_->admitMore()) return false;
        end_ = gate_->data() + gate_->admitted();
        return at_ < end_;
    }
    ShapeGate* gate_{nullptr};
    const char* at_{nullptr};
    mutable const char* end_{nullptr};
};

// Lets go of a tree a value at a time, the last first, so that nothing is held beside it:
// destroying a container whole first moves all it holds to a list of its own, which for a tree
// of millions of values is as much again as the tree.
void dismantle(Value& root) {
    std::vector<Value*> path{&root};
    while (!path.empty()) {
        Value* v = path.back();
        if (v->is_array() && !v->empty()) {
            path.push_back(&v->back());
            continue;
        }
        if (v->is_object() && !v->empty()) {
            path.push_back(&std::prev(v->end()).value());
            continue;
        }
        path.pop_back();
        if (path.empty()) {
            root = Value();
            break;
        }
        Value* parent = path.back();
        if (parent->is_array()) {
            parent->get_ref<Value::array_t&>().pop_back();
        } else {
            auto& members = parent->get_ref<Value::object_t&>();
            members.erase(std::prev(members.end()));
        }
    }
}

} // namespace

bool parseJson(ArrivingText& text, Value& out, bool allowFragments, JsonRefusal* why,
               const JsonBudget& budget) {
    out = Value();
    // The tree as parse() builds it, kept by the reading itself: one not taken is let go of here.
    Value parsed;
    auto refuse = [&](JsonRefusal reason) {
        dismantle(parsed);
        if (why) *why = reason;
        return false;
    };
    ShapeGate gate(text, budget);
    nlohmann::detail::json_sax_dom_parser<Value> builder(parsed, /*allow_exceptions=*/false);
    const bool read = Value::sax_parse(GateIterator(gate), GateIterator(), &builder,
                                       nlohmann::detail::input_format_t::json, /*strict=*/true) &&
                      !builder.is_errored();
    if (!read) dismantle(parsed);
    // The parser may have stopped short of the end (a NUL byte ends its text, a fault ends its
    // reading): the shape is still read to the end.
    while (gate.admitMore()) {
    }
    text.waitEnd();
    if (!text.whole()) {
        dismantle(parsed);
        return false;
    }
    const std::string_view whole(text.data(), text.size());
    // Refused as it came (too deep, or a tree past the budget of the length it had then), or read
    // with a budget from a promised length the text fell short of: judged whole, as any text.
    if (gate.halt() == ShapeGate::Halt::Refused || (text.promised() && *text.promised() > whole.size())) {
        dismantle(parsed);
        return parseJson(whole, out, allowFragments, why, budget);
    }
    const JsonShape shape = gate.finish();
    if (shape.depth > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
    if (shape.treeBytes > budget.treeBytes(whole.size())) return refuse(JsonRefusal::TooCostly);
    if (!read) return refuse(JsonRefusal::Malformed);
    if (!allowFragments && !parsed.is_object() && !parsed.is_array()) return refuse(JsonRefusal::Malformed);
    out = std::move(parsed);
    return true;
}

} // namespace base
