#pragma once
// The MessagePack bytes a record made from a value keeps (as nlohmann's to_msgpack packs it):
// stepping through them without building values (a header's size, a whole value skipped, a
// string's text, a dictionary's pairs).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace base::msgpack {

using Byte = unsigned char;

// Each is false (or null) when the bytes end first or hold something else.

// One header at `p`: how many bytes it and its payload take (`size`, payload included for scalars,
// strings, binaries and extensions) and how many values follow inside it (`inner`: an array's
// elements, twice a map's pairs).
bool header(const Byte* p, const Byte* end, size_t& size, uint64_t& inner);
// Past the value at `p` (containers with all they hold), walked without building anything and
// without recursion.
const Byte* skipValue(const Byte* p, const Byte* end);
// The text of the string at `p` and where it ends.
bool readString(const Byte* p, const Byte* end, std::string_view& text, const Byte*& after);
// The number of pairs of the dictionary whose header is at `p` (and where its first key starts).
bool mapHeader(const Byte* p, const Byte* end, uint64_t& pairs, const Byte*& first);
// Whether a value whose first byte is `b` is a dictionary.
constexpr bool isMap(Byte b) {
    return (b >= 0x80 && b <= 0x8f) || b == 0xde || b == 0xdf;
}

} // namespace base::msgpack
