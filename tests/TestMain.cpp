// The main of every test binary. It runs the tests as GoogleTest's own main does; when CTest runs
// one group of named cases (tests/GroupTests.cmake adds --expect-tests=N to the group's filter),
// it also checks that the group ran as many cases as it names, and tells CTest when cases skipped.
//   - Fewer cases than named (a filter that matches nothing or less than it should, a case left
//     out of the list, a process that exits in the middle of a case): the group fails.
//   - The group runs in a child process, and its parent passes the group only when the child
//     reported that it came to the end of main. A case that ends the process with _exit() or
//     std::quick_exit() (no exit handler runs, and the exit code may well be 0) fails its group.
//   - No case failed but some skipped (GTEST_SKIP): the group ends with kSkipped, which CTest
//     reports as skipped (SKIP_RETURN_CODE) rather than as passed. A failure always wins.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit code CTest takes for "skipped" (tests/GroupTests.cmake sets it as SKIP_RETURN_CODE).
constexpr int kSkipped = 77;

// The group's case count, -1 when the binary runs without one (by hand).
long expected = -1;
// The process running the group (a child it forks and that exits is not the group).
pid_t groupProcess = 0;
bool finished = false;

// Reads and removes --expect-tests=N; false when it is given but is not a count.
bool takeExpectedCount(int& argc, char** argv) {
    const char* flag = "--expect-tests=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0) continue;
        const char* text = argv[i] + std::strlen(flag);
        char* end = nullptr;
        expected = std::strtol(text, &end, 10);
        if (!*text || *end || expected < 0) return false;
        for (int j = i; j < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return true;
}

// A case that ends the process with exit() while the group runs: the cases after it never run.
void exitedEarly() {
    if (finished || ::getpid() != groupProcess) return;
    std::fprintf(stderr, "[  GROUP   ] the process exited before the group's %ld case(s) had run\n",
                 expected);
    std::fflush(stderr);
    ::_exit(1);
}

// Set by the group's process when it reaches the end of main, read by its parent (shared memory).
std::atomic<bool>* reported = nullptr;

// Runs the rest of main in a child process and returns in it; the parent waits for the child and
// ends with its exit code, or with a failure when the child ended without reporting: a case that
// called _exit() or std::quick_exit() skipped the exit handlers that would have caught it. A child
// that was killed by a signal is ended by the same signal in the parent, as CTest would have seen.
void runInChild() {
    void* page =
        ::mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("[  GROUP   ] mmap");
        std::exit(1);
    }
    reported = new (page) std::atomic<bool>(false);
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("[  GROUP   ] fork");
        std::exit(1);
    }
    if (child == 0) {
        // CTest ends the process it started (at a time-out, say): the group ends with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        return;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("[  GROUP   ] waitpid");
            ::_exit(1);
        }
    }
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (!reported->load()) {
        std::fprintf(stderr,
                     "[  GROUP   ] the process ended (exit code %d) before the group's %ld case(s) had "
                     "run: a case ended it\n",
                     code, expected);
        ::_exit(code == 0 || code == kSkipped ? 1 : code);
    }
    // The parent's own exit handlers have nothing to do (the child ran the group).
    ::_exit(code);
}

} // namespace

int main(int argc, char** argv) {
    if (!takeExpectedCount(argc, argv)) {
        std::fprintf(stderr, "--expect-tests needs a count of cases\n");
        return 1;
    }
    testing::InitGoogleMock(&argc, argv);
    // A death test's child runs one statement of its case; the group is its parent's.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) expected = -1;
    if (expected >= 0 && !GTEST_FLAG_GET(list_tests)) {
        runInChild();
        groupProcess = ::getpid();
        std::atexit(exitedEarly);
    }
    const int result = RUN_ALL_TESTS();
    finished = true;
    if (expected < 0 || GTEST_FLAG_GET(list_tests)) return result;
    reported->store(true);

    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    const int ran = unit.successful_test_count() + unit.failed_test_count() + unit.skipped_test_count();
    if (unit.test_to_run_count() != expected || ran != expected) {
        std::printf("[  GROUP   ] ran %d of the %ld case(s) the group names: its list and the binary's "
                    "cases differ\n",
                    ran, expected);
        return 1;
    }
    if (result == 0 && unit.skipped_test_count() > 0) {
        std::printf("[  GROUP   ] %d case(s) passed and %d skipped: the group is reported as skipped\n",
                    unit.successful_test_count(), unit.skipped_test_count());
        return kSkipped;
    }
    return result;
}
