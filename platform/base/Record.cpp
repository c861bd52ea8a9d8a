/*
 * Implements Record, a 16-byte holder of one value as MessagePack or JSON text. The bytes sit
 * inline (up to 15, with length and form in the last byte), in a heap block the record owns, or
 * are borrowed from text its RecordList keeps alive. value() decodes the whole record, while
 * fields() walks the bytes and decodes only the named keys. Both tally what they built and skipped
 * in the thread's RecordReads. RecordList holds the records together with the shared texts they
 * borrow from and a running estimate of heap use.
 */
#include "Record.h"

#include "JsonScan.h"
#include "MessagePack.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>

namespace base {

using msgpack::Byte;

// fields() of packed bytes stops at the first key past the last one asked for: the keys of a
// dictionary are packed in the order its map keeps them, which is the order of their bytes.
static_assert(std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<>>> ||
                  std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<std::string>>>,
              "record fields are found in the packed dictionary's key order");

namespace {

// Per thread, so counts from other threads never mix into a measurement; reset() clears only the
// calling thread's counts.
thread_local RecordReads recordReads;

} // namespace

size_t Record::blockBytes(size_t n) {
    // Adds 8 bytes for an allocator header and rounds up to 16. For example, 20 bytes give
    // (20+8+15)/16*16 = 32.
    return (n + 8 + 15) / 16 * 16;
}

const RecordReads& RecordReads::now() {
    return recordReads;
}

void RecordReads::reset() {
    recordReads = {};
}

Record::Record(const Value& value) {
    // A null value stays an empty record, which value() gives back as null.
    if (value.is_null()) return;
    // The buffer is reused so packing doesn't allocate each time; it is dropped below once it
    // grows past 64 KiB, so one large value doesn't hold memory for the thread's lifetime.
    thread_local std::string scratch;
    scratch.clear();
    Value::to_msgpack(value, nlohmann::detail::output_adapter<char, std::string>(scratch));
    assign(scratch, Packed);
    if (scratch.capacity() > (64u << 10)) std::string().swap(scratch);
}

Record Record::borrowing(std::string_view text) {
    Record r;
    // Only the pointer is stored; release() frees nothing without kOnHeap, so the text's owner
    // must outlive the record.
    r.far_.data = reinterpret_cast<const unsigned char*>(text.data());
    // An answer is far shorter than 4 GB (net::kMaxAnswerBytes).
    r.far_.size = uint32_t(text.size());
    r.far_.tag = kBorrowed | Text;
    return r;
}

Record Record::sharing(const Record& other) {
    // An owning record is deep-copied, while a borrowed one copies its 16 bytes and so points at
    // the same text.
    if (!other.borrowed()) return other;
    Record r;
    std::memcpy(r.inline_, other.inline_, sizeof r.inline_);
    return r;
}

Record::Record(const Record& other) {
    // Copying through assign turns a borrowed record into one that owns its bytes, inline or on
    // the heap.
    assign(other.bytes(), other.form());
}

Record::Record(Record&& other) noexcept {
    std::memcpy(inline_, other.inline_, sizeof inline_);
    // Zeroing leaves the source null, so its destructor frees nothing this record now owns.
    std::memset(other.inline_, 0, sizeof other.inline_);
}

Record& Record::operator=(const Record& other) {
    if (this != &other) {
        const std::string copy(other.bytes());
        release();
        assign(copy, other.form());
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
    // Only heap blocks are owned; zeroing afterwards leaves the record null.
    if (tag() & kOnHeap) delete[] far_.data;
    std::memset(inline_, 0, sizeof inline_);
}

// Sets the bytes of a record holding none.
void Record::assign(std::string_view bytes, Form form) {
    // Up to 15 bytes fit before the tag byte inline_[15], whose low five bits hold the length and
    // whose 0x20 bit holds the form.
    if (bytes.size() <= kInlineBytes) {
        std::memcpy(inline_, bytes.data(), bytes.size());
        inline_[15] = uint8_t(bytes.size() | form);
        return;
    }
    auto* data = new unsigned char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    far_.data = data;
    far_.size = uint32_t(bytes.size());
    far_.tag = kOnHeap | form;
}

std::string_view Record::bytes() const {
    // Either flag means far_ holds a pointer and a size; otherwise the low tag bits give the
    // inline length.
    if (tag() & (kOnHeap | kBorrowed)) return {reinterpret_cast<const char*>(far_.data), far_.size};
    return {reinterpret_cast<const char*>(inline_), size_t(tag() & kLengthBits)};
}

namespace {

// Reading a record's JSON text, which was read whole as JSON before it became a record: its
// strings end, its brackets match, its numbers and escapes are well-formed.

const char* pastSpace(const char* p, const char* end) {
    while (p < end && jsonscan::isSpace(*p))
        ++p;
    return p;
}

// Past the string whose opening quote is at `p`.
const char* pastString(const char* p, const char* end) {
    ++p;
    for (;;) {
        // quoteOrEscape stops at the next quote or backslash; an escape is stepped over as two
        // bytes, so an escaped quote doesn't end the string.
        p = jsonscan::quoteOrEscape(p, end);
        if (p >= end) return end;
        if (*p == '"') return p + 1;
        // The backslash and the character it escapes (a \u escape's four digits hold no quote).
        p += 2;
    }
}

// Past the value at `p`, with all it holds.
const char* pastValue(const char* p, const char* end) {
    if (p >= end) return end;
    if (*p == '"') return pastString(p, end);
    if (*p == '{' || *p == '[') {
        // One depth counter serves both bracket kinds, since the text is known to be well-formed;
        // strings are skipped whole so brackets inside them don't count.
        size_t depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                p = pastString(p, end);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return p + 1;
            }
            ++p;
        }
        return end;
    }
    // A number, true, false or null ends at the next comma, closing bracket or space.
    while (p < end && *p != ',' && *p != '}' && *p != ']' && !jsonscan::isSpace(*p))
        ++p;
    return p;
}

// The value a JSON text stands for.
Value parsedText(std::string_view text) {
    // A string without escapes is its own bytes.
    if (text.size() >= 2 && text.front() == '"' && text.find('\\') == std::string_view::npos)
        return Value(std::string(text.substr(1, text.size() - 2)));
    Value v = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // Parsed without exceptions, so a failed parse comes back discarded and is turned into null.
    return v.is_discarded() ? Value() : v;
}

} // namespace

Value Record::value() const {
    const std::string_view held = bytes();
    if (held.empty()) return Value();
    // Counted before decoding: a dictionary counts one field per pair, and any other value counts
    // as one.
    recordReads.bytesDecoded += held.size();
    if (form() == Text) {
        Value v = parsedText(held);
        recordReads.fieldsDecoded += v.is_object() ? v.size() : 1;
        return v;
    }
    const auto* p = reinterpret_cast<const Byte*>(held.data());
    uint64_t pairs = 0;
    const Byte* first = nullptr;
    recordReads.fieldsDecoded += msgpack::mapHeader(p, p + held.size(), pairs, first) ? size_t(pairs) : 1;
    // Bytes this class packed itself: they always read back.
    return Value::from_msgpack(held.begin(), held.end(), /*strict=*/true, /*allow_exceptions=*/false);
}

Value Record::fields(std::span<const std::string_view> keys) const {
    return form() == Text ? textFields(keys) : packedFields(keys);
}

Value Record::textFields(std::span<const std::string_view> keys) const {
    const std::string_view text = bytes();
    const char* p = text.data();
    const char* const end = p + text.size();
    // Only text opening with '{' is a dictionary; anything else gives null.
    if (p >= end || *p != '{') return Value();
    Value out = Value::object();
    ++p;
    for (;;) {
        p = pastSpace(p, end);
        if (p >= end || *p != '"') break;
        const char* const keyEnd = pastString(p, end);
        std::string_view key(p + 1, size_t(keyEnd - p) - 2);
        std::string unescaped;
        if (key.find('\\') != std::string_view::npos) {
            const Value k = parsedText(std::string_view(p, size_t(keyEnd - p)));
            if (k.is_string()) unescaped = k.get_ref<const std::string&>();
            key = unescaped;
        }
        p = pastSpace(keyEnd, end);
        // The colon is stepped over when present.
        if (p < end && *p == ':') ++p;
        p = pastSpace(p, end);
        const char* const valueEnd = pastValue(p, end);
        const size_t length = size_t(valueEnd - p);
        // Of a key given twice, the later value stands, as in the tree.
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            out[std::string(key)] = parsedText(std::string_view(p, length));
            ++recordReads.fieldsDecoded;
            recordReads.bytesDecoded += length;
        } else {
            recordReads.bytesSkipped += length;
        }
        p = pastSpace(valueEnd, end);
        // Anything but a comma, such as the closing brace, ends the walk.
        if (p >= end || *p != ',') break;
        ++p;
    }
    return out;
}

Value Record::packedFields(std::span<const std::string_view> keys) const {
    const std::string_view packed = bytes();
    const auto* p = reinterpret_cast<const Byte*>(packed.data());
    const Byte* const end = p + packed.size();
    uint64_t pairs = 0;
    const Byte* at = nullptr;
    if (!msgpack::mapHeader(p, end, pairs, at)) return Value();
    std::string_view last;
    // last is the greatest requested key in byte order. With keys {"name","id"}, last is "name",
    // so a packed key "price" ends the walk. With no keys, last is empty and the first non-empty
    // key stops it.
    for (const auto& key : keys)
        last = std::max(last, key);
    Value out = Value::object();
    for (uint64_t i = 0; i < pairs; ++i) {
        std::string_view key;
        const Byte* value = nullptr;
        // Keys this class packed are strings, in order: past the last one asked for, none is left.
        if (!msgpack::readString(at, end, key, value) || key > last) break;
        // skipValue gives the byte past the value, or null for bad bytes, which ends the walk with
        // whatever was found so far.
        const Byte* next = msgpack::skipValue(value, end);
        if (!next) break;
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            out[std::string(key)] =
                Value::from_msgpack(value, next, /*strict=*/true, /*allow_exceptions=*/false);
            ++recordReads.fieldsDecoded;
            recordReads.bytesDecoded += size_t(next - value);
        } else {
            recordReads.bytesSkipped += size_t(next - value);
        }
        at = next;
    }
    return out;
}

bool Record::isDictionary() const {
    const std::string_view held = bytes();
    if (held.empty()) return false;
    // Only the first byte is read: '{' for text, or a map header byte for MessagePack.
    return form() == Text ? held[0] == '{' : msgpack::isMap(Byte(held[0]));
}

size_t Record::heapBytes() const {
    // Inline and borrowed records report 0.
    return tag() & kOnHeap ? blockBytes(far_.size) : 0;
}

bool Record::operator==(const Record& other) const {
    // Identical bytes in the same form is the quick path; otherwise both sides are decoded, so a
    // Text and a Packed record of the same value compare equal.
    return (form() == other.form() && bytes() == other.bytes()) || value() == other.value();
}

RecordList::RecordList(const Value& array) {
    *this = array;
}

RecordList& RecordList::operator=(const Value& array) {
    clear();
    // A non-array leaves the list empty.
    if (!array.is_array()) return *this;
    records_.reserve(array.size());
    for (const auto& element : array)
        push_back(element);
    return *this;
}

RecordList::RecordList(const RecordList& other) : texts_(other.texts_), heapBytes_(other.heapBytes_) {
    records_.reserve(other.records_.size());
    for (const auto& r : other.records_)
        records_.push_back(Record::sharing(r));
}

RecordList& RecordList::operator=(const RecordList& other) {
    // The copy is built first and then moved in, so a copy that throws leaves this list as it was.
    if (this != &other) *this = RecordList(other);
    return *this;
}

void RecordList::push_back(Record record) {
    heapBytes_ += record.heapBytes();
    records_.push_back(std::move(record));
}

void RecordList::keep(const std::shared_ptr<const void>& text) {
    // Owners are compared by pointer, so lists read from the same text keep it only once.
    if (text && std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(text);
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
    // The texts come over with the records that borrow them, before the other list is cleared.
    for (const auto& text : other.texts_)
        keep(text);
    heapBytes_ += other.heapBytes_;
    other.clear();
}

Value RecordList::toValue() const {
    Value out = Value::array();
    for (const auto& r : records_)
        out.push_back(r.value());
    return out;
}

} // namespace base
