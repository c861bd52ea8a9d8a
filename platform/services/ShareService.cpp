/*
 * Implements share-service selection and the Linux service, which writes shares to disk. share and
 * showShareEditor both go through deliver, differing only in the `editor` flag. deliver numbers
 * the share, writes the image and then the JSON record into the outbox, and decides the outcome
 * from the setting or a write failure. It reports the record at once to `onShared` and posts the
 * outcome to the main run loop.
 */
#include "ShareService.h"

#include <system_error>

#include "LinuxShareService.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"

namespace services {

namespace fs = std::filesystem;

namespace {
std::shared_ptr<ShareService>& installedShareService() {
    // Created on first use. setShared replaces it through the returned reference.
    static std::shared_ptr<ShareService> service = std::make_shared<LinuxShareService>();
    return service;
}
} // namespace

std::shared_ptr<ShareService> ShareService::shared() {
    return installedShareService();
}
void ShareService::setShared(std::shared_ptr<ShareService> service) {
    // A null argument restores a fresh default service.
    installedShareService() = service ? std::move(service) : std::make_shared<LinuxShareService>();
}

fs::path LinuxShareService::outbox() {
    std::string folder = base::Settings::shared().string("shareOutbox");
    // Read on every call, so a changed setting takes effect on the next share.
    return folder.empty() ? base::Paths::dataDir() / "Outbox" : fs::path(folder);
}

void LinuxShareService::registerApp(const std::string&, const std::vector<int>& platforms,
                                    const base::Value&) {
    registered_ = true;
    platforms_ = platforms;
}

void LinuxShareService::share(int platform, const ShareContent& content, ShareStateHandler onState) {
    deliver(platform, false, content, std::move(onState));
}

void LinuxShareService::showShareEditor(int platform, const ShareContent& content,
                                        ShareStateHandler onState) {
    deliver(platform, true, content, std::move(onState));
}

void LinuxShareService::deliver(int platform, bool editor, const ShareContent& content,
                                ShareStateHandler onState) {
    fs::path folder = outbox();
    base::Paths::ensureDir(folder);
    // The next free number: shares stay in the order they were made.
    int n = 1;
    std::error_code ec;
    // Probes upward from 1, so a deleted file's number is reused. With 1.json and 3.json present,
    // the next share is 2. An error from exists counts as free.
    while (fs::exists(folder / (std::to_string(n) + ".json"), ec))
        ++n;
    std::string stem = std::to_string(n);
    base::Value record = {{"platform", platform}, {"editor", editor},       {"text", content.text},
                          {"url", content.url},   {"title", content.title}, {"type", content.type},
                          {"image", ""}};
    // The image is written first so the record names it only if that write succeeded. A failed
    // image write leaves "image" empty and the share goes on.
    if (content.image && base::Paths::writeFileAtomically(folder / (stem + ".png"), content.image->pngData()))
        record["image"] = stem + ".png";
    bool written = base::Paths::writeFileAtomically(
        folder / (stem + ".json"), record.dump(2, ' ', false, base::Value::error_handler_t::replace));
    // Out-of-range values fall back to success. For example, a setting of 7 reports state 1.
    int state = static_cast<int>(base::Settings::shared().integer("shareResult", ShareSuccess));
    if (state < ShareSuccess || state > ShareCancel) state = ShareSuccess;
    std::string error;
    // A record that could not be written reports failure whatever the setting says.
    if (!written) {
        base::Log::line("share (stand-in): cannot write to the outbox");
        state = ShareFail;
        error = "cannot write to the outbox " + folder.string();
    }
    // Runs synchronously, even on failure, before the outcome is delivered.
    if (onShared) onShared(record);
    base::RunLoop::main().post([onState = std::move(onState), state, error] {
        if (onState) onState(state, error);
    });
}

} // namespace services
