#pragma once
// The page helper: the process (brevanto-page, built from this tree) that parses, styles, lays out
// and draws the web view's pages, so that whatever a page costs, it costs there. One helper serves
// the process's pages one at a time and is started again when it ended; a thread of the platform
// hands it each page and reads its answer, and the answer lands on the main thread.
//
// The kernel holds each page to its limits: the helper's CPU time (a CPU-time timer the helper
// arms for each page, and RLIMIT_CPU set on it from outside half a second to a second and a half
// later), its address space (RLIMIT_AS: what it holds between pages and the page's memory on top;
// a sanitizer build's runtime reserves the address space up front and bounds the helper's resident
// memory instead), and a time on the clock after which the helper is killed. An answer past kMaxAnswerBytes
// is not read. A helper past any of them, or ended any other way, answers nothing: the page is not shown. A
// page given up (a newer page, the view gone) while the helper works on it ends the helper.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "PageAnswer.h"
#include "PageRequest.h"

namespace web {

// How a page's layout ended.
enum class PageEnd : uint8_t {
    Shown,          // laid out: the answer came
    CpuLimit,       // the helper ran out of CPU time
    MemoryLimit,    // the helper ran out of memory
    Deadline,       // the helper took too long on the clock and was ended
    AnswerTooLarge, // the answer was past kMaxAnswerBytes and was not read
    Failed,         // the helper ended otherwise, or its answer was not one
    NoHelper,       // there is no helper to start
};

// How it ended, for the log ("its CPU time ran out", ...).
const char* describe(PageEnd end);

class PageHelper {
public:
    // The limits of one page, from the settings "pageCpuSeconds", "pageMemoryMB" and "pageSeconds".
    struct Limits {
        double cpuSeconds{3};
        double memoryMB{512};
        double seconds{10};
    };
    static Limits limits();

    // The largest answer read: past it the helper is ended.
    static constexpr size_t kMaxAnswerBytes = 16u << 20;

    // A page handed to the helper: letting go of it gives the page up.
    class Job;
    using Done = std::function<void(std::shared_ptr<const PageAnswer> answer, PageEnd end)>;

    static PageHelper& shared();

    // Lays `request` out in the helper (the CPU time of Limits set into it); `done` runs on the
    // main thread on a later turn, with the answer or how the layout ended, unless the job was let
    // go first. Until then the page counts among the unanswered requests and the pictures in
    // flight (net::HttpClient, net::ImageLoader): hosts that move a manual clock, and pictures of
    // the screen, wait for it. Main thread only.
    std::shared_ptr<Job> layOut(PageRequest request, Done done);

    // Where the helper is: the setting "pageHelper" when set, else beside the running program,
    // else where the build made it. "" when none of them is an executable file.
    static std::string helperPath();
    // Whether the helper is at work on a page.
    bool pageAtWork() const;
    // The CPU time the helper spent on the last page it ended or answered, in seconds (its limit
    // shows there).
    double lastPageCpuSeconds() const;

    struct Impl;

private:
    PageHelper();
    std::shared_ptr<Impl> impl_;
};

} // namespace web
