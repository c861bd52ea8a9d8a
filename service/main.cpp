// brevanto-service: the local stand-in of the operator's HTTPS service.
//   brevanto-service --cert FILE --key FILE [--port N] [--host H] [--data DIR] [--web DIR]
//                    [--fixed-code CODE] [--des-key KEY]
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include <unistd.h>

#include "Service.h"
#include "base/Settings.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

void usage() {
    std::cerr
        << "usage: brevanto-service --cert FILE --key FILE [--port N (0 = any free port, default 8443)]\n"
           "                        [--host 127.0.0.1] [--data DIR] [--web DIR]\n"
           "                        [--fixed-code CODE] [--des-key KEY]\n";
}

} // namespace

int main(int argc, char** argv) {
    service::Options options;
    options.port = 8443;
    options.desKey = base::Settings::shared().string("desKey", "HVNTKYEW");
    options.fixedCode = base::Settings::shared().string("serviceFixedCode", "");
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        auto eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        } else if (arg != "--help" && i + 1 < argc) {
            value = argv[++i];
        }
        if (arg == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || port < 0 || port > 65535) {
                std::cerr << "brevanto-service: the port must be a number from 0 to 65535\n";
                return 2;
            }
            options.port = static_cast<int>(port);
        } else if (arg == "--host") {
            options.host = value;
        } else if (arg == "--cert") {
            options.certFile = value;
        } else if (arg == "--key") {
            options.keyFile = value;
        } else if (arg == "--data") {
            options.dataDir = value;
        } else if (arg == "--web") {
            options.webDir = value;
        } else if (arg == "--fixed-code") {
            options.fixedCode = value;
        } else if (arg == "--des-key") {
            options.desKey = value;
        } else {
            usage();
            return arg == "--help" ? 0 : 2;
        }
    }
    if (options.certFile.empty() || options.keyFile.empty()) {
        usage();
        return 2;
    }
    if (options.desKey.size() < 8) {
        std::cerr << "brevanto-service: the DES key needs 8 characters\n";
        return 2;
    }
    service::Service svc(options);
    std::string error;
    if (!svc.start(error)) {
        std::cerr << "brevanto-service: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::cout << "brevanto-service listening on " << svc.baseUrl() << std::endl;
    while (!stopRequested)
        pause();
    svc.stop();
    return 0;
}
