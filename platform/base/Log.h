#pragma once
// Console lines to stderr (the system console of the phone). Never log bodies, passwords, codes,
// tokens or identity data. Tests can capture the lines.
#include <functional>
#include <string>
#include <vector>

namespace base {

class Log {
public:
    static void line(const std::string& text);
    // printf-style convenience.
    static void format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    // Captures lines instead of writing them (nullptr restores stderr).
    static void setSink(std::function<void(const std::string&)> sink);
};

} // namespace base
