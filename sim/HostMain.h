#pragma once
// The process entry of the hosts: reads the flags, starts the application with its delegate and
// hands control to the desktop window or to the headless scenario runner.
//   brevanto [--window-scale S] [--SETTING VALUE ...]                    desktop window
//   brevanto --headless --script FILE --shots DIR [--SETTING VALUE ...]   scenario, then exit
//   brevanto --until-shown TEXT [--skip-idle-waits] [...]                 desktop window until TEXT
//                                                                          is shown (launch figures)
// Every setting key is a flag too, written in dashes or as the key ("--data-dir DIR" or
// "--dataDir=DIR" for "dataDir"); `brevanto --help` lists the flags and the keys.
#include <functional>
#include <memory>
#include <string>

#include "ScriptRunner.h"
#include "ui/ApplicationDelegate.h"

namespace base {
class ManualClock;
}

namespace sim {

class DesktopHost;

using DelegateFactory = std::function<std::shared_ptr<ui::ApplicationDelegate>()>;

struct HostOptions {
    bool headless{false};
    std::string script;
    std::string shots;
    // Pixels per point of the desktop window; 0: the largest of 2, 1.5, 1.25, 1, 0.75 and 0.5 that
    // fits the display.
    double windowScale{0};
    // Set when --help was asked for: the text to print (nothing else runs).
    std::string help;
    // Desktop window, for launch figures: ends once a frame showing this text, with the pictures
    // asked for landed, has been shown.
    std::string untilShown;
    // Desktop window: while nothing is in flight, the app's clock jumps to its next timer rather
    // than waiting for it.
    bool skipIdleWaits{false};
};

// False with a message on flags that make no sense (an unknown flag included). Settings given as
// flags are set as overrides.
bool parseArguments(int argc, char** argv, HostOptions& options, std::string& error);
// Runs the host; returns the process exit code. `screens` serves the scenarios' `open` step.
int hostMain(int argc, char** argv, const DelegateFactory& makeDelegate, const ScreenCatalog& screens = {});
// Starts the application (delegate, launch) on the current run loop.
void startApplication(const DelegateFactory& makeDelegate);
// Pumps an open desktop window until it closes or, with `options.untilShown`, until the text is on
// screen with no picture in flight and a frame drawn since then is shown (or the frame on screen
// is that one already); then ends the application. With `options.skipIdleWaits` the run loop gets a
// steady clock that, whenever nothing is in flight (no transfer, answer or picture), jumps to the
// next timer instead of waiting for it. Returns the exit code.
int runDesktop(DesktopHost& host, const HostOptions& options);
// The headless host's clock: it moves only with the scenario's waits, so a run's timing repeats
// exactly; its wall time starts at the real time, so dates and countdowns against the service's
// times read as a user would see them.
std::shared_ptr<base::ManualClock> headlessClock();
// Runs the scenario, prints the screenshots written and a closing line ("scenario: N steps passed"
// or the failure); returns 0, or 2 when a step failed.
int runHeadless(const HostOptions& options, const DelegateFactory& makeDelegate,
                const ScreenCatalog& screens = {});

} // namespace sim
