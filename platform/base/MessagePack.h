#pragma once
// The MessagePack bytes a record keeps: stepping through them without building values (a header's
// size, a whole value skipped, a string's text, a dictionary's pairs), and writing them as
// nlohmann's to_msgpack writes them (the smallest form that holds each number or length), so that
// bytes packed straight from a text read back as the tree's element packed would.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace base::msgpack {

using Byte = unsigned char;

// Reading. Each is false (or null) when the bytes end first or hold something else.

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

// Writing at `out`, which each moves past what it wrote (the room is the caller's). Inline: the
// list reader packs every part of every record with them.

inline void put(char*& out, char c) {
    *out++ = c;
}

// `v` in `n` big-endian bytes.
inline void appendBig(char*& out, uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i)
        put(out, char((v >> (8 * i)) & 0xff));
}

inline void packUnsigned(char*& out, uint64_t v) {
    if (v < 128) {
        put(out, char(v));
    } else if (v <= 0xff) {
        put(out, char(0xcc));
        appendBig(out, v, 1);
    } else if (v <= 0xffff) {
        put(out, char(0xcd));
        appendBig(out, v, 2);
    } else if (v <= 0xffffffffu) {
        put(out, char(0xce));
        appendBig(out, v, 4);
    } else {
        put(out, char(0xcf));
        appendBig(out, v, 8);
    }
}

inline void packInteger(char*& out, int64_t v) {
    if (v >= 0) return packUnsigned(out, uint64_t(v));
    if (v >= -32) {
        put(out, char(int8_t(v)));
    } else if (v >= INT8_MIN) {
        put(out, char(0xd0));
        appendBig(out, uint64_t(v), 1);
    } else if (v >= INT16_MIN) {
        put(out, char(0xd1));
        appendBig(out, uint64_t(v), 2);
    } else if (v >= INT32_MIN) {
        put(out, char(0xd2));
        appendBig(out, uint64_t(v), 4);
    } else {
        put(out, char(0xd3));
        appendBig(out, uint64_t(v), 8);
    }
}

inline void packFloat(char*& out, double d) {
    // A float that a 32-bit float holds exactly is packed as one.
    if (d >= double(std::numeric_limits<float>::lowest()) && d <= double(std::numeric_limits<float>::max()) &&
        double(float(d)) == d) {
        const float f = float(d);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        put(out, char(0xca));
        appendBig(out, bits, 4);
    } else {
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        put(out, char(0xcb));
        appendBig(out, bits, 8);
    }
}

// The header of a string, array or map of `n` bytes or elements: `fix | n` up to `fixMost`, else
// the 8-bit form `b8` (none when 0), the 16-bit `b16` or the 32-bit `b32`.
inline void packLength(char*& out, size_t n, unsigned char fix, size_t fixMost, unsigned char b8,
                       unsigned char b16, unsigned char b32) {
    if (n <= fixMost) {
        put(out, char(fix | n));
    } else if (b8 && n <= 0xff) {
        put(out, char(b8));
        appendBig(out, n, 1);
    } else if (n <= 0xffff) {
        put(out, char(b16));
        appendBig(out, n, 2);
    } else {
        put(out, char(b32));
        appendBig(out, n, 4);
    }
}

inline void packString(char*& out, std::string_view s) {
    packLength(out, s.size(), 0xa0, 31, 0xd9, 0xda, 0xdb);
    std::memcpy(out, s.data(), s.size());
    out += s.size();
}

// The bytes packUnsigned and packInteger take for `v`.
inline size_t unsignedBytes(uint64_t v) {
    return v < 128 ? 1 : v <= 0xff ? 2 : v <= 0xffff ? 3 : v <= 0xffffffffu ? 5 : 9;
}

inline size_t integerBytes(int64_t v) {
    if (v >= 0) return unsignedBytes(uint64_t(v));
    return v >= -32 ? 1 : v >= INT8_MIN ? 2 : v >= INT16_MIN ? 3 : v >= INT32_MIN ? 5 : 9;
}

// The most bytes the header of a string or container of `n` bytes or elements takes.
inline size_t lengthHeaderBytes(size_t n) {
    return n <= 15 ? 1 : n <= 0xffff ? 3 : 5;
}

} // namespace base::msgpack
