/*
 * Implements push-service selection and the Linux service, which only records calls and reports
 * back through the delegate. start() stores the delegate that every later delivery uses. Both the
 * client registration and injected payloads reach the delegate on a later turn of the main run
 * loop, through a weak reference.
 */
#include "PushService.h"

#include "LinuxPushService.h"
#include "base/Log.h"
#include "base/RunLoop.h"

namespace services {

namespace {
std::shared_ptr<PushService>& installedPushService() {
    static std::shared_ptr<PushService> service = std::make_shared<LinuxPushService>();
    return service;
}
} // namespace

std::shared_ptr<PushService> PushService::shared() {
    return installedPushService();
}
void PushService::setShared(std::shared_ptr<PushService> service) {
    // A null argument restores a fresh default service.
    installedPushService() = service ? std::move(service) : std::make_shared<LinuxPushService>();
}

// The key and secret are accepted and ignored. Only the id and the delegate are kept.
void LinuxPushService::start(const std::string& appId, const std::string&, const std::string&,
                             std::weak_ptr<PushServiceDelegate> delegate) {
    started_ = true;
    appId_ = appId;
    delegate_ = std::move(delegate);
    base::Log::line("push service (stand-in): started");
    // Posted, so didRegisterClient arrives after start() returns. A delegate gone by then gets
    // nothing.
    base::RunLoop::main().post([weak = delegate_] {
        if (auto d = weak.lock()) d->didRegisterClient("linux-stand-in");
    });
}

void LinuxPushService::registerDeviceToken(const std::string& deviceToken) {
    deviceToken_ = deviceToken;
    // The token itself is kept but never written to the log.
    base::Log::line("push service (stand-in): device token registered");
}

void LinuxPushService::resume() {
    ++resumeCount_;
}

void LinuxPushService::sendFeedbackMessage(int64_t actionId, const std::string& taskId,
                                           const std::string& messageId) {
    feedback_.push_back({actionId, taskId, messageId});
}

void LinuxPushService::injectPayload(const std::string& payload, const std::string& taskId,
                                     const std::string& messageId, bool offLine) {
    // Captures copies of the delegate and app id as they are now, so a later start() with another
    // id or delegate does not change this delivery.
    base::RunLoop::main().post([weak = delegate_, payload, taskId, messageId, offLine, appId = appId_] {
        if (auto d = weak.lock()) d->didReceivePayload(payload, taskId, messageId, offLine, appId);
    });
}

} // namespace services
