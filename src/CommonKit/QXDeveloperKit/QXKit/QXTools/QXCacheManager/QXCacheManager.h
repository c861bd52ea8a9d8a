#pragma once
// Keeps images as PNG files in <data folder>/appCache/image, under names the caller gives. A name
// must be one plain file name (no folder, not "." or ".."); any other is refused.
#include <filesystem>
#include <memory>
#include <string>

#include "gfx/Image.h"

class QXCacheManager {
public:
    QXCacheManager() = delete;

    // Writes `image` as PNG to the folder under `withImageName`, atomically, readable by this
    // user only. Nothing happens without an image or with a refused name; write errors are not
    // reported.
    static void writToFileByImage(const std::shared_ptr<gfx::Image>& image, const std::string& withImageName);
    // The image kept under `name`; nullptr when there is none, it holds no image, or the name is
    // refused.
    static std::shared_ptr<gfx::Image> getFileByImage(const std::string& name);

    // The folder the images go to.
    static std::filesystem::path imageFolder();
};
