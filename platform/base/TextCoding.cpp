/*
 * Checks and encodes text byte by byte. isUtf8 steps over ASCII bytes and hands every other lead
 * byte to utf8SequenceLength. hexString and percentEncode share appendHexByte for their digits,
 * and percentEncode and percentDecode share isEscapeAt to spot a "%" with two hex digits. No state
 * is kept between calls.
 */
#include "TextCoding.h"

#include <cstdint>

namespace base {

namespace {

// Locale-free, so a byte of 0x80 or more never counts, whatever the C locale says.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The bound makes sure index i + 2 exists before it is read, so a "%4" at the end of the text is
// not an escape.
bool isEscapeAt(std::string_view text, size_t i) {
    return text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
           hexDigitValue(text[i + 2]) >= 0;
}

// Example: 0x2F gives "2F", or "2f" with HexCase::Lower.
void appendHexByte(std::string& out, unsigned char byte, HexCase letters) {
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}

} // namespace

bool isUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* const end = p + s.size();
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // Zero for a stray continuation byte, a lead byte that starts no sequence, or a sequence
        // cut short by the end.
        const size_t length = utf8SequenceLength(p, end);
        if (length == 0) return false;
        p += length;
    }
    return true;
}

std::string asciiLowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hexString(std::string_view bytes, HexCase letters) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        appendHexByte(out, static_cast<unsigned char>(c), letters);
    return out;
}

std::string percentEncode(std::string_view text, std::string_view keep, ExistingEscapes existing) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // NUL is left out of the keep test, so it is always escaped whatever keep holds. A kept
        // escape passes its "%" here and its two digits as alphanumerics.
        if (isAsciiAlnum(c) || (c != '\0' && keep.find(static_cast<char>(c)) != std::string_view::npos) ||
            (existing == ExistingEscapes::Keep && isEscapeAt(text, i))) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            appendHexByte(out, c, HexCase::Upper);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text, PercentDecoding how) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // This is tested before escapes, and decoded bytes are never read again, so with
        // plusIsSpace "a%2Bb+c" gives "a+b c".
        if (c == '+' && how.plusIsSpace) {
            out += ' ';
        } else if (isEscapeAt(text, i)) {
            out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else if (c == '%' && how.rejectMalformed) {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace base
