/*
 * Runs each program a bench asks for in a separate spawner process and reports how it ended.
 * Spawner::shared builds that process once: a sequenced-packet socket pair, a fork, and serve in
 * the child. run packs a Request header followed by NUL-ended arguments, environment and log path
 * into one message; serve unpacks it, forks, pins the program to the requested cores, sends its
 * output to the log and execs it, kills it past its patience, then replies with status, seconds
 * and peak sizes. A static mutex keeps one request in flight, so each reply belongs to the request
 * just sent.
 */
#include "Spawner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace benchsupport {

namespace {

// What the bench asks for, followed by the texts: the arguments, the environment, the log's path,
// each ended by a NUL.
struct Request {
    // Counts of the texts that follow: arguments first, then environment entries.
    uint32_t args{0};
    uint32_t env{0};
    // Zero makes the wait end at once, killing a program that has not already finished.
    int64_t patienceSeconds{0};
    // Affinity mask set in the child before exec, which keeps it.
    cpu_set_t cores{};
};

struct Reply {
    // The exit code, or 128 plus the signal for a program ended by one; 127 when fork or exec
    // failed.
    int status{-1};
    double seconds{0};
    // From wait4's rusage, which Linux reports in kilobytes.
    long peakKib{0};
    long spawnerPeakKib{0};
};

// The largest request: the environment of a child is some kilobytes.
constexpr size_t kMostRequest = 1 << 20;

// The VmHWM line of this process's status, in kiB; 0 if the line is absent.
long ownPeakKib() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

double secondsSince(const timespec& t0) {
    timespec t1{};
    clock_gettime(CLOCK_MONOTONIC, &t1);
    // The nanosecond difference may be negative; added to the seconds it still gives the right
    // total.
    return double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9;
}

// The spawner's side: one child at a time, until the bench goes away.
[[noreturn]] void serve(int socket) {
    // The spawner is killed when its parent goes away, so it never outlives the bench.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::vector<char> buffer(kMostRequest);
    for (;;) {
        // A sequenced-packet socket returns one whole message per recv; zero or an error means the
        // bench closed its end.
        const ssize_t got = ::recv(socket, buffer.data(), buffer.size(), 0);
        if (got <= 0) _exit(0);
        Request request;
        // A request that breaks the format ends the spawner, which run then reports as "the
        // spawner is gone".
        if (size_t(got) < sizeof request) _exit(1);
        std::memcpy(&request, buffer.data(), sizeof request);
        std::vector<char*> texts;
        // Splits at each NUL: with 2 arguments and 3 environment entries there must be 6 texts,
        // the last one the log path.
        for (char* p = buffer.data() + sizeof request; p < buffer.data() + got; p += std::strlen(p) + 1)
            texts.push_back(p);
        if (texts.size() != size_t(request.args) + request.env + 1 || request.args == 0) _exit(1);
        std::vector<char*> argv(texts.begin(), texts.begin() + request.args);
        argv.push_back(nullptr);
        std::vector<char*> envp(texts.begin() + request.args, texts.end() - 1);
        envp.push_back(nullptr);
        const char* log = texts.back();

        Reply reply;
        timespec t0{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Done before exec so the program starts on the requested cores.
            sched_setaffinity(0, sizeof request.cores, &request.cores);
            // The log descriptor itself closes at exec, but its copies on stdout and stderr stay
            // open; if it cannot be opened, the program writes where the spawner does.
            const int out = ::open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (out >= 0) {
                ::dup2(out, STDOUT_FILENO);
                ::dup2(out, STDERR_FILENO);
            }
            ::execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails.
            _exit(127);
        }
        if (pid > 0) {
            // Waited for through a descriptor of the process, so that one past its patience is
            // killed; without one, waited for to its end.
            const int handle = int(::syscall(SYS_pidfd_open, pid, 0));
            // Without a process descriptor the program is waited for to its end, with no patience
            // limit.
            if (handle >= 0) {
                pollfd p{handle, POLLIN, 0};
                int ready;
                // Readable once the process ends; the timeout is the patience in milliseconds,
                // retried after a signal.
                while ((ready = ::poll(&p, 1, int(request.patienceSeconds * 1000))) < 0 && errno == EINTR) {
                }
                // Zero ready means the patience ran out.
                if (ready == 0) ::kill(pid, SIGKILL);
                ::close(handle);
            }
            int status = 0;
            rusage usage{};
            // Reaps the program and collects its resource use; a signal interruption is retried.
            while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
            }
            reply.seconds = secondsSince(t0);
            // A program killed by SIGKILL, signal 9, reports 137.
            reply.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            reply.peakKib = usage.ru_maxrss;
        } else {
            reply.status = 127;
        }
        // The spawner's own peak goes with every reply.
        reply.spawnerPeakKib = ownPeakKib();
        // If the reply cannot be sent, the bench is gone and the spawner ends quietly.
        if (::send(socket, &reply, sizeof reply, MSG_NOSIGNAL) != ssize_t(sizeof reply)) _exit(0);
    }
}

} // namespace

// Only builds the shared spawner.
void Spawner::startEarly() {
    shared();
}

Spawner& Spawner::shared() {
    static Spawner spawner;
    return spawner;
}

Spawner::Spawner() {
    // Close-on-exec keeps both socket ends out of every program the spawner execs.
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        throw std::runtime_error(std::string("no socket for the spawner: ") + std::strerror(errno));
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error(std::string("cannot fork the spawner: ") + std::strerror(errno));
    // The child closes the bench's end and never returns from serve.
    if (pid == 0) {
        ::close(pair[0]);
        serve(pair[1]);
    }
    ::close(pair[1]);
    socket_ = pair[0];
    // Starts from this process's peak at the fork; each run replaces it with the peak the spawner
    // reports.
    ownPeakMib_ = double(ownPeakKib()) / 1024;
}

Spawner::Ended Spawner::run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                            const std::string& log, const cpu_set_t& cores, std::chrono::seconds patience) {
    // One request at a time on the one socket, so a reply read here always answers the request
    // just sent.
    static std::mutex oneAtATime;
    std::lock_guard lock(oneAtATime);
    Request request;
    request.args = uint32_t(args.size());
    request.env = uint32_t(env.size());
    request.patienceSeconds = patience.count();
    request.cores = cores;
    // The header goes as raw bytes; both sides are the same program, so the struct's layout
    // matches.
    std::string message(reinterpret_cast<const char*>(&request), sizeof request);
    for (const auto* list : {&args, &env})
        for (const std::string& text : *list)
            message.append(text.c_str(), text.size() + 1);
    message.append(log.c_str(), log.size() + 1);
    // The same limits serve enforces, checked here so a bad request throws instead of ending the
    // spawner.
    if (args.empty() || message.size() > kMostRequest)
        throw std::runtime_error("a request the spawner cannot take");
    if (::send(socket_, message.data(), message.size(), MSG_NOSIGNAL) != ssize_t(message.size()))
        throw std::runtime_error("the spawner is gone");
    Reply reply;
    ssize_t got;
    // Retried after a signal; anything but a whole reply means the spawner has ended.
    while ((got = ::recv(socket_, &reply, sizeof reply, 0)) < 0 && errno == EINTR) {
    }
    if (got != ssize_t(sizeof reply)) throw std::runtime_error("the spawner is gone");
    ownPeakMib_ = double(reply.spawnerPeakKib) / 1024;
    // Peak kiB become MiB: 204800 kiB gives 200.
    return {reply.status, reply.seconds, double(reply.peakKib) / 1024};
}

} // namespace benchsupport
