#pragma once
// Test fake of the push service: records like the stand-in, logs nothing, and delivers an
// injected payload at once.
#include "LinuxPushService.h"

namespace services {

class FakePushService : public LinuxPushService {
public:
    void start(const std::string& appId, const std::string&, const std::string&,
               std::weak_ptr<PushServiceDelegate> delegate) override {
        started_ = true;
        appId_ = appId;
        delegate_ = std::move(delegate);
    }
    void registerDeviceToken(const std::string& deviceToken) override { deviceToken_ = deviceToken; }
    // Synchronous delivery.
    void deliver(const std::string& payload, const std::string& taskId = "task",
                 const std::string& messageId = "message", bool offLine = false) {
        if (auto d = delegate_.lock()) d->didReceivePayload(payload, taskId, messageId, offLine, appId_);
    }
    const std::string& deviceToken() const { return deviceToken_; }
};

} // namespace services
