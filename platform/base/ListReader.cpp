#include "Record.h"

#include "ArrivingText.h"
#include "JsonScan.h"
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

namespace {

// The texts of records read from a text that is not theirs to keep, copied into blocks that never
// move, each as large as all before it (within the text's length): one arena for the answer, which
// the lists that hold such records share.
class CopiedTexts {
public:
    explicit CopiedTexts(size_t textBytes) : bound_(textBytes) {}

    // The size of the new block `n` more bytes need; 0 when they fit the last one.
    size_t blockFor(size_t n) const { return n <= left_ ? 0 : nextBlock(n); }
    // `text` copied into the blocks.
    std::string_view copy(std::string_view text) {
        if (text.size() > left_) {
            if (!blocks_) blocks_ = std::make_shared<Blocks>();
            const size_t size = nextBlock(text.size());
            blocks_->held.push_back(std::make_unique<char[]>(size));
            at_ = blocks_->held.back().get();
            left_ = size;
            total_ += size;
        }
        std::memcpy(at_, text.data(), text.size());
        const std::string_view copied(at_, text.size());
        at_ += text.size();
        left_ -= text.size();
        return copied;
    }
    // What keeps the copies alive.
    std::shared_ptr<const void> keeper() const { return blocks_; }

private:
    struct Blocks {
        std::vector<std::unique_ptr<char[]>> held;
    };
    static constexpr size_t kFirstBlock = size_t(4) << 10;
    size_t nextBlock(size_t n) const {
        const size_t grown = std::max(kFirstBlock, total_);
        const size_t rest = bound_ > total_ ? bound_ - total_ : 0;
        return std::max(n, std::min(grown, rest));
    }

    const size_t bound_;
    std::shared_ptr<Blocks> blocks_;
    char* at_{nullptr};
    size_t left_{0};
    size_t total_{0};
};

} // namespace

// Builds the tree around the lists it is given as nlohmann's own reader does (a later value of a key
// given twice replaces the earlier), from the tokens the TextReader hands it; the elements of the
// lists never reach the tree: the TextReader reads each through and hands over its text whole
// (takeText), which becomes its record where the text stands or, when the text is not the records'
// to keep, copied once. Given limits, it counts what it holds as it goes (as jsonShape counts a tree)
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
    // `keepsText` keeps alive the bytes of a text of `textBytes` (at least) being read, or is null:
    // then the records' texts are copied.
    ListReader(Value& root, const std::vector<ListPath>& paths, std::vector<RecordList>& lists,
               Limits* limits, const std::shared_ptr<const void>& keepsText, size_t textBytes)
        : root_(root), paths_(paths), lists_(lists), limits_(limits), keepsText_(keepsText),
          copies_(keepsText ? 0 : textBytes) {}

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
                    // Their room goes; texts copied for them stay in the answer's blocks.
                    recordBytes_ -= std::min(recordBytes_, lists_[i].records_.capacity() * sizeof(Record));
                    lists_[i].clear();
                }
        treeBytes_ += treecost::member(k.size());
        objectElement_ = &(*stack_.back())[std::move(k)];
        return withinLimits();
    }

    // Whether the value about to be read is an element of a list: then it is read through (by the
    // TextReader) and handed over whole with takeText, its parts counted with elementCost as they
    // are read, as its tree would cost.
    bool wantsText() const { return list_ >= 0 && stack_.size() == listDepth_ + 1; }
    bool elementCost(size_t cost) {
        elementBytes_ += cost;
        return withinLimits();
    }
    // The text of an element of the list being read: its record.
    bool takeText(std::string_view text) {
        RecordList& list = lists_[size_t(list_)];
        elementBytes_ = 0;
        // A null element is the empty record, as Record(Value()) makes it; a short one is held in
        // its record; a longer one is kept where it is, or copied when the text is not for keeping.
        const bool empty = text == "null";
        const bool inRecord = !empty && text.size() <= Record::kInlineBytes;
        const bool copied = !empty && !inRecord && !keepsText_;
        // The block its copy needs and, when the list's room is full, its new room beside the old
        // one, counted before they are taken.
        const size_t newBlock = copied ? copies_.blockFor(text.size()) : 0;
        const size_t block = newBlock ? Record::blockBytes(newBlock) : 0;
        const size_t capacity = list.records_.capacity();
        const size_t grown = list.records_.size() < capacity ? 0 : std::max<size_t>(1, 2 * capacity);
        recordBytes_ += block + grown * sizeof(Record);
        if (!withinLimits()) return false;
        if (grown) {
            list.records_.reserve(grown);
            // The old room has gone.
            recordBytes_ -= capacity * sizeof(Record);
        }
        if (empty || inRecord) {
            list.push_back(empty ? Record() : Record(text, Record::Text));
            return true;
        }
        if (copied) text = copies_.copy(text);
        list.keep(copied ? copies_.keeper() : keepsText_);
        list.records_.push_back(Record::borrowing(text));
        list.heapBytes_ += text.size();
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
        // The element as its tree would cost.
        const size_t tree = treeBytes_ + elementBytes_;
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
    const std::shared_ptr<const void> keepsText_;
    CopiedTexts copies_;
    std::vector<Value*> stack_;
    std::vector<std::string> keys_; // keys_[d]: the last key read at depth d (inside d containers)
    Value* objectElement_{nullptr};
    int list_{-1}; // the list being read
    size_t listDepth_{0};
    // What is held, counted as it is read: the tree, the element being read (as its tree would
    // cost), the records (their room and the texts copied for them).
    size_t treeBytes_{0};
    size_t elementBytes_{0};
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
// ListReader, and each element of a list, read through as it would be read into a tree but without
// building anything, as the text it stands in. A text that arrives is read as far as it has come, the
// reader waiting there for more (see ArrivingText); it reads as the whole text would.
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
    // How nlohmann's reader types a number.
    enum Kind : uint8_t { Unsigned, Integer, Float };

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
    bool string(std::string& out) { return string(&out); }
    // The string whose opening quote is at p_, read through: its length once decoded.
    bool stringLength(size_t& length) {
        const size_t before = decoded_;
        if (!string(nullptr)) return false;
        length = decoded_ - before;
        return true;
    }
    // The string whose opening quote is at p_, decoded onto the end of `out` when there is one;
    // decoded_ counts its bytes.
    bool string(std::string* out) {
        ++p_;
        const char* run = p_;
        auto decoded = [&](const char* from, size_t n) {
            decoded_ += n;
            if (out) out->append(from, n);
        };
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
            decoded(run, size_t(p_ - run));
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c != '\\') return false; // a control character
            ++p_;
            if (!any()) return false;
            char meaning = 0;
            switch (*p_++) {
            case '"':
                meaning = '"';
                break;
            case '\\':
                meaning = '\\';
                break;
            case '/':
                meaning = '/';
                break;
            case 'b':
                meaning = '\b';
                break;
            case 'f':
                meaning = '\f';
                break;
            case 'n':
                meaning = '\n';
                break;
            case 'r':
                meaning = '\r';
                break;
            case 't':
                meaning = '\t';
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
                std::string utf8;
                utf16::appendCodePoint(utf8, cp);
                decoded(utf8.data(), utf8.size());
                break;
            }
            default:
                return false;
            }
            if (meaning) decoded(&meaning, 1);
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
        if (sink_.wantsText()) return element(depth);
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

    // An element of a list: read through, counted as its tree would be, and handed over as the
    // text it stands in (p_ is at its first byte).
    bool element(int depth) {
        const char* const start = p_;
        if (!part(depth, true)) return false;
        return sink_.takeText(std::string_view(start, size_t(p_ - start)));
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
            if (!sink_.elementCost(treecost::container(object))) return false;
            const char close = object ? '}' : ']';
            space();
            if (p_ < end_ && *p_ == close) {
                ++p_;
                return true;
            }
            for (size_t count = 1;; ++count) {
                if (object) {
                    space();
                    size_t length = 0;
                    if (p_ >= end_ || *p_ != '"' || !stringLength(length)) return false;
                    if (!sink_.elementCost(treecost::member(length))) return false;
                    space();
                    if (p_ >= end_ || *p_ != ':') return false;
                    ++p_;
                }
                if (!part(depth, false)) return false;
                if (!object && !sink_.elementCost(treecost::elements(count) - treecost::elements(count - 1)))
                    return false;
                space();
                if (p_ >= end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != close) return false;
                ++p_;
                return true;
            }
        }
        if (c == '"') {
            size_t length = 0;
            if (!stringLength(length)) return false;
            return root || sink_.elementCost(treecost::string(length));
        }
        if (c == 't') return literal("true", 4);
        if (c == 'f') return literal("false", 5);
        if (c == 'n') return literal("null", 4);
        Kind kind{};
        uint64_t bits = 0;
        return number(kind, bits);
    }

    const char* p_;
    const char* end_;
    ListReader& sink_;
    // The text that arrives, or none (the text is all there).
    ArrivingText* const arriving_{nullptr};
    // Bytes of strings decoded (or read through) so far.
    size_t decoded_{0};
};

namespace {

// parseJsonLists once `text` has been read counting what it held (`read`: to its end, or to a NUL
// byte that ended it; else refused, `tooCostly` when for what it held), into `parsed` and `lists`.
bool judgeLists(std::string_view text, bool read, bool endedAtNul, bool tooCostly, Value& parsed, Value& out,
                const std::vector<ListPath>& paths, std::vector<RecordList>& lists, bool allowFragments,
                JsonRefusal* why, const JsonBudget& budget, const std::shared_ptr<const void>& keepsText) {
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
        ListReader reader(parsed, paths, lists, nullptr, keepsText, text.size());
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
                    const JsonBudget& budget, const std::shared_ptr<const void>& keepsText) {
    out = Value();
    lists.assign(paths.size(), RecordList());
    // The text is read first counting what it holds, against the tree's budget for the tree and the
    // element being built and its own for the records (see judgeLists).
    ListReader::Limits limits = limitsFor(budget, text.size());
    Value parsed;
    ListReader reader(parsed, paths, lists, &limits, keepsText, text.size());
    TextReader textReader(text, reader);
    const bool read = textReader.read();
    return judgeLists(text, read, textReader.endedAtNul(), reader.tooCostly(), parsed, out, paths, lists,
                      allowFragments, why, budget, keepsText);
}

bool parseJsonLists(ArrivingText& text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments, JsonRefusal* why,
                    const JsonBudget& budget, const std::shared_ptr<const void>& keepsText) {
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
        ListReader reader(parsed, paths, lists, &limits, keepsText, SIZE_MAX);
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
        return parseJsonLists(whole, out, paths, lists, allowFragments, why, budget, keepsText);
    }
    return judgeLists(whole, read, endedAtNul, tooCostly, parsed, out, paths, lists, allowFragments, why,
                      budget, keepsText);
}

} // namespace base
