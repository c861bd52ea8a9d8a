#pragma once
// Records of a list answer kept compactly, and the reading of a list answer straight into them.
//
// A list of thousands of records held as a tree of values (base::Value: a map per record, a node
// and a string object per field) takes several times its text. A record read from an answer is its
// element's own text, left where the answer's bytes are (the list keeps them alive) or, when the
// answer's bytes are not the list's to keep, copied into one block for the whole answer: the list
// costs its text and a small slot per record, and reading it takes nothing from the allocator
// record by record. A record made from a value keeps the value's MessagePack bytes. Reading either
// gives back exactly the value it was made from (same kinds, same numbers, same texts), so a screen
// reads a record with the same readers (base::text, base::integerValue, ...) and sees the same
// thing it saw in the tree. Reading the whole value decodes the whole record; a list's row reads
// only the fields it shows (fields()): the others are stepped over in the bytes, never built, so a
// record padded with a million values costs a row no more than its few fields.
//
// parseJsonLists reads an answer and takes the elements of the lists it names out of the tree as
// they are read: at no time does the tree hold more than one element of such a list.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace base {

// What reading records decoded on this thread (values built from their bytes): every field of a
// record read whole, the named ones of a record read by fields. Kept always (a few additions a
// read); tests look at it around the work they measure.
struct RecordReads {
    size_t fieldsDecoded{0}; // fields of dictionaries (or whole values that are not one) built
    size_t bytesDecoded{0};  // the bytes those were built from
    size_t bytesSkipped{0};  // bytes of fields stepped over unread (by fields())

    static const RecordReads& now();
    static void reset();
};

class Record {
public:
    Record() = default; // null
    explicit Record(const Value& value);
    Record(const Record& other);
    Record(Record&& other) noexcept;
    Record& operator=(const Record& other);
    Record& operator=(Record&& other) noexcept;
    ~Record();

    // The value it was made from.
    Value value() const;
    // Of a record that is a dictionary, a dictionary of the fields named in `keys` that it has,
    // each decoded on its own; the fields not named are stepped over without being built. Null for
    // a record that is not a dictionary (any field read from it reads as missing, as from the
    // whole value).
    Value fields(std::span<const std::string_view> keys) const;
    Value fields(std::initializer_list<std::string_view> keys) const {
        return fields(std::span<const std::string_view>(keys.begin(), keys.size()));
    }
    // Whether its value is a dictionary (read from its first byte).
    bool isDictionary() const;
    // What it takes from the allocator besides its own object (an estimate from above): none for a
    // record whose text its list keeps.
    size_t heapBytes() const;

    // Equal when their values are equal.
    bool operator==(const Record& other) const;

private:
    friend class ListReader;
    friend class RecordList;
    enum Form : uint8_t {
        Packed = 0,  // MessagePack bytes, as to_msgpack packs the value
        Text = 0x20, // JSON text, as the answer has it
    };
    // A record of `bytes` in `form`, held in the record itself or a block of its own.
    Record(std::string_view bytes, Form form) { assign(bytes, form); }
    // A record of JSON text that stays where it is: whoever holds the record keeps it alive (its
    // list). Copied, the record holds its own copy of the text.
    static Record borrowing(std::string_view text);
    // A copy of `other` in a list that keeps alive whatever `other` borrows: a record that borrows
    // its text shares it.
    static Record sharing(const Record& other);

    // The tag byte: the length of bytes held in the record itself, or one of the flags below, with
    // the form.
    static constexpr uint8_t kLengthBits = 0x1f;
    static constexpr uint8_t kOnHeap = 0x40;
    static constexpr uint8_t kBorrowed = 0x80;
    static constexpr size_t kInlineBytes = 15;
    // What a block of `n` bytes takes from the allocator: its header and its rounding included.
    static size_t blockBytes(size_t n);
    std::string_view bytes() const;
    Value textFields(std::span<const std::string_view> keys) const;
    Value packedFields(std::span<const std::string_view> keys) const;
    Form form() const { return Form(tag() & Text); }
    bool borrowed() const { return tag() & kBorrowed; }
    uint8_t tag() const { return inline_[15]; }
    void assign(std::string_view bytes, Form form);
    void release();

    // The bytes (none for null): up to 15 of them in the record itself, more in one block of their
    // exact size, or where its list keeps them. A list of small values (numbers) then costs no
    // more per element than their tree does.
    union {
        unsigned char inline_[16] = {};
        struct {
            const unsigned char* data;
            uint32_t size;
            uint8_t unused[3];
            uint8_t tag; // overlaps inline_[15]
        } far_;
    };
};
static_assert(sizeof(Record) == 16);

// The records of a list in order. Read as a whole it is the array of their values.
class RecordList {
public:
    RecordList() = default;
    // The elements of `array` (anything but an array: no records).
    explicit RecordList(const Value& array);
    RecordList& operator=(const Value& array);

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    // The value of the record at `i` (null past the end).
    Value operator[](size_t i) const { return i < records_.size() ? records_[i].value() : Value(); }
    const Record& record(size_t i) const { return records_[i]; }
    // The named fields of the record at `i` (see Record::fields); null past the end.
    Value fields(size_t i, std::span<const std::string_view> keys) const {
        return i < records_.size() ? records_[i].fields(keys) : Value();
    }
    Value fields(size_t i, std::initializer_list<std::string_view> keys) const {
        return i < records_.size() ? records_[i].fields(keys) : Value();
    }

    // Copies share the texts the records were read from.
    RecordList(const RecordList& other);
    RecordList& operator=(const RecordList& other);
    RecordList(RecordList&& other) noexcept = default;
    RecordList& operator=(RecordList&& other) noexcept = default;

    void push_back(const Value& value) { push_back(Record(value)); }
    void push_back(Record record);
    // Moves the records of `other` to the end of this list.
    void append(RecordList&& other);
    void clear() {
        std::vector<Record>().swap(records_);
        std::vector<std::shared_ptr<const void>>().swap(texts_);
        heapBytes_ = 0;
    }

    // Gives back the room kept for more records.
    void shrinkToFit() { records_.shrink_to_fit(); }
    // The array of the records' values.
    Value toValue() const;
    operator Value() const { return toValue(); }
    // What the list takes from the allocator (an estimate from above), counting the text of each
    // record it keeps where it was read.
    size_t heapBytes() const { return heapBytes_ + records_.capacity() * sizeof(Record); }

    bool operator==(const RecordList& other) const { return records_ == other.records_; }

    // Walks the records' values (each read as it is reached).
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Value;
        const_iterator() = default;
        explicit const_iterator(std::vector<Record>::const_iterator at) : at_(at) {}
        Value operator*() const { return at_->value(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            auto before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        std::vector<Record>::const_iterator at_;
    };
    const_iterator begin() const { return const_iterator(records_.begin()); }
    const_iterator end() const { return const_iterator(records_.end()); }

private:
    // Keeps `text` alive while the list holds records that borrow from it.
    void keep(const std::shared_ptr<const void>& text);

    std::vector<Record> records_;
    // What the records that borrow their text borrow it from (an answer's bytes, or the block its
    // records' texts were copied into).
    std::vector<std::shared_ptr<const void>> texts_;
    size_t heapBytes_{0};
    friend class ListReader;
};

// Where a list stands in an answer: the keys from the top dictionary down to it, e.g.
// {"result", "tenderBorrows"}. Every level must be a dictionary; an answer whose shape differs
// holds no such list, and the place keeps what the answer has there.
using ListPath = std::vector<std::string>;

// parseJson (same bounds, same refusals, same tree) with the elements of the lists at `paths`
// read into `lists` (one per path, in order) instead of into the tree: each such list is left
// empty in `out`. A key given twice keeps its later value, as in the tree.
//
// The records keep their elements' texts where `text` has them when `keepsText` keeps those bytes
// alive (each list holds it while it has records that read them there); without it, the texts are
// copied into one block for the answer, grown as they come, that the lists share.
//
// What the answer holds is counted as what is kept: the tree without the lists' elements, the one
// element being read (as its tree would cost), and the records (their slots and the texts copied
// for them), each block counted before it is taken (a block that grows with its new room beside
// the old). An answer whose whole tree would be within `budget` is read
// as parseJson would read it (a record never costs more than its element's tree). One whose whole
// tree would not is read all the same, counting what it holds as it goes: it is refused
// (TooCostly) once the tree passes budget.treeBytes, the records budget.recordBytes or both
// together budget.most. So a list of many small records that the app holds cheaply is taken, and
// one that would not be is refused having held no more than the budget at any time. Whatever this
// refuses as too costly, parseJson refuses too.
bool parseJsonLists(std::string_view text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments = true, JsonRefusal* why = nullptr,
                    const JsonBudget& budget = {}, const std::shared_ptr<const void>& keepsText = nullptr);

// parseJsonLists of a text read as it arrives (written by another thread), as parseJson reads one
// (see Value.h): the reading goes as far as the text has come and waits there; what it holds is
// counted against the budget of the least length the text will have, and past that waits for more
// of the text (or its end) before it is judged past the budget of its whole length. Returns once
// the text has ended: one that ended whole reads exactly as it reads whole (the same tree and
// records, the same refusal, never more held than that budget); one cut short returns false with
// nothing read and `why` as it was.
bool parseJsonLists(ArrivingText& text, Value& out, const std::vector<ListPath>& paths,
                    std::vector<RecordList>& lists, bool allowFragments = true, JsonRefusal* why = nullptr,
                    const JsonBudget& budget = {}, const std::shared_ptr<const void>& keepsText = nullptr);

} // namespace base
