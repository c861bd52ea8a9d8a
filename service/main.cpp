// brevanto-service: the local stand-in of the operator's HTTPS service.
//   brevanto-service --cert FILE --key FILE [--port N] [--host H] [--data DIR] [--web DIR]
//                    [--fixed-code CODE] [--des-key KEY] [--answer-delay SECONDS] [--code-lifetime SECONDS]
// `brevanto-service --help` lists the flags and the settings they default to.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "Service.h"
#include "base/Settings.h"

namespace {

// Written only by onSignal and read by main's wait loop; being a volatile sig_atomic_t is what
// makes a write from inside the handler visible to main once pause returns.
volatile std::sig_atomic_t stopRequested = 0;

// The handler only raises the flag; stopping the service happens back in main, outside signal
// context.
void onSignal(int) {
    stopRequested = 1;
}

} // namespace

int main(int argc, char** argv) {
    service::Options options;
    // Options are filled from defaults and settings first; cli.parse then writes into the same
    // fields, so a flag given on the command line replaces what the settings supplied.
    options.port = 8443;
    // Two flags default to settings, so the run scripts and the app can share them.
    options.desKey = base::Settings::shared().string("desKey");
    // An empty fixed code is what selects random, printed codes for each SMS and e-mail.
    options.fixedCode = base::Settings::shared().string("serviceFixedCode", "");

    CLI::App cli{"brevanto-service: the local stand-in of the operator's HTTPS service, on 127.0.0.1.",
                 "brevanto-service"};
    // A flag given more than once keeps its last value instead of failing the parse.
    cli.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    cli.set_help_flag("-h,--help", "Shows the flags and the settings, then exits");
    cli.add_option("--cert", options.certFile, "The server certificate (PEM)")->type_name("FILE")->required();
    cli.add_option("--key", options.keyFile, "The certificate's private key (PEM)")
        ->type_name("FILE")
        ->required();
    cli.add_option("--port", options.port, "The port; 0 takes any free one (printed at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    cli.add_option("--host", options.host, "The address to listen on")->capture_default_str();
    cli.add_option("--answer-delay", options.answerDelaySeconds,
                   "Seconds every answer waits before it is made, as over a slow network (default 0)")
        ->check(CLI::Range(0.0, 10.0))
        ->type_name("SECONDS");
    cli.add_option(
           "--code-lifetime", options.codeLifetimeSeconds,
           "Seconds an SMS or e-mail code stays good (default 300); it is also void after 5 wrong tries")
        ->check(CLI::Range(1.0, 86400.0))
        ->type_name("SECONDS");
    cli.add_option("--data", options.dataDir, "The demo data folder (default: service/data)")
        ->type_name("DIR");
    cli.add_option("--web", options.webDir, "The web pages and images folder (default: service/web)")
        ->type_name("DIR");
    const std::string settings = "Settings (also in settings.json and as BREVANTO_* variables)";
    // Three spellings name the same setting, so the settings file's key, its kebab form and the
    // short flag are all accepted.
    cli.add_option("--fixed-code,--service-fixed-code,--serviceFixedCode", options.fixedCode,
                   "setting \"serviceFixedCode\" (BREVANTO_SERVICE_FIXED_CODE): every SMS and e-mail code; "
                   "unset, each code is random and printed")
        ->type_name("CODE")
        ->group(settings);
    cli.add_option("--des-key,--desKey", options.desKey,
                   "setting \"desKey\" (BREVANTO_DES_KEY): the key of the passwords the app sends (8 "
                   "characters)")
        ->type_name("KEY")
        ->group(settings);
    // The exit codes differ: help exits 0, a bad or missing flag exits 2, and a service that
    // cannot start exits 1.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "brevanto-service: " << e.what() << " (brevanto-service --help lists the flags)\n";
        return 2;
    }
    // The key is checked only after parsing, so --des-key can still supply it; if settings.json
    // failed to load, that reason is printed first, since it is a likely cause of a missing key.
    if (options.desKey.size() < 8) {
        if (const auto& why = base::Settings::shared().loadError(); !why.empty())
            std::cerr << "brevanto-service: the settings cannot be read (" << why << ")\n";
        std::cerr << "brevanto-service: the DES key needs 8 characters\n";
        return 2;
    }
    service::Service svc(options);
    std::string error;
    if (!svc.start(error)) {
        std::cerr << "brevanto-service: " << error << "\n";
        return 1;
    }
    // The handlers go in only after a successful start, so a signal that arrives earlier still
    // ends the process the default way.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "brevanto-service listening on " << svc.baseUrl() << std::endl;
    // pause returns each time a caught signal's handler has run; checking the flag again means
    // only onSignal ends the loop.
    while (!stopRequested)
        pause();
    svc.stop();
    return 0;
}
