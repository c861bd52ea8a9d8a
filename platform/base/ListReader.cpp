#include "Record.h"

#include "ArrivingText.h"
#include "JsonScan.h"
#include "MessagePack.h"
#include "TextCoding.h"
#include "Utf16.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <locale.h>
#include <memory>
#include <utility>

namespace base {

// Builds the tree around the lists it is given as nlohmann's own reader does (a later value of a key
// given twice replaces the earlier), from the tokens the TextReader hands it; the elements of the
// lists never reach the tree: the TextReader packs each straight from the text and hands it over
// whole (takePacked). Given limits, it counts what it holds as it goes (as jsonShape counts a tree)
// and stops once that passes them.
class ListReader final {
public:
    struct Limits {
        size_t tree;    // the tree and the element being read
        size_t records; // the records of every list
        size_t most;    // both together
        // Of limits that may grow (those of a text still arriving): waits until they have, and
        // sets them; false when they are final. Unset: they are final.
        std::function<bool(Limits&)> raise;
    };
    ListReader(Value& root, const std::vector<ListPath>& paths, std::vector<RecordList>& lists,
               Limits* limits)
        : root_(root), paths_(paths), lists_(lists), limits_(limits) {}

    // Whether the reading stopped for what it held.
    bool tooCostly() const { return tooCostly_; }

    bool null() { return value(Value(nullptr), 0); }
    bool boolean(bool v) { return value(Value(v), 0); }
    bool number_integer(int64_t v) { return value(Value(v), 0); }
    bool number_unsigned(uint64_t v) { return value(Value(v), 0); }
    bool number_float(double v) { return value(Value(v), 0); }
    bool string(std::string& v) {
        const size_t cost = treecost::string(v.size());
        return value(Value(std::move(v)), cost);
    }

    bool start_object() { return open(Value::value_t::object); }
    bool start_array() {
        if (!open(Value::value_t::array)) return false;
        // A list of `paths_` starts: its elements go to its records from now on.
        if (list_ < 0) {
            const size_t depth = stack_.size() - 1;
            for (size_t i = 0; i < paths_.size(); ++i) {
                if (onPath(paths_[i], depth) && paths_[i].size() == depth) {
                    list_ = int(i);
                    listDepth_ = depth;
                    break;
                }
            }
        }
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() {
        if (list_ >= 0 && stack_.size() - 1 == listDepth_) list_ = -1;
        return close();
    }

    bool key(std::string& k) {
        const size_t depth = stack_.size();
        if (keys_.size() < depth + 1) keys_.resize(depth + 1);
        keys_[depth] = k;
        // A key on the way to a list given again: its later value replaces the earlier one, and
        // with it the records read so far of every list under it.
        if (list_ < 0)
            for (size_t i = 0; i < paths_.size(); ++i)
                if (paths_[i].size() >= depth && onPath(paths_[i], depth)) {
                    recordBytes_ -= std::min(recordBytes_, lists_[i].heapBytes());
                    lists_[i].clear();
                }
        treeBytes_ += treecost::member(k.size());
        objectElement_ = &(*stack_.back())[std::move(k)];
        return withinLimits();
    }

    // Whether the value about to be read is an element of a list: then it is packed straight from
    // the text (TextReader) and handed over whole with takePacked, its parts counted with
    // elementCost as they are read, as its tree would cost.
    bool wantsPacked() const { return list_ >= 0 && stack_.size() == listDepth_ + 1; }
    bool elementCost(size_t cost) {
        elementBytes_ += cost;
        return withinLimits();
    }
    // What the text reader holds to read and pack elements, counted with the element: called
    // with what it would hold before it takes more (false: it may not), and with what it holds
    // once it has.
    bool scratch(size_t bytes) {
        scratchBytes_ = bytes;
        return withinLimits();
    }
    bool takePacked(std::string_view bytes) {
        RecordList& list = lists_[size_t(list_)];
        elementBytes_ = 0;
        // A null element is the empty record, as Record(Value()) makes it.
        const bool empty = bytes == std::string_view("\xc0", 1);
        // The record's block and, when the list's room is full, its new room beside the old one,
        // counted before they are taken.
        const size_t block = !empty && bytes.size() >= sizeof(Record) ? Record::blockBytes(bytes.size()) : 0;
        const size_t capacity = list.records_.capacity();
        const size_t grown = list.records_.size() < capacity ? 0 : std::max<size_t>(1, 2 * capacity);
        recordBytes_ += block + grown * sizeof(Record);
        if (!withinLimits()) return false;
        if (grown) {
            list.records_.reserve(grown);
            // The old room has gone.
            recordBytes_ -= capacity * sizeof(Record);
        }
        list.push_back(empty ? Record() : Record(bytes, Record::Packed{}));
        return true;
    }

private:
    // Whether the containers down to `depth` are dictionaries and the keys to them those of `path`.
    bool onPath(const ListPath& path, size_t depth) const {
        if (depth == 0 || depth > path.size()) return false;
        for (size_t d = 1; d <= depth; ++d)
            if (!stack_[d - 1]->is_object() || keys_[d] != path[d - 1]) return false;
        return true;
    }

    bool withinLimits() {
        if (!limits_) return true;
        // The element as its tree would cost, or what reading it holds, whichever is more.
        const size_t tree = treeBytes_ + std::max(elementBytes_, scratchBytes_);
        while (tree > limits_->tree || recordBytes_ > limits_->records ||
               tree + recordBytes_ > limits_->most) {
            // Limits that may yet grow are waited for; past final ones the reading stops.
            if (!limits_->raise || !limits_->raise(*limits_)) {
                tooCostly_ = true;
                return false;
            }
        }
        return true;
    }

    // Places a value where the reader stands; returns where it went.
    Value* place(Value&& v) {
        if (stack_.empty()) {
            treeBytes_ += treecost::value();
            root_ = std::move(v);
            return &root_;
        }
        if (stack_.back()->is_array()) {
            Value& array = *stack_.back();
            treeBytes_ += treecost::elements(array.size() + 1) - treecost::elements(array.size());
            array.push_back(std::move(v));
            return &array.back();
        }
        *objectElement_ = std::move(v);
        return objectElement_;
    }

    bool value(Value&& v, size_t cost) {
        treeBytes_ += cost;
        place(std::move(v));
        return withinLimits();
    }

    bool open(Value::value_t kind) {
        treeBytes_ += treecost::container(kind == Value::value_t::object);
        stack_.push_back(place(Value(kind)));
        return withinLimits();
    }

    bool close() {
        stack_.pop_back();
        return true;
    }

    Value& root_;
    const std::vector<ListPath>& paths_;
    std::vector<RecordList>& lists_;
    Limits* limits_;
    std::vector<Value*> stack_;
    std::vector<std::string> keys_; // keys_[d]: the last key read at depth d (inside d containers)
    Value* objectElement_{nullptr};
    int list_{-1}; // the list being read
    size_t listDepth_{0};
    // What is held, counted as it is read: the tree, the element being read (as its tree would
    // cost), what the text reader holds to read elements, the records.
    size_t treeBytes_{0};
    size_t elementBytes_{0};
    size_t scratchBytes_{0};
    size_t recordBytes_{0};
    bool tooCostly_{false};
};

namespace {

// The C locale, for reading numbers whatever the process's locale says a decimal point is.
locale_t cLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

} // namespace

// Reads JSON text as nlohmann's reader reads it (RFC 8259: a UTF-8 byte order mark skipped at the
// start, strings of well-formed UTF-8 with their escapes and surrogate pairs, numbers as unsigned,
// signed or floating as that reader types them, nothing but white space after the value up to the
// end or a NUL byte, a number too large for a double refused), handing the tree around the lists to a
// ListReader and packing each element of a list straight from the text into its record's MessagePack bytes,
// as to_msgpack packs the element's tree (keys in order, the later of a key given twice), without building
// that tree. A text that arrives is read as far as it has come, the reader waiting there for more (see
// ArrivingText); it reads as the whole text would.
class TextReader {
public:
    TextReader(std::string_view text, ListReader& sink)
        : p_(text.data()), end_(text.data() + text.size()), sink_(sink) {}
    TextReader(ArrivingText& text, ListReader& sink)
        : p_(text.data()), end_(text.data()), sink_(sink), arriving_(&text) {}

    bool read() {
        if (need(3) && std::memcmp(p_, "\xef\xbb\xbf", 3) == 0) p_ += 3;
        if (!value(0)) return false;
        space();
        // A NUL byte where a token would start ends the text, as for nlohmann's reader.
        return p_ == end_ || *p_ == '\0';
    }
    // Whether the text read ended at a NUL byte, with bytes after it left unread.
    bool endedAtNul() const { return p_ != end_; }

private:
    // An element's parts, read before it is packed: what its containers hold is known only once
    // they end, and a dictionary's keys are packed in order.
    enum Kind : uint8_t { Null, False, True, Unsigned, Integer, Float, String, Array, Object };
    struct Node {
        Kind kind;
        uint32_t size; // a string's length, a container's elements (a dictionary's members)
        uint64_t bits; // a string's place among the texts, a number's bits, a container's node past
                       // all it holds
    };
    static_assert(sizeof(Node) == 16);

    // More of an arriving text, waiting for it: false at the end of the text.
    bool fill() {
        if (!arriving_) return false;
        const char* const start = arriving_->data();
        const size_t have = size_t(end_ - start);
        const size_t now = arriving_->more(have);
        end_ = start + now;
        return now > have;
    }
    // Whether `n` bytes are there from p_ (false: the text ends before).
    bool need(size_t n) {
        while (size_t(end_ - p_) < n)
            if (!fill()) return false;
        return true;
    }
    // Whether a byte is there at p_.
    bool any() { return p_ < end_ || fill(); }

    // Past white space: p_ is at a byte, or at the end of the text.
    void space() {
        while (any() && jsonscan::isSpace(*p_))
            ++p_;
    }

    bool literal(const char* word, size_t n) {
        if (!need(n) || std::memcmp(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    // The string whose opening quote is at p_, decoded onto the end of `out`.
    bool string(std::string& out) {
        ++p_;
        const char* run = p_;
        for (;;) {
            p_ = jsonscan::pastPlain(p_, end_);
            if (p_ >= end_) {
                if (fill()) continue;
                return false;
            }
            const auto c = static_cast<unsigned char>(*p_);
            if (c >= 0x80) {
                // The longest sequence, or what is left of the text.
                need(4);
                const size_t n = utf8SequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                                    reinterpret_cast<const unsigned char*>(end_));
                if (n == 0) return false;
                p_ += n;
                continue;
            }
            if (!room(out, size_t(p_ - run) + 4)) return false;
            out.append(run, size_t(p_ - run));
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c != '\\') return false; // a control character
            ++p_;
            if (!any()) return false;
            switch (*p_++) {
            case '"':
                out.push_back('"');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case '/':
                out.push_back('/');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xd800 && cp <= 0xdbff) {
                    uint32_t low = 0;
                    if (!need(2) || p_[0] != '\\' || p_[1] != 'u') return false;
                    p_ += 2;
                    if (!hex4(low) || low < 0xdc00 || low > 0xdfff) return false;
                    cp = 0x10000 + ((cp - 0xd800) << 10) + (low - 0xdc00);
                } else if (cp >= 0xdc00 && cp <= 0xdfff) {
                    return false;
                }
                utf16::appendCodePoint(out, cp);
                break;
            }
            default:
                return false;
            }
            run = p_;
        }
    }

    bool hex4(uint32_t& cp) {
        if (!need(4)) return false;
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigitValue(*p_++);
            if (d < 0) return false;
            cp = cp << 4 | uint32_t(d);
        }
        return true;
    }

    // The number at p_, typed as nlohmann's reader types it: without fraction or exponent an
    // unsigned number, or a signed one with a minus, while it fits 64 bits; else a double.
    bool number(Kind& kind, uint64_t& bits) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        auto digit = [&] { return any() && *p_ >= '0' && *p_ <= '9'; };
        if (!digit()) return false;
        if (*p_ == '0') {
            ++p_;
        } else {
            while (digit())
                ++p_;
        }
        bool whole = true;
        if (any() && *p_ == '.') {
            ++p_;
            if (!digit()) return false;
            while (digit())
                ++p_;
            whole = false;
        }
        if (any() && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (any() && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digit()) return false;
            while (digit())
                ++p_;
            whole = false;
        }
        if (whole) {
            uint64_t magnitude = 0;
            bool fits = true;
            for (const char* d = start + (negative ? 1 : 0); d < p_ && fits; ++d) {
                const uint64_t v = uint64_t(*d - '0');
                if (magnitude > (UINT64_MAX - v) / 10)
                    fits = false;
                else
                    magnitude = magnitude * 10 + v;
            }
            if (fits && !negative) {
                kind = Unsigned;
                bits = magnitude;
                return true;
            }
            if (fits && magnitude <= uint64_t(INT64_MAX) + 1) {
                kind = Integer;
                bits = magnitude == uint64_t(INT64_MAX) + 1 ? uint64_t(INT64_MIN)
                                                            : uint64_t(-int64_t(magnitude));
                return true;
            }
        }
        char small[64];
        std::string large;
        const size_t n = size_t(p_ - start);
        const char* text = small;
        if (n < sizeof small) {
            std::memcpy(small, start, n);
            small[n] = '\0';
        } else {
            large.assign(start, n);
            text = large.c_str();
        }
        const double d = strtod_l(text, nullptr, cLocale());
        if (!std::isfinite(d)) return false; // too large for a double
        kind = Float;
        std::memcpy(&bits, &d, sizeof bits);
        return true;
    }

    // A value of the tree around the lists, handed to the sink as nlohmann's parser hands it.
    bool value(int depth) {
        space();
        if (p_ >= end_) return false;
        if (sink_.wantsPacked()) return element(depth);
        switch (*p_) {
        case '{': {
            if (++depth > kMaxJsonDepth) return false;
            ++p_;
            if (!sink_.start_object()) return false;
            space();
            if (p_ < end_ && *p_ == '}') {
                ++p_;
                return sink_.end_object();
            }
            for (;;) {
                space();
                if (p_ >= end_ || *p_ != '"') return false;
                std::string key;
                if (!string(key)) return false;
                space();
                if (p_ >= end_ || *p_ != ':') return false;
                ++p_;
                if (!sink_.key(key) || !value(depth)) return false;
                space();
                if (p_ >= end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != '}') return false;
                ++p_;
                return sink_.end_object();
            }
        }
        case '[': {
            if (++depth > kMaxJsonDepth) return false;
            ++p_;
            if (!sink_.start_array()) return false;
            space();
            if (p_ < end_ && *p_ == ']') {
                ++p_;
                return sink_.end_array();
            }
            for (;;) {
                if (!value(depth)) return false;
                space();
                if (p_ >= end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != ']') return false;
                ++p_;
                return sink_.end_array();
            }
        }
        case '"': {
            std::string text;
            return string(text) && sink_.string(text);
        }
        case 't':
            return literal("true", 4) && sink_.boolean(true);
        case 'f':
            return literal("false", 5) && sink_.boolean(false);
        case 'n':
            return literal("null", 4) && sink_.null();
        default: {
            Kind kind{};
            uint64_t bits = 0;
            if (!number(kind, bits)) return false;
            if (kind == Unsigned) return sink_.number_unsigned(bits);
            if (kind == Integer) return sink_.number_integer(int64_t(bits));
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return sink_.number_float(d);
        }
        }
    }

    // An element of a list: read into nodes, counted as its tree would be, then packed. What the
    // reading holds (its nodes, texts, the members being ordered, the packed bytes) is counted with
    // the element before it is taken, so a reading refused holds no more than its budget.
    bool element(int depth) {
        nodes_.clear();
        texts_.clear();
        packedMost_ = 0;
        members_.clear();
        memberCount_ = 0;
        if (!part(depth, true)) return false;
        // What packing needs, counted before either is taken: room for the most the element packs
        // into, and for its dictionaries' members as they are ordered (stable_sort's buffer beside
        // them). The old room for packed bytes goes first; the members' old room is let go only
        // once the new one is there.
        const bool morePacked = packedMost_ > packedRoom_, moreMembers = memberCount_ > members_.capacity();
        if (morePacked || moreMembers) {
            const size_t packed = std::max(packedMost_, packedRoom_);
            const size_t members = moreMembers ? 2 * memberCount_ * sizeof(uint32_t) : 0;
            if (!report(held() - packedRoom_ + packed + members)) return false;
            if (moreMembers) members_.reserve(memberCount_);
            if (morePacked) {
                packed_.reset();
                packed_.reset(new char[packedMost_]);
                packedRoom_ = packedMost_;
            }
        }
        if (held() != reported_ && !report(held())) return false;
        char* out = packed_.get();
        pack(0, out);
        const bool taken = sink_.takePacked(std::string_view(packed_.get(), size_t(out - packed_.get())));
        // An element far larger than the others does not keep its room for the rest of the list.
        if (packedRoom_ > (1u << 20)) {
            packed_.reset();
            packedRoom_ = 0;
        }
        if (texts_.capacity() > (1u << 20)) std::string().swap(texts_);
        if (nodes_.capacity() > (1u << 16)) std::vector<Node>().swap(nodes_);
        if (members_.capacity() > (1u << 16)) std::vector<uint32_t>().swap(members_);
        if (held() != reported_) report(held());
        return taken;
    }

    // What reading elements holds: the nodes, the texts, the members being ordered (with
    // stable_sort's buffer), the room for packed bytes.
    size_t held() const {
        return nodes_.capacity() * sizeof(Node) + texts_.capacity() +
               2 * members_.capacity() * sizeof(uint32_t) + packedRoom_;
    }

    // Tells the sink what reading elements would hold (false: it may not), or holds.
    bool report(size_t bytes) {
        reported_ = bytes;
        return sink_.scratch(bytes);
    }

    // Adds `node` to the element's nodes, their room counted before it grows.
    bool push(const Node& node) {
        if (nodes_.size() == nodes_.capacity() && !growNodes()) return false;
        nodes_.push_back(node);
        return true;
    }
    bool growNodes() {
        const size_t grown = std::max<size_t>(64, 2 * nodes_.capacity());
        // The new room beside the old one while the nodes move.
        if (!report(held() + grown * sizeof(Node))) return false;
        nodes_.reserve(grown);
        return report(held());
    }

    // Room in `out` for `n` more bytes; for the element's texts counted before it grows.
    bool room(std::string& out, size_t n) {
        return &out != &texts_ || out.size() + n <= out.capacity() || growTexts(n);
    }
    bool growTexts(size_t n) {
        std::string& out = texts_;
        const size_t grown = std::max(out.size() + n, 2 * out.capacity());
        if (!report(held() + grown)) return false;
        out.reserve(grown);
        return report(held());
    }

    // One part of an element at p_ (white space skipped), with all it holds. What the tree would
    // spend on it is counted as the list reader counts a built element: its containers, members
    // and strings, and the growth of its arrays; a string or number that is the element itself
    // costs nothing there.
    bool part(int depth, bool root) {
        space();
        if (p_ >= end_) return false;
        const char c = *p_;
        if (c == '{' || c == '[') {
            const bool object = c == '{';
            if (++depth > kMaxJsonDepth) return false;
            ++p_;
            const size_t at = nodes_.size();
            if (!push({object ? Object : Array, 0, 0})) return false;
            if (!sink_.elementCost(treecost::container(object))) return false;
            const char close = object ? '}' : ']';
            space();
            uint32_t count = 0;
            if (p_ < end_ && *p_ == close) {
                ++p_;
            } else {
                for (;;) {
                    if (object) {
                        space();
                        if (p_ >= end_ || *p_ != '"') return false;
                        const size_t textAt = texts_.size();
                        if (!string(texts_)) return false;
                        const size_t length = texts_.size() - textAt;
                        if (!push({String, uint32_t(length), textAt})) return false;
                        packedMost_ += msgpack::lengthHeaderBytes(length) + length;
                        ++memberCount_;
                        if (!sink_.elementCost(treecost::member(length))) return false;
                        space();
                        if (p_ >= end_ || *p_ != ':') return false;
                        ++p_;
                    }
                    if (!part(depth, false)) return false;
                    ++count;
                    if (!object &&
                        !sink_.elementCost(treecost::elements(count) - treecost::elements(count - 1)))
                        return false;
                    space();
                    if (p_ >= end_) return false;
                    if (*p_ == ',') {
                        ++p_;
                        continue;
                    }
                    if (*p_ != close) return false;
                    ++p_;
                    break;
                }
            }
            nodes_[at].size = count;
            nodes_[at].bits = nodes_.size();
            packedMost_ += msgpack::lengthHeaderBytes(count);
            return true;
        }
        if (c == '"') {
            const size_t textAt = texts_.size();
            if (!string(texts_)) return false;
            const size_t length = texts_.size() - textAt;
            if (!push({String, uint32_t(length), textAt})) return false;
            packedMost_ += msgpack::lengthHeaderBytes(length) + length;
            return root || sink_.elementCost(treecost::string(length));
        }
        if (c == 't' || c == 'f' || c == 'n') {
            const bool ok = c == 't'   ? literal("true", 4)
                            : c == 'f' ? literal("false", 5)
                                       : literal("null", 4);
            if (!ok) return false;
            packedMost_ += 1;
            return push({c == 't' ? True : c == 'f' ? False : Null, 0, 0});
        }
        Kind kind{};
        uint64_t bits = 0;
        if (!number(kind, bits)) return false;
        packedMost_ += numberBytes(kind, bits);
        return push({kind, 0, bits});
    }

    // The most bytes a number of `kind` packs into (a float: eight and its header).
    static size_t numberBytes(Kind kind, uint64_t bits) {
        return kind == Unsigned  ? msgpack::unsignedBytes(bits)
               : kind == Integer ? msgpack::integerBytes(int64_t(bits))
                                 : 9;
    }

    std::string_view text(const Node& n) const { return std::string_view(texts_).substr(n.bits, n.size); }

    // The index past node `i` and all it holds.
    size_t after(size_t i) const { return nodes_[i].kind >= Array ? size_t(nodes_[i].bits) : i + 1; }

    // Packs node `i` and all it holds at `out`, moving it past them.
    void pack(size_t i, char*& out) {
        const Node& n = nodes_[i];
        switch (n.kind) {
        case Null:
            msgpack::put(out, char(0xc0));
            return;
        case False:
            msgpack::put(out, char(0xc2));
            return;
        case True:
            msgpack::put(out, char(0xc3));
            return;
        case Unsigned:
            msgpack::packUnsigned(out, n.bits);
            return;
        case Integer:
            msgpack::packInteger(out, int64_t(n.bits));
            return;
        case Float: {
            double d = 0;
            std::memcpy(&d, &n.bits, sizeof d);
            msgpack::packFloat(out, d);
            return;
        }
        case String:
            msgpack::packString(out, text(n));
            return;
        case Array:
            msgpack::packLength(out, n.size, 0x90, 15, 0, 0xdc, 0xdd);
            for (size_t c = i + 1; c < n.bits; c = after(c))
                pack(c, out);
            return;
        case Object: {
            // The members by key, as the tree's map keeps them; of a key given twice the later.
            const size_t base = members_.size();
            bool ordered = true;
            for (size_t c = i + 1; c < n.bits; c = after(c + 1)) {
                if (members_.size() > base && !(text(nodes_[members_.back()]) < text(nodes_[c])))
                    ordered = false;
                members_.push_back(uint32_t(c));
            }
            auto first = members_.begin() + std::ptrdiff_t(base);
            if (!ordered) {
                std::stable_sort(first, members_.end(),
                                 [&](uint32_t a, uint32_t b) { return text(nodes_[a]) < text(nodes_[b]); });
                // Of equal keys, keep the last (the later in the text).
                auto out = first;
                for (auto it = first; it != members_.end(); ++it) {
                    auto next = it + 1;
                    if (next != members_.end() && text(nodes_[*next]) == text(nodes_[*it])) continue;
                    *out++ = *it;
                }
                members_.erase(out, members_.end());
            }
            const size_t count = members_.size() - base;
            msgpack::packLength(out, count, 0x80, 15, 0, 0xde, 0xdf);
            for (size_t m = base; m < base + count; ++m) {
                const uint32_t key = members_[m];
                pack(key, out);
                pack(key + 1, out);
            }
            members_.resize(base);
            return;
        }
        }
    }

    const char* p_;
    const char* end_;
    ListReader& sink_;
    // The text that arrives, or none (the text is all there).
    ArrivingText* const arriving_{nullptr};
    std::vector<Node> nodes_;
    std::string texts_;
    std::unique_ptr<char[]> packed_;
    size_t packedRoom_{0};
    // The most the element being read packs into, and the members of its dictionaries.
    size_t packedMost_{0};
    size_t memberCount_{0};
    // What the sink was last told the reading holds.
    size_t reported_{0};
    std::vector<uint32_t> members_;
};

namespace {

// parseJsonLists once `text` has been read counting what it held (`read`: to its end, or to a NUL
// byte that ended it; else refused, `tooCostly` when for what it held), into `parsed` and `lists`.
bool judgeLists(std::string_view text, bool read, bool endedAtNul, bool tooCostly, Value& parsed, Value& out,
                const std::vector<ListPath>& paths, std::vector<RecordList>& lists, bool allowFragments,
                JsonRefusal* why, const JsonBudget& budget) {
    auto refuse = [&](JsonRefusal reason) {
        parsed = Value();
        lists.assign(paths.size(), RecordList());
        if (why) *why = reason;
        return false;
    };
    // What reads so is what parseJson would read, as the tree it would build (each record takes no
    // more than its element's tree), and the text need not be weighed whole (but for bytes after a
    // NUL byte that ended it: parseJson weighs those too). Only a text refused so is weighed as
    // parseJson weighs it, for its refusal: too deep whatever else (the reading stops at the
    // deepest level allowed), malformed, or too costly unless its whole tree fits its budget: that
    // one is read again without counting, since what is held at once (the tree without the lists'
    // elements, one element, and the records) is no more than that tree.
    if (read && endedAtNul && jsonShape(text).depth > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
    if (!read) {
        const JsonShape shape = jsonShape(text);
        if (shape.depth > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
        if (!tooCostly) return refuse(JsonRefusal::Malformed);
        if (shape.treeBytes > budget.treeBytes(text.size())) return refuse(JsonRefusal::TooCostly);
        parsed = Value();
        lists.assign(paths.size(), RecordList());
        ListReader reader(parsed, paths, lists, nullptr);
        if (!TextReader(text, reader).read()) return refuse(JsonRefusal::Malformed);
    }
    for (auto& list : lists)
        list.shrinkToFit();
    if (!allowFragments && !parsed.is_object() && !parsed.is_array()) return refuse(JsonRefusal::Malformed);
    out = std::move(parsed);
    return true;
}

ListReader::Limits limitsFor(const JsonBudget& budget, size_t textBytes) {
    return {budget.treeBytes(textBytes), budget.recordBytes(textBytes), budget.most, {}};
}

} // namespace

bool parseJsonLists(std::string_view text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments, JsonRefusal* why,
                    const JsonBudget& budget) {
    out = Value();
    lists.assign(paths.size(), RecordList());
    // The text is read first counting what it holds, against the tree's budget for the tree and the
    // element being built and its own for the records (see judgeLists).
    ListReader::Limits limits = limitsFor(budget, text.size());
    Value parsed;
    ListReader reader(parsed, paths, lists, &limits);
    TextReader textReader(text, reader);
    const bool read = textReader.read();
    return judgeLists(text, read, textReader.endedAtNul(), reader.tooCostly(), parsed, out, paths, lists,
                      allowFragments, why, budget);
}

bool parseJsonLists(ArrivingText& text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments, JsonRefusal* why,
                    const JsonBudget& budget) {
    out = Value();
    lists.assign(paths.size(), RecordList());
    // The budget of the least length the text will have, raised as more of it comes: what passes
    // it waits for more (or the end) before it is judged past the budget of the whole text.
    ListReader::Limits limits = limitsFor(budget, text.lowerBound());
    size_t limitsFrom = text.lowerBound();
    limits.raise = [&](ListReader::Limits& l) {
        if (text.ended() && text.lowerBound() == limitsFrom) return false;
        text.waitPast(limitsFrom);
        limitsFrom = text.lowerBound();
        const ListReader::Limits next = limitsFor(budget, limitsFrom);
        l.tree = next.tree;
        l.records = next.records;
        l.most = next.most;
        return true;
    };
    Value parsed;
    bool read = false, endedAtNul = false, tooCostly = false;
    {
        ListReader reader(parsed, paths, lists, &limits);
        TextReader textReader(text, reader);
        read = textReader.read();
        endedAtNul = textReader.endedAtNul();
        tooCostly = reader.tooCostly();
    }
    text.waitEnd();
    if (!text.whole()) {
        lists.assign(paths.size(), RecordList());
        return false;
    }
    const std::string_view whole(text.data(), text.size());
    // Read with the budget of a promised length the text fell short of: read again, whole.
    if (text.promised() && *text.promised() > whole.size()) {
        parsed = Value();
        lists.assign(paths.size(), RecordList());
        return parseJsonLists(whole, out, paths, lists, allowFragments, why, budget);
    }
    return judgeLists(whole, read, endedAtNul, tooCostly, parsed, out, paths, lists, allowFragments, why,
                      budget);
}

} // namespace base
