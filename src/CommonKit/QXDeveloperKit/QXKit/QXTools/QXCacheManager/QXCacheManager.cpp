/*
 * Stores images as PNG files in one folder under the data directory and loads them back, refusing
 * any name the path sanitizer would change.
 */
#include "QXTools/QXCacheManager/QXCacheManager.h"

#include "base/Paths.h"

namespace {

// A name passes only if it is non-empty and base::Paths::safeFileName returns it unchanged.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && base::Paths::safeFileName(name) == name;
}

} // namespace

std::filesystem::path QXCacheManager::imageFolder() {
    return base::Paths::dataDir() / "appCache" / "image";
}

void QXCacheManager::writToFileByImage(const std::shared_ptr<gfx::Image>& image,
                                       const std::string& withImageName) {
    if (!image || !isPlainFileName(withImageName)) return;
    // Creates the folder first, so the first write on a fresh install has somewhere to go.
    base::Paths::ensureDir(imageFolder());
    base::Paths::writeFileAtomically(imageFolder() / withImageName, image->pngData(), 0600);
}

std::shared_ptr<gfx::Image> QXCacheManager::getFileByImage(const std::string& name) {
    if (!isPlainFileName(name)) return nullptr;
    return gfx::Image::fromFile((imageFolder() / name).string());
}
