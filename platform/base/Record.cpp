#include "Record.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <utility>

namespace base {

// fields() stops at the first key past the last one asked for: the keys of a dictionary are
// packed in the order its map keeps them, which is the order of their bytes.
static_assert(std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<>>> ||
                  std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<std::string>>>,
              "record fields are found in the packed dictionary's key order");

namespace {

// What a block of `n` bytes takes from the allocator: its header and its rounding included.
size_t blockBytes(size_t n) {
    return (n + 8 + 15) / 16 * 16;
}

thread_local RecordReads reads;

using Byte = unsigned char;

// The big-endian number of `n` bytes at `p`.
uint64_t bigEndian(const Byte* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

// One MessagePack header at `p`: how many bytes it and its payload take (`size`, payload
// included for scalars, strings, binaries and extensions) and how many values follow inside it
// (`inner`: an array's elements, twice a map's pairs). False when the bytes end first.
bool header(const Byte* p, const Byte* end, size_t& size, uint64_t& inner) {
    if (p >= end) return false;
    const Byte b = *p;
    const size_t left = size_t(end - p);
    inner = 0;
    auto sized = [&](size_t lengthBytes, size_t extra) {
        if (left < 1 + lengthBytes + extra) return false;
        const uint64_t n = bigEndian(p + 1, lengthBytes);
        if (n > left - 1 - lengthBytes - extra) return false;
        size = 1 + lengthBytes + extra + size_t(n);
        return true;
    };
    auto counted = [&](size_t lengthBytes, uint64_t per) {
        if (left < 1 + lengthBytes) return false;
        inner = bigEndian(p + 1, lengthBytes) * per;
        size = 1 + lengthBytes;
        return true;
    };
    auto fixed = [&](size_t n) {
        size = n;
        return left >= n;
    };
    if (b <= 0x7f || b >= 0xe0) return fixed(1);
    if (b <= 0x8f) {
        inner = uint64_t(b & 0x0f) * 2;
        size = 1;
        return true;
    }
    if (b <= 0x9f) {
        inner = b & 0x0f;
        size = 1;
        return true;
    }
    if (b <= 0xbf) return fixed(1 + (b & 0x1f));
    switch (b) {
    case 0xc0:
    case 0xc2:
    case 0xc3:
        return fixed(1);
    case 0xc4:
    case 0xd9:
        return sized(1, 0);
    case 0xc5:
    case 0xda:
        return sized(2, 0);
    case 0xc6:
    case 0xdb:
        return sized(4, 0);
    case 0xc7:
        return sized(1, 1);
    case 0xc8:
        return sized(2, 1);
    case 0xc9:
        return sized(4, 1);
    case 0xca:
        return fixed(5);
    case 0xcb:
        return fixed(9);
    case 0xcc:
    case 0xd0:
        return fixed(2);
    case 0xcd:
    case 0xd1:
        return fixed(3);
    case 0xce:
    case 0xd2:
        return fixed(5);
    case 0xcf:
    case 0xd3:
        return fixed(9);
    case 0xd4:
        return fixed(3);
    case 0xd5:
        return fixed(4);
    case 0xd6:
        return fixed(6);
    case 0xd7:
        return fixed(10);
    case 0xd8:
        return fixed(18);
    case 0xdc:
        return counted(2, 1);
    case 0xdd:
        return counted(4, 1);
    case 0xde:
        return counted(2, 2);
    case 0xdf:
        return counted(4, 2);
    default:
        return false; // 0xc1: never used
    }
}

// Past the value at `p` (containers with all they hold), walked without building anything and
// without recursion; null when the bytes end first.
const Byte* skipValue(const Byte* p, const Byte* end) {
    uint64_t pending = 1;
    while (pending > 0) {
        size_t size = 0;
        uint64_t inner = 0;
        if (!header(p, end, size, inner)) return nullptr;
        p += size;
        --pending;
        // More values announced than bytes left to hold them: the bytes are not a value.
        if (inner > uint64_t(end - p)) return nullptr;
        pending += inner;
    }
    return p;
}

// The text of the string at `p` and where it ends; false when it is not a string.
bool readString(const Byte* p, const Byte* end, std::string_view& text, const Byte*& after) {
    if (p >= end) return false;
    const Byte b = *p;
    if (!((b >= 0xa0 && b <= 0xbf) || b == 0xd9 || b == 0xda || b == 0xdb)) return false;
    size_t size = 0;
    uint64_t inner = 0;
    if (!header(p, end, size, inner)) return false;
    const size_t lengthBytes = b <= 0xbf ? 0 : b == 0xd9 ? 1 : b == 0xda ? 2 : 4;
    text = std::string_view(reinterpret_cast<const char*>(p + 1 + lengthBytes), size - 1 - lengthBytes);
    after = p + size;
    return true;
}

// The number of pairs of the dictionary whose header is at `p` (and where its first key starts);
// false when the value there is not a dictionary.
bool mapHeader(const Byte* p, const Byte* end, uint64_t& pairs, const Byte*& first) {
    if (p >= end) return false;
    const Byte b = *p;
    if (!((b >= 0x80 && b <= 0x8f) || b == 0xde || b == 0xdf)) return false;
    size_t size = 0;
    uint64_t inner = 0;
    if (!header(p, end, size, inner)) return false;
    pairs = inner / 2;
    first = p + size;
    return true;
}

} // namespace

const RecordReads& RecordReads::now() {
    return reads;
}

void RecordReads::reset() {
    reads = {};
}

Record::Record(const Value& value) {
    if (value.is_null()) return;
    thread_local std::string scratch;
    scratch.clear();
    Value::to_msgpack(value, nlohmann::detail::output_adapter<char, std::string>(scratch));
    assign(scratch);
    if (scratch.capacity() > (64u << 10)) std::string().swap(scratch);
}

Record::Record(const Record& other) {
    assign(other.bytes());
}

Record::Record(Record&& other) noexcept {
    std::memcpy(inline_, other.inline_, sizeof inline_);
    std::memset(other.inline_, 0, sizeof other.inline_);
}

Record& Record::operator=(const Record& other) {
    if (this != &other) {
        const std::string copy(other.bytes());
        release();
        assign(copy);
    }
    return *this;
}

Record& Record::operator=(Record&& other) noexcept {
    if (this != &other) {
        release();
        std::memcpy(inline_, other.inline_, sizeof inline_);
        std::memset(other.inline_, 0, sizeof other.inline_);
    }
    return *this;
}

Record::~Record() {
    release();
}

void Record::release() {
    if (heap_.tag == kOnHeap) delete[] heap_.data;
    std::memset(inline_, 0, sizeof inline_);
}

// Sets the bytes of a record holding none.
void Record::assign(std::string_view bytes) {
    if (bytes.size() < sizeof inline_) {
        std::memcpy(inline_, bytes.data(), bytes.size());
        heap_.tag = uint8_t(bytes.size());
        return;
    }
    // An answer is far shorter than 4 GB (net::kMaxAnswerBytes).
    heap_.data = new unsigned char[bytes.size()];
    std::memcpy(heap_.data, bytes.data(), bytes.size());
    heap_.size = uint32_t(bytes.size());
    heap_.tag = kOnHeap;
}

std::string_view Record::bytes() const {
    if (heap_.tag == kOnHeap) return {reinterpret_cast<const char*>(heap_.data), heap_.size};
    return {reinterpret_cast<const char*>(inline_), heap_.tag};
}

Value Record::value() const {
    const std::string_view packed = bytes();
    if (packed.empty()) return Value();
    {
        const auto* p = reinterpret_cast<const Byte*>(packed.data());
        uint64_t pairs = 0;
        const Byte* first = nullptr;
        reads.fieldsDecoded += mapHeader(p, p + packed.size(), pairs, first) ? size_t(pairs) : 1;
        reads.bytesDecoded += packed.size();
    }
    // Bytes this class packed itself: they always read back.
    return Value::from_msgpack(packed.begin(), packed.end(), /*strict=*/true, /*allow_exceptions=*/false);
}

Value Record::fields(std::span<const std::string_view> keys) const {
    const std::string_view packed = bytes();
    const auto* p = reinterpret_cast<const Byte*>(packed.data());
    const Byte* const end = p + packed.size();
    uint64_t pairs = 0;
    const Byte* at = nullptr;
    if (!mapHeader(p, end, pairs, at)) return Value();
    std::string_view last;
    for (const auto& key : keys)
        last = std::max(last, key);
    Value out = Value::object();
    for (uint64_t i = 0; i < pairs; ++i) {
        std::string_view key;
        const Byte* value = nullptr;
        // Keys this class packed are strings, in order: past the last one asked for, none is left.
        if (!readString(at, end, key, value) || key > last) break;
        const Byte* next = skipValue(value, end);
        if (!next) break;
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            out[std::string(key)] =
                Value::from_msgpack(value, next, /*strict=*/true, /*allow_exceptions=*/false);
            ++reads.fieldsDecoded;
            reads.bytesDecoded += size_t(next - value);
        } else {
            reads.bytesSkipped += size_t(next - value);
        }
        at = next;
    }
    return out;
}

bool Record::isDictionary() const {
    const std::string_view packed = bytes();
    if (packed.empty()) return false;
    const Byte b = Byte(packed[0]);
    return (b >= 0x80 && b <= 0x8f) || b == 0xde || b == 0xdf;
}

size_t Record::heapBytes() const {
    return heap_.tag == kOnHeap ? blockBytes(heap_.size) : 0;
}

bool Record::operator==(const Record& other) const {
    return bytes() == other.bytes() || value() == other.value();
}

RecordList::RecordList(const Value& array) {
    *this = array;
}

RecordList& RecordList::operator=(const Value& array) {
    clear();
    if (!array.is_array()) return *this;
    records_.reserve(array.size());
    for (const auto& element : array)
        push_back(element);
    return *this;
}

void RecordList::push_back(Record record) {
    heapBytes_ += record.heapBytes();
    records_.push_back(std::move(record));
}

void RecordList::append(RecordList&& other) {
    if (records_.empty()) {
        *this = std::move(other);
        other.clear();
        return;
    }
    records_.reserve(records_.size() + other.records_.size());
    for (auto& r : other.records_)
        records_.push_back(std::move(r));
    heapBytes_ += other.heapBytes_;
    other.clear();
}

Value RecordList::toValue() const {
    Value out = Value::array();
    for (const auto& r : records_)
        out.push_back(r.value());
    return out;
}

// Builds the tree as nlohmann's own reader does (a later value of a key given twice replaces the
// earlier), except inside the lists it is given: there each element is built on its own, made
// into a record as soon as it is complete and dropped from the tree. Given limits, it counts what it
// holds as it goes (as jsonShape counts a tree) and stops once that passes them.
class ListReader final : public nlohmann::json_sax<Value> {
public:
    struct Limits {
        size_t tree;    // the tree and the element being built
        size_t records; // the records of every list
        size_t most;    // both together
    };
    ListReader(Value& root, const std::vector<ListPath>& paths, std::vector<RecordList>& lists,
               const Limits* limits)
        : root_(root), paths_(paths), lists_(lists), limits_(limits) {}

    // Whether the reading stopped for what it held.
    bool tooCostly() const { return tooCostly_; }

    bool null() override { return value(Value(nullptr), 0); }
    bool boolean(bool v) override { return value(Value(v), 0); }
    bool number_integer(number_integer_t v) override { return value(Value(v), 0); }
    bool number_unsigned(number_unsigned_t v) override { return value(Value(v), 0); }
    bool number_float(number_float_t v, const string_t&) override { return value(Value(v), 0); }
    bool string(string_t& v) override {
        const size_t cost = treecost::string(v.size());
        return value(Value(std::move(v)), cost);
    }
    bool binary(binary_t& v) override { return value(Value::binary(std::move(v)), 0); }

    bool start_object(std::size_t) override { return open(Value::value_t::object); }
    bool start_array(std::size_t) override {
        if (!open(Value::value_t::array)) return false;
        // A list of `paths_` starts: its elements go to its records from now on.
        if (list_ < 0 && element_ < 0) {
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
    bool end_object() override { return close(); }
    bool end_array() override {
        if (list_ >= 0 && element_ < 0 && stack_.size() - 1 == listDepth_) list_ = -1;
        return close();
    }

    bool key(string_t& k) override {
        const size_t depth = stack_.size();
        if (keys_.size() < depth + 1) keys_.resize(depth + 1);
        keys_[depth] = k;
        // A key on the way to a list given again: its later value replaces the earlier one, and
        // with it the records read so far of every list under it.
        if (list_ < 0 && element_ < 0)
            for (size_t i = 0; i < paths_.size(); ++i)
                if (paths_[i].size() >= depth && onPath(paths_[i], depth)) {
                    recordBytes_ -= std::min(recordBytes_, lists_[i].heapBytes());
                    lists_[i].clear();
                }
        held() += treecost::member(k.size());
        objectElement_ = &(*stack_.back())[std::move(k)];
        return withinLimits();
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    // Whether the containers down to `depth` are dictionaries and the keys to them those of `path`.
    bool onPath(const ListPath& path, size_t depth) const {
        if (depth == 0 || depth > path.size()) return false;
        for (size_t d = 1; d <= depth; ++d)
            if (!stack_[d - 1]->is_object() || keys_[d] != path[d - 1]) return false;
        return true;
    }

    // Whether the value about to be placed is an element of the list being read.
    bool inList() const { return list_ >= 0 && element_ < 0 && stack_.size() == listDepth_ + 1; }

    // The count that what is placed now adds to: the element being built, or the tree.
    size_t& held() { return element_ >= 0 ? elementBytes_ : treeBytes_; }

    bool withinLimits() {
        if (!limits_) return true;
        const size_t tree = treeBytes_ + elementBytes_;
        if (tree > limits_->tree || recordBytes_ > limits_->records || tree + recordBytes_ > limits_->most) {
            tooCostly_ = true;
            return false;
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
            held() += treecost::elements(array.size() + 1) - treecost::elements(array.size());
            array.push_back(std::move(v));
            return &array.back();
        }
        *objectElement_ = std::move(v);
        return objectElement_;
    }

    bool value(Value&& v, size_t cost) {
        if (inList()) return take(std::move(v));
        held() += cost;
        place(std::move(v));
        return withinLimits();
    }

    bool open(Value::value_t kind) {
        const size_t cost = treecost::container(kind == Value::value_t::object);
        if (inList()) {
            // An element of the list that is itself a container: built apart.
            element_ = int(stack_.size());
            element = Value(kind);
            elementBytes_ = cost;
            stack_.push_back(&element);
            return withinLimits();
        }
        held() += cost;
        stack_.push_back(place(Value(kind)));
        return withinLimits();
    }

    bool close() {
        stack_.pop_back();
        if (element_ >= 0 && int(stack_.size()) == element_) {
            element_ = -1;
            elementBytes_ = 0;
            return take(std::move(element));
        }
        return true;
    }

    bool take(Value&& v) {
        RecordList& list = lists_[size_t(list_)];
        const size_t before = list.heapBytes();
        list.push_back(Record(v));
        recordBytes_ += list.heapBytes() - before;
        v = Value();
        return withinLimits();
    }

    Value& root_;
    const std::vector<ListPath>& paths_;
    std::vector<RecordList>& lists_;
    const Limits* limits_;
    std::vector<Value*> stack_;
    std::vector<std::string> keys_; // keys_[d]: the last key read at depth d (inside d containers)
    Value* objectElement_{nullptr};
    Value element;    // the element of a list being built
    int element_{-1}; // the depth of `element` while it is being built
    int list_{-1};    // the list being read
    size_t listDepth_{0};
    // What is held, counted as it is built: the tree, the element being built, the records.
    size_t treeBytes_{0};
    size_t elementBytes_{0};
    size_t recordBytes_{0};
    bool tooCostly_{false};
};

bool parseJsonLists(std::string_view text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments, JsonRefusal* why,
                    const JsonBudget& budget) {
    out = Value();
    lists.assign(paths.size(), RecordList());
    auto refuse = [&](JsonRefusal reason) {
        out = Value();
        lists.assign(paths.size(), RecordList());
        if (why) *why = reason;
        return false;
    };
    // The bounds of parseJson, judged on the whole text before anything is built. A text whose
    // whole tree fits its budget is read without counting: what is held at once here (the tree
    // without the lists' elements, one element being built, and the records made, each of which
    // takes no more than its element's tree) is no more than that tree. Another is read counting
    // what it holds, against the same budget for the tree and its own for the records.
    const JsonShape shape = jsonShape(text);
    if (shape.depth > kMaxJsonDepth) return refuse(JsonRefusal::TooDeep);
    const bool treeFits = shape.treeBytes <= budget.treeBytes(text.size());
    const ListReader::Limits limits{budget.treeBytes(text.size()), budget.recordBytes(text.size()), budget.most};
    Value parsed;
    ListReader reader(parsed, paths, lists, treeFits ? nullptr : &limits);
    const bool read =
        Value::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                         /*strict=*/true);
    if (!read) return refuse(reader.tooCostly() ? JsonRefusal::TooCostly : JsonRefusal::Malformed);
    for (auto& list : lists)
        list.shrinkToFit();
    if (!allowFragments && !parsed.is_object() && !parsed.is_array()) return refuse(JsonRefusal::Malformed);
    out = std::move(parsed);
    return true;
}

} // namespace base
