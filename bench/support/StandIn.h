#pragma once
// The stand-in service in the bench's own process, for the network benches.
#include <memory>
#include <stdexcept>
#include <string>

#include "Service.h"
#include "base/Settings.h"
#include "tls/TestCertificates.h"

namespace benchsupport {

// Starts the stand-in on the test certificate (its codes fixed, its console quiet) and has the
// network trust it; throws when it cannot start.
inline std::unique_ptr<service::Service> startStandIn() {
    auto& certs = testsupport::TestCertificates::shared();
    service::Options options;
    options.certFile = certs.certFile();
    options.keyFile = certs.keyFile();
    options.fixedCode = "246810";
    options.console = [](const std::string&) {};
    auto standIn = std::make_unique<service::Service>(options);
    std::string error;
    if (!standIn->start(error)) throw std::runtime_error("the stand-in did not start: " + error);
    base::Settings::shared().setOverride("caFile", certs.caFile());
    return standIn;
}

} // namespace benchsupport
