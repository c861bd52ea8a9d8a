// The app quits whatever is on its way: the executable plays a road that ends with a tender, an
// avatar upload and pictures held at the stand-in service, and exits as any run does. Before, the
// held step's overlay was hidden (animated) from a destructor that ran while the process exited,
// after the animation list was gone: the heap was corrupted and the run aborted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "process/RunProgram.h"
#include "service/TestService.h"

namespace {

namespace fs = std::filesystem;
using testsupport::runProgram;
using testsupport::TestService;

// Longer than the whole run: the stand-in lets the held answers go only as it stops.
constexpr double kHeld = 600;

fs::path freshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("brevanto-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "album");
    return dir;
}

TEST(QuitInFlight, ATenderAnUploadAndPicturesOnTheirWayTheAppExitsCleanly) {
    const fs::path dir = freshFolder("quit-in-flight");
    fs::copy_file(ALBUM_PICTURE, dir / "album" / "photo.png");
    // What runs at exit ran against freed memory: the heap broke in most runs, not in all. Two runs
    // (each its own process, service and data folder) see it far more often than one.
    for (int round = 0; round < 2; ++round) {
        TestService service;
        for (const char* path : {"/appBorrowTender/ saveTender.app", "/appUserAccount/headPhoto.app",
                                 "/images/banner_newcomer.png", "/images/banner_invite.png",
                                 "/images/banner_safety.png", "/images/avatar_demo.png"})
            service.setFault(path, service::Fault::delay(kHeld));
        const fs::path data = dir / ("data" + std::to_string(round));
        const auto run = runProgram({BREVANTO_EXE, "--headless", "--script", QUIT_SCENARIO, "--shots",
                                     (dir / "shots").string(), "--dataDir=" + data.string(), "--service-host",
                                     service.baseUrl(), "--ca-file", TestService::caFile(), "--album-dir",
                                     (dir / "album").string()});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.lastLineStartingWith("scenario: ").ends_with("steps passed")) << run.output;
        // Under AddressSanitizer a use of a destroyed static is reported even where it does not crash.
        EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
        // The upload and the pictures had reached the stand-in, where they were held: the run quit
        // with them on their way. The tender was sent as the run ended (its step held, its overlay
        // up); it may not have arrived yet, and it never came twice.
        EXPECT_EQ(service.requests("/appUserAccount/headPhoto.app").size(), 1u);
        EXPECT_GE(service.requests("/images/banner_newcomer.png").size(), 1u);
        EXPECT_LE(service.requests("/appBorrowTender/ saveTender.app").size(), 1u);
    }
    fs::remove_all(dir);
}

} // namespace
