#pragma once
// What the benches that measure the app in a child process of their own share: the process's
// resident figures, the calling thread's CPU time, the lines parent and child speak over their
// pipes, and the answer's envelope the stand-in sends.
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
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

// A child of this bench: the bench's own program running only the benchmark `filter`, with `env`
// set, its output and errors dropped, reading orders on kChildIn and writing figures on kChildOut.
class BenchChild {
public:
    BenchChild(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0) return;
        if (::pipe(fromChild) != 0) {
            ::close(toChild[0]);
            ::close(toChild[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(toChild[0], kChildIn);
            ::dup2(fromChild[1], kChildOut);
            for (const auto& [name, value] : env)
                ::setenv(name.c_str(), value.c_str(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const std::string only = "--benchmark_filter=" + filter;
            ::execl("/proc/self/exe", "bench", only.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        to_ = toChild[1];
        from_ = fromChild[0];
    }
    // Closes the pipes and waits for the child.
    ~BenchChild() {
        if (to_ >= 0) ::close(to_);
        if (from_ >= 0) ::close(from_);
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
    }
    BenchChild(const BenchChild&) = delete;
    BenchChild& operator=(const BenchChild&) = delete;

    std::string line() { return from_ >= 0 ? readLine(from_) : std::string(); }
    void order(const std::string& line) {
        if (to_ >= 0) writeLine(to_, line);
    }
    // How long lineInTime() waits: BREVANTO_HOSTILE_TIMEOUT seconds, 120 unless set.
    static double timeout() {
        const char* limit = std::getenv("BREVANTO_HOSTILE_TIMEOUT");
        return limit && *limit ? std::atof(limit) : 120;
    }
    // The child's next line, waited for at most timeout(); past it the child is killed and there is
    // none.
    std::optional<std::string> lineInTime() {
        pollfd waiting{from_, POLLIN, 0};
        if (from_ >= 0 && ::poll(&waiting, 1, int(timeout() * 1000)) > 0) return readLine(from_);
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        return std::nullopt;
    }

private:
    pid_t pid_{-1};
    int to_{-1}, from_{-1};
};

// The answer's text: the envelope the service sends, around `result`.
inline std::string envelope(base::Value result) {
    return base::Value{{"code", "0"}, {"message", "成功"}, {"result", std::move(result)}}.dump();
}

} // namespace benchsupport
