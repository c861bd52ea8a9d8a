#include "ApplicationServices.h"

#include "PhoneDialer.h"
#include "base/Log.h"
#include "base/Random.h"
#include "ui/Application.h"

namespace services {

void connectApplication(ui::Application& application) {
    application.urlOpener = [](const std::string& url) {
        if (!PhoneDialer::dialNumber(url).empty()) return PhoneDialer::shared()->openUrl(url);
        // No browser or other app is started from here: the app shows its web pages itself.
        base::Log::line("openURL: no handler for this kind of address");
        return false;
    };
    application.remoteNotificationRegistrar = [](auto answer) {
        // A device token as the push network would hand one out: 32 random bytes, kept for the process.
        static const std::string token = [] {
            std::string bytes(32, '\0');
            base::Random::bytes(bytes.data(), bytes.size());
            return bytes;
        }();
        answer(token, "");
    };
}

} // namespace services
