/*
 * registerApp keeps only the key and the platform list and drops the credentials. share and
 * showShareEditor differ only in the `editor` flag of the record they append. Both call the
 * handler before they return, so a test can check the outcome right after the call, and a null
 * handler still leaves the share recorded.
 */
#pragma once
// Test fake of the sharing service: records every share and answers with `nextState` (and
// `nextError`), at once.
#include "ShareService.h"

namespace services {

class FakeShareService : public ShareService {
public:
    struct Shared {
        int platform;
        bool editor;
        ShareContent content;
    };

    void registerApp(const std::string& appKey, const std::vector<int>& platforms,
                     const base::Value&) override {
        this->appKey = appKey;
        this->platforms = platforms;
    }
    void share(int platform, const ShareContent& content, ShareStateHandler onState) override {
        shares.push_back({platform, false, content});
        if (onState) onState(nextState, nextError);
    }
    void showShareEditor(int platform, const ShareContent& content, ShareStateHandler onState) override {
        shares.push_back({platform, true, content});
        if (onState) onState(nextState, nextError);
    }

    std::string appKey;
    std::vector<int> platforms;
    std::vector<Shared> shares;
    int nextState{ShareSuccess};
    std::string nextError;
};

} // namespace services
