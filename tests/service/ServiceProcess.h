/*
 * Runs the service executable as a child process for one test. The constructor forks, points the
 * child's stdout at a pipe and execs the program with the shared test certificate and key on port
 * 0. It then reads the child's first output line to learn the port the service chose. The
 * destructor sends SIGTERM and waits for the child, and residentKb reads the child's memory from
 * /proc while it runs.
 */
#pragma once
// The stand-in service's own program, started on a free port for a test and stopped at its end.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tls/TestCertificates.h"

namespace testsupport {

class ServiceProcess {
public:
    ServiceProcess() {
        int out[2];
        // If the pipe fails, pid_ stays -1 and port_ 0, so the destructor does nothing and port()
        // reports 0.
        if (::pipe(out) != 0) return;
        const auto& certs = testsupport::TestCertificates::shared();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(BREVANTO_SERVICE_EXE, BREVANTO_SERVICE_EXE, "--cert", certs.certFile().c_str(), "--key",
                    certs.keyFile().c_str(), "--port", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // "brevanto-service listening on https://127.0.0.1:PORT"
        std::string line;
        char c;
        // Reads one byte at a time up to the first newline, so nothing after the listening line is
        // consumed. If the child ends before writing a newline, the loop stops at end of file.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        const auto colon = line.rfind(':');
        // port_ stays 0 unless the line contains "listening" and a colon; the digits after the
        // last colon are parsed as the port.
        if (line.find("listening") != std::string::npos && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~ServiceProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    int port() const { return port_; }
    // Resident memory in kB (VmRSS), 0 when it cannot be read.
    long residentKb() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
        std::string key;
        // Reads the file a word at a time, skipping the rest of each line until a line starts with
        // the VmRSS key.
        while (in >> key) {
            if (key == "VmRSS:") {
                long kb = 0;
                in >> kb;
                return kb;
            }
            in.ignore(1 << 16, '\n');
        }
        return 0;
    }

private:
    pid_t pid_{-1};
    int port_{0};
};

} // namespace testsupport
