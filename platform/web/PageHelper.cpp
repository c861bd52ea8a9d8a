#include "PageHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "PageWire.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Sanitizers.h"
#include "base/Settings.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"

extern char** environ;

namespace web {

const char* describe(PageEnd end) {
    switch (end) {
    case PageEnd::Shown:
        return "the page was laid out";
    case PageEnd::CpuLimit:
        return "its CPU time ran out";
    case PageEnd::MemoryLimit:
        return "its memory ran out";
    case PageEnd::Deadline:
        return "it took too long";
    case PageEnd::AnswerTooLarge:
        return "its answer was too large";
    case PageEnd::Failed:
        return "its helper failed";
    case PageEnd::NoHelper:
        return "there is no page helper";
    }
    return "its helper failed";
}

class PageHelper::Job {
public:
    ~Job();

private:
    friend class PageHelper;
    friend struct PageHelper::Impl;
    std::weak_ptr<Impl> impl;
    PageRequest request;
    Limits limits;
    std::string path;
    Done done;
    // The page given up (set on the main thread, read by the helper's thread too).
    std::atomic<bool> givenUp{false};
    // Main thread only: what counts the page in flight.
    std::shared_ptr<void> unanswered, inFlight;
};

namespace {

using Clock = std::chrono::steady_clock;

#if !BREVANTO_ASAN
// Pages of the helper's address space (/proc/PID/statm), 0 when unknown.
size_t helperPages(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    size_t size = 0;
    statm >> size;
    return size;
}
#endif

// The CPU time the helper has used, in seconds.
double helperCpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool isExecutable(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error) &&
           ::access(path.c_str(), X_OK) == 0;
}

// How the helper went, from its status.
PageEnd endOf(int status) {
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return PageEnd::CpuLimit;
    if (WIFEXITED(status) && WEXITSTATUS(status) == wire::kExitOutOfMemory) return PageEnd::MemoryLimit;
    return PageEnd::Failed;
}

} // namespace

struct PageHelper::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queue;
    std::shared_ptr<Job> current;
    // Written when the page the helper works on is given up.
    int givenUpFd{-1};
    // The helper: its process and its end of the socket it reads pages from and answers on.
    pid_t pid{0};
    int socket{-1};
    std::string path;
    // The helper's CPU time when its page began, and what the last page took of it.
    double cpuAtStart{0};
    std::atomic<double> lastPageCpu{0};

    void run();
    std::pair<std::shared_ptr<const PageAnswer>, PageEnd> serve(Job& job);
    bool start(const std::string& path, const Limits& limits);
    void setLimits(const Limits& limits);
    // Ends the helper (killed when `kill`) and tells how it went.
    PageEnd end(bool kill);
    enum class Io { Done, Closed, Deadline, GivenUp };
    Io transfer(char* data, size_t size, bool sending, Clock::time_point deadline);
};

PageHelper::Job::~Job() = default;

PageHelper::PageHelper() : impl_{std::make_shared<Impl>()} {
    impl_->givenUpFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread runs for the process, as the helper does.
    std::thread([impl = impl_] { impl->run(); }).detach();
}

PageHelper& PageHelper::shared() {
    // Held for the process: its thread may be at work while the process exits.
    static auto* helper = new PageHelper();
    return *helper;
}

PageHelper::Limits PageHelper::limits() {
    const auto& settings = base::Settings::shared();
    Limits l;
    l.cpuSeconds = std::max(0.01, settings.number("pageCpuSeconds", l.cpuSeconds));
    l.memoryMB = std::max(1.0, settings.number("pageMemoryMB", l.memoryMB));
    l.seconds = std::max(0.01, settings.number("pageSeconds", l.seconds));
    return l;
}

std::string PageHelper::helperPath() {
    const std::string set = base::Settings::shared().string("pageHelper");
    if (!set.empty()) return isExecutable(set) ? set : "";
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::string beside = (self.parent_path() / "brevanto-page").string();
        if (isExecutable(beside)) return beside;
    }
#ifdef BREVANTO_PAGE_HELPER_BUILT
    if (isExecutable(BREVANTO_PAGE_HELPER_BUILT)) return BREVANTO_PAGE_HELPER_BUILT;
#endif
    return "";
}

double PageHelper::lastPageCpuSeconds() const {
    return impl_->lastPageCpu;
}

bool PageHelper::pageAtWork() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->current != nullptr;
}

std::shared_ptr<PageHelper::Job> PageHelper::layOut(PageRequest request, Done done) {
    auto job = std::make_shared<Job>();
    job->impl = impl_;
    job->limits = limits();
    request.cpuSeconds = job->limits.cpuSeconds;
    job->request = std::move(request);
    job->path = helperPath();
    job->done = std::move(done);
    job->unanswered = net::HttpClient::countUnanswered();
    job->inFlight = net::ImageLoader::countInFlight();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->queue.push_back(job);
    }
    impl_->wake.notify_one();
    // The caller holds the page through a handle: letting go of the handle gives it up.
    return std::shared_ptr<Job>(job.get(), [job](Job*) {
        job->givenUp = true;
        job->unanswered.reset();
        job->inFlight.reset();
        job->done = nullptr;
        auto impl = job->impl.lock();
        if (!impl) return;
        std::lock_guard lock(impl->mutex);
        if (impl->current == job) {
            const uint64_t one = 1;
            (void)!::write(impl->givenUpFd, &one, sizeof(one));
        }
    });
}

void PageHelper::Impl::run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return !queue.empty(); });
            job = std::move(queue.front());
            queue.pop_front();
            if (job->givenUp) continue;
            current = job;
            uint64_t drained;
            while (::read(givenUpFd, &drained, sizeof(drained)) > 0) {
            }
        }
        auto [answer, how] = serve(*job);
        if (pid != 0) lastPageCpu = helperCpuSeconds(pid) - cpuAtStart;
        {
            std::lock_guard lock(mutex);
            current.reset();
        }
        base::RunLoop::main().post([job = std::move(job), answer = std::move(answer), how = how]() mutable {
            if (!job->givenUp && job->done) {
                auto done = std::move(job->done);
                done(std::move(answer), how);
            }
            job->unanswered.reset();
            job->inFlight.reset();
        });
    }
}

std::pair<std::shared_ptr<const PageAnswer>, PageEnd> PageHelper::Impl::serve(Job& job) {
    if (job.path.empty()) return {nullptr, PageEnd::NoHelper};
    // Another helper named since this one started: that one serves from here on.
    if (pid != 0 && path != job.path) end(true);
    if (pid == 0 && !start(job.path, job.limits)) return {nullptr, PageEnd::Failed};
    setLimits(job.limits);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(job.limits.seconds));
    const auto failed = [&](Io io) -> std::pair<std::shared_ptr<const PageAnswer>, PageEnd> {
        if (io == Io::Deadline) {
            end(true);
            return {nullptr, PageEnd::Deadline};
        }
        // Closed: the helper went by itself; given up: it is ended.
        return {nullptr, end(io == Io::GivenUp)};
    };
    std::string frame = wire::framed(job.request.encode());
    if (Io io = transfer(frame.data(), frame.size(), true, deadline); io != Io::Done) return failed(io);
    frame = std::string();
    char length[wire::kLengthBytes];
    if (Io io = transfer(length, sizeof(length), false, deadline); io != Io::Done) return failed(io);
    const uint32_t bytes = wire::frameLength(length);
    if (bytes > kMaxAnswerBytes) {
        end(true);
        return {nullptr, PageEnd::AnswerTooLarge};
    }
    std::string body(bytes, '\0');
    if (Io io = transfer(body.data(), body.size(), false, deadline); io != Io::Done) return failed(io);
    auto answer = PageAnswer::decode(body);
    if (!answer) {
        end(true);
        return {nullptr, PageEnd::Failed};
    }
    return {std::make_shared<const PageAnswer>(std::move(*answer)), PageEnd::Shown};
}

bool PageHelper::Impl::start(const std::string& path, const Limits& limits) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    // The helper's end goes to its standard input and output; it must not be one of them already.
    if (pair[1] <= STDERR_FILENO) {
        const int moved = ::fcntl(pair[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(pair[1]);
        pair[1] = moved;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, pair[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e)
        if (!BREVANTO_ASAN || std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) environment.emplace_back(*e);
#if BREVANTO_ASAN
    // The sanitizer's runtime reserves the address space up front: it bounds the helper's resident
    // memory instead (what the helper holds idle, some tens of MB, on top of the page's).
    const char* options = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") +
                          ":detect_leaks=0:hard_rss_limit_mb=" + std::to_string(int(limits.memoryMB) + 128));
#endif
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = path;
    char* argv[] = {program.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, path.c_str(), &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (spawned != 0) {
        ::close(pair[0]);
        base::Log::line("web view: the page helper did not start");
        return false;
    }
    const rlimit noCore{0, 0};
    ::prlimit(child, RLIMIT_CORE, &noCore, nullptr);
    socket = pair[0];
    this->path = path;
    pid = child;
    // Its limits are set on what it holds once it is ready.
    char ready[wire::kLengthBytes];
    const auto patience = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(limits.seconds));
    const Io io = transfer(ready, sizeof(ready), false, patience);
    if (io != Io::Done || wire::frameLength(ready) != 0) {
        end(true);
        if (io != Io::GivenUp) base::Log::line("web view: the page helper did not start");
        return false;
    }
    return true;
}

void PageHelper::Impl::setLimits(const Limits& limits) {
    const pid_t child = pid;
    // Whole seconds of CPU time past what the helper used so far, at least half a second after its
    // own timer: the kernel ends a helper that does not keep to its timer.
    const double used = helperCpuSeconds(child);
    cpuAtStart = used;
    rlimit cpu{};
    if (::prlimit(child, RLIMIT_CPU, nullptr, &cpu) == 0) {
        cpu.rlim_cur = rlim_t(std::ceil(used + limits.cpuSeconds + 0.5));
        if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
        ::prlimit(child, RLIMIT_CPU, &cpu, nullptr);
    }
#if !BREVANTO_ASAN
    // What the helper holds now, and the page's memory on top.
    rlimit space{};
    const size_t pages = helperPages(child);
    if (pages > 0 && ::prlimit(child, RLIMIT_AS, nullptr, &space) == 0) {
        space.rlim_cur =
            rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(limits.memoryMB * 1024 * 1024);
        if (space.rlim_max != RLIM_INFINITY && space.rlim_cur > space.rlim_max)
            space.rlim_cur = space.rlim_max;
        ::prlimit(child, RLIMIT_AS, &space, nullptr);
    }
#endif
}

PageEnd PageHelper::Impl::end(bool kill) {
    const pid_t child = pid;
    if (child == 0) return PageEnd::Failed;
    if (kill) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    lastPageCpu = seconds(usage.ru_utime) + seconds(usage.ru_stime) - cpuAtStart;
    ::close(socket);
    socket = -1;
    pid = 0;
    const PageEnd how = endOf(status);
    if (!kill) base::Log::line(std::string("web view: the page helper ended: ") + describe(how));
    return how;
}

PageHelper::Impl::Io PageHelper::Impl::transfer(char* data, size_t size, bool sending,
                                                Clock::time_point deadline) {
    size_t done = 0;
    while (done < size) {
        pollfd fds[2] = {{socket, short(sending ? POLLOUT : POLLIN), 0}, {givenUpFd, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return Io::Deadline;
        const int ready = ::poll(fds, 2, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) return Io::Closed;
        if (ready <= 0) continue;
        if (fds[1].revents & POLLIN) return Io::GivenUp;
        const ssize_t n = sending ? ::send(socket, data + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT)
                                  : ::recv(socket, data + done, size - done, MSG_DONTWAIT);
        if (n > 0) {
            done += size_t(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            return Io::Closed;
        }
    }
    return Io::Done;
}

} // namespace web
