#include "Record.h"

#include "MessagePack.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>

namespace base {

using msgpack::Byte;

// fields() stops at the first key past the last one asked for: the keys of a dictionary are
// packed in the order its map keeps them, which is the order of their bytes.
static_assert(std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<>>> ||
                  std::is_same_v<Value::object_t, std::map<std::string, Value, std::less<std::string>>>,
              "record fields are found in the packed dictionary's key order");

namespace {

thread_local RecordReads recordReads;

} // namespace

size_t Record::blockBytes(size_t n) {
    return (n + 8 + 15) / 16 * 16;
}

const RecordReads& RecordReads::now() {
    return recordReads;
}

void RecordReads::reset() {
    recordReads = {};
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
        recordReads.fieldsDecoded +=
            msgpack::mapHeader(p, p + packed.size(), pairs, first) ? size_t(pairs) : 1;
        recordReads.bytesDecoded += packed.size();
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
    if (!msgpack::mapHeader(p, end, pairs, at)) return Value();
    std::string_view last;
    for (const auto& key : keys)
        last = std::max(last, key);
    Value out = Value::object();
    for (uint64_t i = 0; i < pairs; ++i) {
        std::string_view key;
        const Byte* value = nullptr;
        // Keys this class packed are strings, in order: past the last one asked for, none is left.
        if (!msgpack::readString(at, end, key, value) || key > last) break;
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
    const std::string_view packed = bytes();
    if (packed.empty()) return false;
    return msgpack::isMap(Byte(packed[0]));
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

} // namespace base
