#pragma once
// What the benches that measure the app in a child process of their own share: the process's
// resident figures, the calling thread's CPU time, the lines parent and child speak over their
// pipes, and the answer's envelope the stand-in sends.
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/Value.h"

namespace benchsupport {

// The pipes a child reads its orders from and writes its figures to.
inline constexpr int kChildIn = 3;
inline constexpr int kChildOut = 4;

// A line of /proc/self/status in kiB ("VmRSS", "VmHWM").
inline double statusKib(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

// Starts counting the peak resident size afresh (the kernel's high-water mark).
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// CPU time of the calling thread, in seconds.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One line from `fd`, without its end; empty at the end of the pipe.
inline std::string readLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

inline void writeLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
}

// The answer's text: the envelope the service sends, around `result`.
inline std::string envelope(base::Value result) {
    return base::Value{{"code", "0"}, {"message", "成功"}, {"result", std::move(result)}}.dump();
}

} // namespace benchsupport
