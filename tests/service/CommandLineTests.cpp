// The service's command line: --help lists every flag and the settings behind them; a flag it
// does not know, a missing certificate, a port out of range and a short DES key each stop it with
// a message before it listens, and so does a port another service listens on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "process/RunProgram.h"
#include "service/TestService.h"
#include "tls/TestCertificates.h"

namespace {

using testsupport::runProgram;

TEST(ServiceCommandLine, HelpListsEveryFlagAndTheSettingsBehindThem) {
    auto run = runProgram({BREVANTO_SERVICE_EXE, "--help"});
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* part : {"--cert", "--key", "--port", "--host", "--data", "--web", "--fixed-code",
                             "--code-lifetime", "--des-key", "\"serviceFixedCode\"", "\"desKey\""})
        EXPECT_NE(run.output.find(part), std::string::npos) << part;
}

TEST(ServiceCommandLine, BadFlagsStopItWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    for (const auto& c : std::vector<Case>{
             {{}, "--cert is required"},
             {{"--cert", "c.pem", "--key", "k.pem", "--verbose"}, "--verbose"},
             {{"--cert", "c.pem", "--key", "k.pem", "--port", "70000"}, "--port"},
             {{"--cert", "c.pem", "--key", "k.pem", "--des-key", "short"}, "the DES key needs 8 characters"},
         }) {
        std::vector<std::string> args = {BREVANTO_SERVICE_EXE};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto run = runProgram(args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("listening"), std::string::npos) << run.output;
    }
}

// A second service on a port in use would share it with the first (the kernel splitting the
// clients between two services with separate state): it refuses to start instead.
TEST(ServiceCommandLine, APortInUseStopsItWithAMessage) {
    testsupport::TestService first;
    const auto& certs = testsupport::TestCertificates::shared();
    // A service that did start is killed after a while (and the case fails).
    auto run =
        runProgram({"/usr/bin/timeout", "-s", "KILL", "20", BREVANTO_SERVICE_EXE, "--cert", certs.certFile(),
                    "--key", certs.keyFile(), "--host", "127.0.0.1", "--port", std::to_string(first.port())});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("127.0.0.1:" + std::to_string(first.port()) + ": the port is in use"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("listening"), std::string::npos) << run.output;
}

} // namespace
