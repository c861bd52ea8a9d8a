// brevanto-page: the page helper. Reads pages from its standard input, one framed PageRequest at a
// time, lays each out (web::layOutPage) and writes the framed PageAnswer to its standard output;
// ends when its input ends. The app that started it sets its limits from outside (RLIMIT_CPU,
// RLIMIT_AS); it arms a CPU-time timer of its own for each page, whose signal (SIGXCPU) ends it at
// the page's CPU time. Memory refused to it ends it with kExitOutOfMemory. It holds nothing of a
// page once the page's answer is written. Once it is ready for its first page, it writes an empty
// frame.
#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <new>
#include <string>

#include "PageEngine.h"
#include "PageWire.h"

namespace {

bool readAll(char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(STDIN_FILENO, data + done, size - done);
        if (n > 0)
            done += size_t(n);
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

bool writeAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR)
            return false;
    }
    return true;
}

// The page's CPU time, counted from now on (0 disarms).
void armCpuTimer(timer_t timer, double seconds) {
    itimerspec when{};
    if (seconds > 0) {
        when.it_value.tv_sec = time_t(seconds);
        when.it_value.tv_nsec = long((seconds - std::floor(seconds)) * 1e9);
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    }
    timer_settime(timer, 0, &when, nullptr);
}

} // namespace

int main() {
    // Ends with the app that started it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::set_new_handler([] { ::_exit(web::wire::kExitOutOfMemory); });
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    timer_t timer{};
    if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0) ::_exit(web::wire::kExitBadRequest);

    // The fonts, the engine's style sheet and the line breaker made before the first page, whose
    // time they are not.
    {
        web::PageRequest warm;
        warm.html = std::make_shared<const std::string>("<p>字 a</p>");
        warm.width = warm.clientWidth = warm.clientHeight = 100;
        (void)web::layOutPage(warm);
    }
    // Ready: the app sets the limits of the first page on what it holds now.
    const std::string ready = web::wire::framed("");
    if (!writeAll(ready)) ::_exit(0);
    for (;;) {
        char length[web::wire::kLengthBytes];
        if (!readAll(length, sizeof(length))) ::_exit(0);
        const uint32_t bytes = web::wire::frameLength(length);
        if (bytes > web::wire::kMaxRequestBytes) ::_exit(web::wire::kExitBadRequest);
        std::string payload(bytes, '\0');
        if (!readAll(payload.data(), payload.size())) ::_exit(0);
        auto request = web::PageRequest::decode(payload);
        payload = std::string();
        if (!request) ::_exit(web::wire::kExitBadRequest);
        armCpuTimer(timer, request->cpuSeconds);
        std::string answer = web::wire::framed(web::layOutPage(*request).encode());
        armCpuTimer(timer, 0);
        request.reset();
        // What the page took goes back to the system: the helper holds its answer, and little else,
        // while the app reads it and until the next page.
        malloc_trim(0);
        if (!writeAll(answer)) ::_exit(0);
    }
}
