/*
 * Starts a program with posix_spawn, with standard input read from /dev/null and both output
 * streams duplicated onto one temporary file, waits for it to end, then reads that file back into
 * the result. lastLineStartingWith scans the captured text line by line, and the last match wins.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace testsupport {

std::string ProgramRun::lastLineStartingWith(const std::string& prefix) const {
    std::string found;
    size_t start = 0;
    // Each pass takes one line. A final line with no break still counts, because its end falls
    // back to output.size(). For "a=1\nb\na=2" with prefix "a=", found becomes "a=1", then "a=2".
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (output.compare(start, prefix.size(), prefix) == 0) found = output.substr(start, end - start);
        start = end + 1;
    }
    return found;
}

ProgramRun runProgram(const std::vector<std::string>& args) {
    ProgramRun run;
    // An empty argument list or a failed tmpfile leaves status at -1 and output empty.
    if (args.empty()) return run;
    // Both streams go to one unnamed file, so their order is kept without reading two pipes.
    std::FILE* sink = std::tmpfile();
    if (!sink) return run;
    int fd = fileno(sink);
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fd, STDERR_FILENO);
    pid_t pid = 0;
    // argv[0] is used as a path, with no PATH search, so the first argument must name the
    // program's file.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0) {
        int status = 0;
        // The status is set only when waitpid reaps this child and it exited normally. A signal
        // death keeps -1.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
        // The child wrote through a duplicate of this descriptor, which shares the file offset, so
        // the stream is rewound before reading from the start.
        std::rewind(sink);
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0)
            run.output.append(buffer, n);
    }
    std::fclose(sink);
    return run;
}

} // namespace testsupport
