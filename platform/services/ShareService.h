#pragma once
// The social-sharing service: registered once with the sharing key and the platforms; shares a
// text, one image, a link and a title to one platform, or opens its own editor for one platform,
// and reports the outcome on the main thread. shared() is the Linux stand-in unless a test installs
// a fake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "gfx/Image.h"

namespace services {

// Platform codes.
enum SharePlatform : int { SinaWeibo = 1, WechatSession = 22, WechatTimeline = 23, QQFriend = 24 };
// Outcome states handed to the state callback.
enum ShareState : int { ShareSuccess = 1, ShareFail = 2, ShareCancel = 3 };

struct ShareContent {
    std::string text;
    std::shared_ptr<gfx::Image> image;
    std::string url;
    std::string title;
    int type{0}; // 0: automatic
};

// The outcome state and, for a failure that names its cause, the error's text ("" otherwise).
using ShareStateHandler = std::function<void(int state, const std::string& error)>;

class ShareService {
public:
    virtual ~ShareService() = default;

    static std::shared_ptr<ShareService> shared();
    static void setShared(std::shared_ptr<ShareService> service);

    // `credentials`: per platform, e.g. {"22": {"appId": ..., "appSecret": ...}}.
    virtual void registerApp(const std::string& appKey, const std::vector<int>& platforms,
                             const base::Value& credentials) = 0;
    virtual void share(int platform, const ShareContent& content, ShareStateHandler onState) = 0;
    virtual void showShareEditor(int platform, const ShareContent& content, ShareStateHandler onState) = 0;
};

} // namespace services
