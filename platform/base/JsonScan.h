#pragma once
// Scanning JSON text, eight bytes at a time where it can (the readers in Value.cpp and ListReader.cpp).
#include <cstdint>
#include <cstring>

namespace base::jsonscan {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Whether a byte of `w` is zero.
constexpr uint64_t zeroByte(uint64_t w) {
    return (w - kOnes) & ~w & kHighs;
}
// Whether a byte of `w` equals `c`.
constexpr uint64_t byteIs(uint64_t w, unsigned char c) {
    return zeroByte(w ^ (kOnes * c));
}

inline uint64_t load(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// JSON's white space between tokens (RFC 8259).
constexpr bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool plain(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// Past the bytes from `p` that are none of '"', '\\', a control character (below 0x20) or a byte of
// 0x80 or more: the plain characters of a string, stopping at or before `end`.
inline const char* pastPlain(const char* p, const char* end) {
    while (end - p >= 8) {
        const uint64_t w = load(p);
        // A byte below 0x20: (w - 0x20..) borrows into its high bit; bytes of 0x80 or more are
        // caught by the high bits of w themselves.
        if ((byteIs(w, '"') | byteIs(w, '\\') | ((w - kOnes * 0x20) & ~w & kHighs) | (w & kHighs)) == 0) {
            p += 8;
            continue;
        }
        for (const char* word = p + 8; p < word; ++p)
            if (!plain(*p)) return p;
    }
    while (p < end && plain(*p))
        ++p;
    return p;
}

// The first '"' or '\\' at or after `p`, or `end`.
inline const char* quoteOrEscape(const char* p, const char* end) {
    while (end - p >= 8) {
        const uint64_t w = load(p);
        if ((byteIs(w, '"') | byteIs(w, '\\')) == 0) {
            p += 8;
            continue;
        }
        for (const char* word = p + 8; p < word; ++p)
            if (*p == '"' || *p == '\\') return p;
    }
    while (p < end && *p != '"' && *p != '\\')
        ++p;
    return p;
}

} // namespace base::jsonscan
