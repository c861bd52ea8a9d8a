#pragma once
// Runs a program to its end, as a shell would: the arguments as given (no shell in between), the
// test's own environment, standard output and standard error kept together in the order written.
#include <string>
#include <vector>

namespace testsupport {

struct ProgramRun {
    // The exit status; -1 when the program could not start or was killed by a signal.
    int status{-1};
    std::string output;
    // The last line printed that starts with `prefix` ("" when none), without its line break. Tools
    // may print after a program's own last line (a sanitizer's summary at exit).
    std::string lastLineStartingWith(const std::string& prefix) const;
};

ProgramRun runProgram(const std::vector<std::string>& args);

} // namespace testsupport
