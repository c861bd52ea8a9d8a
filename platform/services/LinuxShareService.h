#pragma once
// Stand-in sharing service: writes each share into an outbox folder (setting "shareOutbox"; "" =
// <data folder>/Outbox) as <n>.json with the content, plus <n>.png for the image, and reports the
// state that setting "shareResult" names (1, 2 or 3; default 1) on a later turn of the main run
// loop. `onShared` lets the desktop host show what was shared.
#include <filesystem>

#include "ShareService.h"

namespace services {

class LinuxShareService : public ShareService {
public:
    void registerApp(const std::string& appKey, const std::vector<int>& platforms,
                     const base::Value& credentials) override;
    void share(int platform, const ShareContent& content, ShareStateHandler onState) override;
    void showShareEditor(int platform, const ShareContent& content, ShareStateHandler onState) override;

    static std::filesystem::path outbox();

    bool registered() const { return registered_; }
    const std::vector<int>& platforms() const { return platforms_; }
    // Called with each share's record ({"platform", "editor", "text", "url", "title", "type", "image"}).
    std::function<void(const base::Value& record)> onShared;

private:
    void deliver(int platform, bool editor, const ShareContent& content, ShareStateHandler onState);
    bool registered_{false};
    std::vector<int> platforms_;
};

} // namespace services
