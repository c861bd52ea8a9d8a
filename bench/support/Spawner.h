#pragma once
// Whole processes started for a bench by a small process of its own, so that their figures are
// theirs. The kernel counts the peak resident size of a process started from the bench itself
// (posix_spawn shares the bench's memory until the exec) from the bench's own peak: after a
// figure whose bench held a 40 MB answer, every child would report the bench's 300 MiB. The
// spawner is forked first thing in main(), while the bench is a few MiB, and starts every child
// with fork and exec; a child's peak is then its own, or at least the spawner's few MiB.
#include <sched.h>

#include <chrono>
#include <string>
#include <vector>

namespace benchsupport {

class Spawner {
public:
    struct Ended {
        // The exit status, or 128 + the signal that ended it; 127 when it could not be started.
        int status{-1};
        // From the start to the end of the process.
        double seconds{0};
        // The peak resident size of the process (the kernel's count), in MiB.
        double peakMib{0};
    };

    // Forks the spawner. Call it first thing in main(), before the bench has grown; a bench that
    // does not has the spawner forked at its first run() (its children then count from there).
    static void startEarly();
    static Spawner& shared();

    // Runs `args` (the first the executable's path) with the environment `env`, its output and
    // errors to the file `log`, on the cores of `cores`, until it ends; one still running after
    // `patience` is killed.
    Ended run(const std::vector<std::string>& args, const std::vector<std::string>& env,
              const std::string& log, const cpu_set_t& cores, std::chrono::seconds patience);

    // The spawner's own peak resident size (MiB): the least peak a child can report.
    double ownPeakMib() const { return ownPeakMib_; }

private:
    Spawner();
    int socket_{-1};
    double ownPeakMib_{0};
};

} // namespace benchsupport
