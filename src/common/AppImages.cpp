#include "AppImages.h"

#include <map>

#include "base/Paths.h"

namespace AppImages {

std::shared_ptr<gfx::Image> named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<gfx::Image>> cache;
    std::string safe = base::Paths::safeFileName(name);
    if (safe.empty() || safe != name) return nullptr;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto folder = base::Paths::resourcesDir() / "images" / "app";
    auto image = gfx::Image::fromFile((folder / (name + "@2x.png")).string());
    if (!image) image = gfx::Image::fromFile((folder / (name + ".png")).string());
    if (!image) image = gfx::Image::named(name);
    cache[name] = image;
    return image;
}

} // namespace AppImages
