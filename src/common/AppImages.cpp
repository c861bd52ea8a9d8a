/*
 * Loads the app's pictures once each and keeps them for the process. named() answers from the
 * cache, else takes a decoding that prepare() started on a worker thread, else decodes on the
 * calling thread and counts that in decodedHere. The cache, the pending decodings and the counter
 * are used by named() and prepare() only; a worker runs decode() alone.
 */
#include "AppImages.h"

#include <filesystem>
#include <future>
#include <map>

#include "base/Paths.h"

namespace AppImages {

namespace {

std::map<std::string, std::shared_ptr<gfx::Image>>& cache() {
    static std::map<std::string, std::shared_ptr<gfx::Image>> images;
    return images;
}

// Pictures being decoded on a worker thread, by name.
std::map<std::string, std::future<std::shared_ptr<gfx::Image>>>& preparing() {
    static std::map<std::string, std::future<std::shared_ptr<gfx::Image>>> decodings;
    return decodings;
}

std::filesystem::path folder() {
    return base::Paths::resourcesDir() / "images" / "app";
}

// The picture's file in `dir`, decoded; touches nothing shared, so any thread may call it.
std::shared_ptr<gfx::Image> decode(const std::filesystem::path& dir, const std::string& name) {
    auto image = gfx::Image::fromFile((dir / (name + "@2x.png")).string());
    if (!image) image = gfx::Image::fromFile((dir / (name + ".png")).string());
    return image;
}

size_t decodedHere = 0;

bool usable(const std::string& name) {
    std::string safe = base::Paths::safeFileName(name);
    return !safe.empty() && safe == name;
}

} // namespace

std::shared_ptr<gfx::Image> named(const std::string& name) {
    if (!usable(name)) return nullptr;
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
    std::shared_ptr<gfx::Image> image;
    if (auto p = preparing().find(name); p != preparing().end()) {
        // get() waits for a decoding still under way; erasing the future then ends the name's
        // pending state.
        image = p->second.get();
        preparing().erase(p);
    } else {
        image = decode(folder(), name);
        ++decodedHere;
    }
    if (!image) image = gfx::Image::named(name);
    // Whatever came out, null included, is cached, so a name found nowhere is not looked up again.
    cache()[name] = image;
    return image;
}

size_t decodedOnMainThread() {
    return decodedHere;
}

void prepare(const std::string& name) {
    if (!usable(name) || cache().count(name) || preparing().count(name)) return;
    // folder() is evaluated here on the calling thread, so the worker touches no shared state.
    preparing()[name] = std::async(std::launch::async, [dir = folder(), name] { return decode(dir, name); });
}

} // namespace AppImages
