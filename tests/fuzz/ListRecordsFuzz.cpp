// Reading an answer's lists straight into records (base::parseJsonLists), compared with reading the
// whole tree (base::parseJson) of the same text: the same acceptance and the same refusal for
// malformed or too deeply nested text, a list reading that accepts whatever the tree reading
// accepts, and the same tree once the records are put back in their places. Under a budget the
// list reading may take what the whole tree could not (it counts what it keeps), never refuse for
// cost what the tree reading takes, and what it keeps stays within the budget. In a build with
// AddressSanitizer, a reading refused for its cost has held no more than its budget at any time
// (what the allocator gave it is watched), besides its fixed needs and a copy of the text's keys
// and texts as they are read.
//
// Input: one byte choosing the list places to read (a bit each), one byte choosing the budget (0:
// the app's own; else one of a few kilobytes, so that the counting decides), then the JSON text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "base/Record.h"
#include "base/Sanitizers.h"
#include "base/Value.h"

#if BREVANTO_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

// What the allocator has given and not yet taken back, and the most since the last reset (counted
// in a build with AddressSanitizer only).
size_t heldNow = 0;
size_t heldMost = 0;
#if BREVANTO_ASAN
void onMalloc(const volatile void*, size_t bytes) {
    heldNow += bytes;
    if (heldNow > heldMost) heldMost = heldNow;
}
void onFree(const volatile void* p) {
    heldNow -= std::min(heldNow, __sanitizer_get_allocated_size(const_cast<const void*>(p)));
}
const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#else
const bool hooked = false;
#endif

const std::vector<base::ListPath> kPlaces = {
    {"result", "tenderBorrows"},
    {"result", "pageInfo", "detailList"},
    {"list"},
    {"result"},
    {"a", "a"},
    {"b"},
};

// The lists' records put back where the reading left them empty.
void putBack(base::Value& tree, const std::vector<base::ListPath>& paths,
             const std::vector<base::RecordList>& lists) {
    for (size_t i = 0; i < paths.size(); ++i) {
        base::Value* at = &tree;
        for (const auto& key : paths[i]) {
            if (!at->is_object()) {
                at = nullptr;
                break;
            }
            auto it = at->find(key);
            if (it == at->end()) {
                at = nullptr;
                break;
            }
            at = &*it;
        }
        if (at && at->is_array()) {
            if (!at->empty()) __builtin_trap(); // a list read is left empty in the tree
            *at = lists[i].toValue();
        } else if (!lists[i].empty()) {
            __builtin_trap(); // records of a list the tree does not hold there
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size < 2) return 0;
    std::vector<base::ListPath> paths;
    for (size_t i = 0; i < kPlaces.size(); ++i)
        if (data[0] & (1u << i)) paths.push_back(kPlaces[i]);
    base::JsonBudget budget;
    if (data[1] != 0) {
        budget.floor = size_t(data[1] & 0x0f) * 256;
        budget.treePerTextByte = 1 + ((data[1] >> 4) & 0x03) * 4;
        budget.recordsPerTextByte = 1 + ((data[1] >> 6) & 0x01) * 3;
        budget.most = data[1] & 0x80 ? 16u << 10 : SIZE_MAX;
    }
    const bool fragments = data[0] & 0x80;
    const std::string_view text = fuzz::text(data + 2, size - 2);

    base::Value tree;
    base::JsonRefusal treeWhy{};
    const bool treeRead = base::parseJson(text, tree, fragments, &treeWhy, budget);
    base::Value whole;
    base::JsonBudget unbounded;
    unbounded.floor = unbounded.most = SIZE_MAX;
    base::JsonRefusal wholeWhy{};
    const bool wholeRead = base::parseJson(text, whole, fragments, &wholeWhy, unbounded);

    base::Value out;
    std::vector<base::RecordList> lists;
    base::JsonRefusal why{};
    heldMost = heldNow;
    const size_t heldBefore = heldNow;
    const bool read = base::parseJsonLists(text, out, paths, lists, fragments, &why, budget);
    // Refused for its cost, it held no more than a budget allows (and, not counted there, a few
    // kilobytes it always needs, the keys and texts it copies as it reads them, and the ways to them).
    if (hooked && !read && why == base::JsonRefusal::TooCostly &&
        heldMost - heldBefore > std::max(budget.treeBytes(text.size()), budget.recordBytes(text.size())) +
                                    4 * text.size() + (16u << 10))
        __builtin_trap();

    // Text that does not read as a tree whatever its cost does not read as lists either, for the
    // same reason; what reads whole and within the budget reads as lists.
    // (Malformed text past the budget may be refused for either: the tree reading weighs the text
    // before reading it, the list reading counts as it reads.)
    const bool treeTooCostly = !treeRead && treeWhy == base::JsonRefusal::TooCostly;
    if (!wholeRead && (read || (why != wholeWhy && !(why == base::JsonRefusal::TooCostly && treeTooCostly))))
        __builtin_trap();
    if (treeRead && !read) __builtin_trap();
    if (!read) {
        if (why == base::JsonRefusal::TooCostly && !treeTooCostly)
            __builtin_trap(); // refused for its cost what the tree reading takes
        if (!out.is_null() || lists.size() != paths.size()) __builtin_trap();
        for (const auto& list : lists)
            if (!list.empty()) __builtin_trap();
        return 0;
    }
    // What the lists keep stays within their budget.
    size_t kept = 0;
    for (const auto& list : lists)
        kept += list.heapBytes();
    if (kept > budget.recordBytes(text.size()) && !treeRead) __builtin_trap();
    putBack(out, paths, lists);
    if (out != whole) __builtin_trap();
    if (treeRead && out != tree) __builtin_trap();
    return 0;
}
