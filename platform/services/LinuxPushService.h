#pragma once
// Stand-in push service: nothing reaches a real push network. It records what the app asked of it
// (never logging credentials or tokens) and delivers payloads handed to injectPayload().
#include <vector>

#include "PushService.h"

namespace services {

class LinuxPushService : public PushService {
public:
    struct Feedback {
        int64_t actionId;
        std::string taskId;
        std::string messageId;
    };

    void start(const std::string& appId, const std::string& appKey, const std::string& appSecret,
               std::weak_ptr<PushServiceDelegate> delegate) override;
    void registerDeviceToken(const std::string& deviceToken) override;
    void resume() override;
    void sendFeedbackMessage(int64_t actionId, const std::string& taskId,
                             const std::string& messageId) override;

    // Delivers a payload to the delegate on a later turn of the main run loop.
    void injectPayload(const std::string& payload, const std::string& taskId = "task",
                       const std::string& messageId = "message", bool offLine = false);

    bool started() const { return started_; }
    const std::string& appId() const { return appId_; }
    bool hasDeviceToken() const { return !deviceToken_.empty(); }
    int resumeCount() const { return resumeCount_; }
    const std::vector<Feedback>& feedback() const { return feedback_; }

protected:
    bool started_{false};
    std::string appId_;
    std::string deviceToken_;
    int resumeCount_{0};
    std::vector<Feedback> feedback_;
    std::weak_ptr<PushServiceDelegate> delegate_;
};

} // namespace services
