/*
 * Writes each log line either to stderr or to a sink installed with setSink, under one mutex, so
 * lines from several threads never interleave and a sink swap never races a write; format measures
 * its text with a first vsnprintf on a copy of the arguments and then formats into a string of
 * exactly that size.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace base {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
} // namespace

void Log::line(const std::string& text) {
    std::lock_guard lock(logMutex());
    if (sink()) {
        sink()(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

void Log::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The size passed is one more than the text because vsnprintf also writes a terminating null,
    // which std::string has room for just past its last character.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    va_end(args);
    line(out);
}

void Log::setSink(std::function<void(const std::string&)> s) {
    std::lock_guard lock(logMutex());
    sink() = std::move(s);
}

} // namespace base
