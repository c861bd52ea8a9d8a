#pragma once
// The small text codings every layer needs: UTF-8 validation, ASCII case, hexadecimal, percent
// escapes (RFC 3986) and text placed into HTML. Each caller picks its variant by parameter, so the
// rules live in one place.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// The length of the well-formed UTF-8 sequence at `p` whose first byte is 0x80 or more (RFC 3629:
// no overlong form, no surrogate, nothing past U+10FFFF, not cut short by `end`), or 0. Inline: the
// JSON readers call it for every character outside ASCII.
inline size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char b = p[0];
    const size_t left = size_t(end - p);
    auto tail = [&](size_t i) { return i < left && p[i] >= 0x80 && p[i] <= 0xbf; };
    auto in = [&](size_t i, unsigned char lo, unsigned char hi) {
        return i < left && p[i] >= lo && p[i] <= hi;
    };
    if (b >= 0xc2 && b <= 0xdf) return tail(1) ? 2 : 0;
    if (b == 0xe0) return in(1, 0xa0, 0xbf) && tail(2) ? 3 : 0;
    if ((b >= 0xe1 && b <= 0xec) || b == 0xee || b == 0xef) return tail(1) && tail(2) ? 3 : 0;
    if (b == 0xed) return in(1, 0x80, 0x9f) && tail(2) ? 3 : 0;
    if (b == 0xf0) return in(1, 0x90, 0xbf) && tail(2) && tail(3) ? 4 : 0;
    if (b >= 0xf1 && b <= 0xf3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
    if (b == 0xf4) return in(1, 0x80, 0x8f) && tail(2) && tail(3) ? 4 : 0;
    return 0;
}

// True when `bytes` is well-formed UTF-8: no stray continuation bytes, no truncated sequence, no
// overlong form, no surrogate and no code point past U+10FFFF. A NUL byte is a character like any
// other.
bool isUtf8(std::string_view bytes);

// `text` with the ASCII letters A to Z in lower case and every other byte as it is (UTF-8 text keeps
// its other characters): how header names, schemes, hosts and cookie attributes compare.
std::string asciiLowercase(std::string_view text);

// The value of one hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(char c);

enum class HexCase { Lower, Upper };
// Two hexadecimal digits per byte, high nibble first.
std::string hexString(std::string_view bytes, HexCase letters = HexCase::Lower);

// Besides ASCII letters and digits, the characters that stay as they are in a strictly escaped
// URL component or form value (RFC 3986 "unreserved").
inline constexpr std::string_view kUnreservedMarks = "-._~";

// What percentEncode does with a "%" followed by two hexadecimal digits: escape the "%" like any
// other byte, or keep the escape as it stands (for text that may already be partly escaped).
enum class ExistingEscapes { Encode, Keep };

// `text` with every byte escaped as "%XX" (upper-case digits) except ASCII letters, digits and the
// characters in `keep`.
std::string percentEncode(std::string_view text, std::string_view keep = kUnreservedMarks,
                          ExistingEscapes existing = ExistingEscapes::Encode);

// How percentDecode reads a "+" and a "%" not followed by two hexadecimal digits.
struct PercentDecoding {
    // Form encoding writes a blank as "+".
    bool plusIsSpace = false;
    // Reject the whole text (nullopt) on a malformed escape, rather than keep it as it stands.
    bool rejectMalformed = false;
};

// The bytes `text` stands for with its "%XX" escapes decoded; nullopt only when `how` rejects a
// malformed escape. The result is not checked for UTF-8 (see isUtf8).
std::optional<std::string> percentDecode(std::string_view text, PercentDecoding how = {});

// `text` placed into HTML: the five characters that could open markup or end an attribute, escaped.
std::string escapeHtml(std::string_view text);

} // namespace base
