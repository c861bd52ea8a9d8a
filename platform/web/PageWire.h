#pragma once
// The bytes between the web view and the page helper: numbers little-endian, texts and lists
// preceded by their length. A reader never reads past its bytes: a length or count larger than what
// is left fails the reading, and a failed reading stays failed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace web::wire {

// The first number of every request and answer: a helper built from another tree is not understood.
inline constexpr uint32_t kVersion = 0x57454201;

// How the helper ends when it cannot go on: memory refused to it, or a request it cannot read.
inline constexpr int kExitOutOfMemory = 70;
inline constexpr int kExitBadRequest = 71;

// The largest request the helper reads (a page within the page limit, and its pictures' sizes).
inline constexpr size_t kMaxRequestBytes = 8u << 20;

// A frame: its length (four bytes), then its bytes.
inline constexpr size_t kLengthBytes = 4;

class Writer {
public:
    template <class T> void number(T value) {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        out_.append(bytes, sizeof(T));
    }
    void text(std::string_view t) {
        number(uint32_t(t.size()));
        out_.append(t);
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

class Reader {
public:
    explicit Reader(std::string_view in) : in_{in} {}

    template <class T> T number() {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        T value{};
        if (!ok_ || in_.size() - at_ < sizeof(T)) {
            ok_ = false;
            return value;
        }
        std::memcpy(&value, in_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::string_view text() {
        const uint32_t length = number<uint32_t>();
        if (!ok_ || in_.size() - at_ < length) {
            ok_ = false;
            return {};
        }
        const std::string_view t = in_.substr(at_, length);
        at_ += length;
        return t;
    }
    // A count of items each at least `itemBytes` long: fails when what is left cannot hold them.
    uint32_t count(size_t itemBytes) {
        const uint32_t n = number<uint32_t>();
        if (ok_ && itemBytes > 0 && n > (in_.size() - at_) / itemBytes) ok_ = false;
        return ok_ ? n : 0;
    }
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && at_ == in_.size(); }

private:
    std::string_view in_;
    size_t at_{0};
    bool ok_{true};
};

// `payload` behind its length.
inline std::string framed(const std::string& payload) {
    std::string out;
    out.reserve(kLengthBytes + payload.size());
    const uint32_t length = uint32_t(payload.size());
    char bytes[kLengthBytes];
    std::memcpy(bytes, &length, kLengthBytes);
    out.append(bytes, kLengthBytes);
    out += payload;
    return out;
}

inline uint32_t frameLength(const char* bytes) {
    uint32_t length = 0;
    std::memcpy(&length, bytes, kLengthBytes);
    return length;
}

} // namespace web::wire
