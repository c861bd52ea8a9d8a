#pragma once
// The process entry of the hosts: reads the flags, starts the application with its delegate and
// hands control to the desktop window or to the headless scenario runner.
//   brevanto [--window-scale S] [--KEY=VALUE ...]               desktop window
//   brevanto --headless --script FILE --shots DIR [--KEY=VALUE]   scenario, then exit
// Other flags set settings ("--screenWidth=414", "--data-dir DIR" for "dataDir").
#include <functional>
#include <memory>
#include <string>

#include "ui/ApplicationDelegate.h"

namespace sim {

using DelegateFactory = std::function<std::shared_ptr<ui::ApplicationDelegate>()>;

struct HostOptions {
    bool headless{false};
    std::string script;
    std::string shots;
    // Pixels per point of the desktop window; 0: the screen's scale.
    double windowScale{0};
};

// False with a message on flags that make no sense.
bool parseArguments(int argc, char** argv, HostOptions& options, std::string& error);
// Runs the host; returns the process exit code.
int hostMain(int argc, char** argv, const DelegateFactory& makeDelegate);
// Starts the application (delegate, launch) on the current run loop.
void startApplication(const DelegateFactory& makeDelegate);
int runHeadless(const HostOptions& options, const DelegateFactory& makeDelegate);

} // namespace sim
