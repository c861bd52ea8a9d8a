#pragma once
// The push-notification service client: started with the application's id, key and secret and a
// delegate; given the device token; resumed on background fetch; each payload acknowledged with a
// feedback action. shared() is the Linux stand-in unless a test installs a fake.
#include <cstdint>
#include <memory>
#include <string>

namespace services {

// Callbacks of the push service, on the main thread.
class PushServiceDelegate {
public:
    virtual ~PushServiceDelegate() = default;
    // The service registered this installation under `clientId`.
    virtual void didRegisterClient(const std::string& clientId) { (void)clientId; }
    // A message arrived: its payload bytes, task and message ids, whether it was held while offline.
    virtual void didReceivePayload(const std::string& payload, const std::string& taskId,
                                   const std::string& messageId, bool offLine, const std::string& appId) = 0;
};

class PushService {
public:
    virtual ~PushService() = default;

    static std::shared_ptr<PushService> shared();
    static void setShared(std::shared_ptr<PushService> service);

    virtual void start(const std::string& appId, const std::string& appKey, const std::string& appSecret,
                       std::weak_ptr<PushServiceDelegate> delegate) = 0;
    virtual void registerDeviceToken(const std::string& deviceToken) = 0;
    // Background fetch: the service picks up what it missed.
    virtual void resume() = 0;
    // Acknowledges one message with a feedback action (90001: received).
    virtual void sendFeedbackMessage(int64_t actionId, const std::string& taskId,
                                     const std::string& messageId) = 0;
};

} // namespace services
