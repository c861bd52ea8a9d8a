/*
 * Walks MessagePack bytes without building values: header classifies one value by its first byte
 * into the bytes it takes and the number of values nested inside it, and skipValue, readString and
 * mapHeader build on it. Every read stays before `end`.
 */
#include "MessagePack.h"

namespace base::msgpack {

namespace {

// The big-endian number of `n` bytes at `p`.
uint64_t bigEndian(const Byte* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

bool header(const Byte* p, const Byte* end, size_t& size, uint64_t& inner) {
    if (p >= end) return false;
    const Byte b = *p;
    const size_t left = size_t(end - p);
    inner = 0;
    auto sized = [&](size_t lengthBytes, size_t extra) {
        if (left < 1 + lengthBytes + extra) return false;
        const uint64_t n = bigEndian(p + 1, lengthBytes);
        // The announced length must fit in the bytes left after the type byte, the length field
        // and any extension type byte, so `size` never exceeds `left`; for example 0xc4 0x05 needs
        // 7 bytes in all.
        if (n > left - 1 - lengthBytes - extra) return false;
        size = 1 + lengthBytes + extra + size_t(n);
        return true;
    };
    auto counted = [&](size_t lengthBytes, uint64_t per) {
        if (left < 1 + lengthBytes) return false;
        // The count is not checked against the bytes left here; skipValue does that check.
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
        // A fixmap's low four bits count its pairs, and each pair is two values: 0x83 gives inner
        // 6.
        inner = uint64_t(b & 0x0f) * 2;
        size = 1;
        return true;
    }
    if (b <= 0x9f) {
        inner = b & 0x0f;
        size = 1;
        return true;
    }
    // A fixstr's low five bits are its length: 0xa5 takes 1 + 5 = 6 bytes.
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

const Byte* skipValue(const Byte* p, const Byte* end) {
    // Counts the values still to be skipped, and each container adds the values it holds, which
    // handles nesting without recursion: for 0x92 0x01 0x91 0x02 the count goes 1, 2, 1, 1, 0.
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

bool readString(const Byte* p, const Byte* end, std::string_view& text, const Byte*& after) {
    if (p >= end) return false;
    const Byte b = *p;
    if (!((b >= 0xa0 && b <= 0xbf) || b == 0xd9 || b == 0xda || b == 0xdb)) return false;
    size_t size = 0;
    uint64_t inner = 0;
    if (!header(p, end, size, inner)) return false;
    // This is the width of the str8, str16 or str32 length field, and the text follows it: for
    // 0xd9 0x03 "abc", size is 5 and the text is 3 bytes from p + 2.
    const size_t lengthBytes = b <= 0xbf ? 0 : b == 0xd9 ? 1 : b == 0xda ? 2 : 4;
    text = std::string_view(reinterpret_cast<const char*>(p + 1 + lengthBytes), size - 1 - lengthBytes);
    after = p + size;
    return true;
}

bool mapHeader(const Byte* p, const Byte* end, uint64_t& pairs, const Byte*& first) {
    if (p >= end || !isMap(*p)) return false;
    size_t size = 0;
    uint64_t inner = 0;
    if (!header(p, end, size, inner)) return false;
    // A map's `inner` counts keys and values together, so halving it gives the number of pairs.
    pairs = inner / 2;
    first = p + size;
    return true;
}

} // namespace base::msgpack
