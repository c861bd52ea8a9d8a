/*
 * Implements picker selection and the Linux picker's two sources. The camera reads either an image
 * kept on the object or one named by a setting. The album lists a settings folder and asks
 * `chooser` for an index. Every pick, from this picker or the fake, ends in finish(), which crops
 * when asked and posts exactly one callback to the main run loop.
 */
#include "ImagePicker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "base/RunLoop.h"
#include "base/Settings.h"

namespace services {

namespace fs = std::filesystem;

namespace {
std::shared_ptr<ImagePicker>& installedPicker() {
    // Created on first use. The returned reference lets setShared replace the object in place.
    static std::shared_ptr<ImagePicker> picker = std::make_shared<LinuxImagePicker>();
    return picker;
}
} // namespace

std::shared_ptr<ImagePicker> ImagePicker::shared() {
    return installedPicker();
}
void ImagePicker::setShared(std::shared_ptr<ImagePicker> picker) {
    // A null argument restores a fresh default picker, so shared() never hands out null.
    installedPicker() = picker ? std::move(picker) : std::make_shared<LinuxImagePicker>();
}

void ImagePicker::finish(std::shared_ptr<gfx::Image> image, bool allowsEditing, ImagePicked onPicked,
                         std::function<void()> onCancel) {
    // The crop happens here, before posting, so the callback only receives the final image.
    if (image && allowsEditing) image = image->centerSquare();
    // Posting even when the image is ready means the caller's callback never runs inside its own
    // pick() call.
    base::RunLoop::main().post([image, onPicked = std::move(onPicked), onCancel = std::move(onCancel)] {
        if (image) {
            if (onPicked) onPicked(image);
        } else if (onCancel) {
            onCancel();
        }
    });
}

std::shared_ptr<gfx::Image> LinuxImagePicker::settingCameraImage() {
    std::string name = base::Settings::shared().string("cameraImage");
    if (name.empty()) return nullptr;
    // A slash selects a file path, and anything else is looked up by name. For example,
    // "shots/a.png" is read from disk, while "cameraShot" is an image of the project.
    if (name.find('/') != std::string::npos) return gfx::Image::fromFile(name);
    return gfx::Image::named(name);
}

bool LinuxImagePicker::isSourceTypeAvailable(ImageSource source) const {
    // Loads the setting's picture on every query only to test it, so an unreadable file counts as
    // no camera.
    if (source == ImageSource::Camera) return cameraAvailable || settingCameraImage() != nullptr;
    return true;
}

std::vector<std::string> LinuxImagePicker::albumFiles() {
    std::vector<std::string> files;
    std::string dir = base::Settings::shared().string("albumDir");
    if (dir.empty()) return files;
    std::error_code ec;
    // A missing or unreadable folder, or an error midway, ends the listing quietly with what was
    // collected so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Entries whose type cannot be read are skipped rather than ending the loop.
        if (!it->is_regular_file(typeError)) continue;
        std::string ext = it->path().extension().string();
        // Lowercased so that ".JPG" and ".Png" also match.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(it->path().string());
    }
    // Sorting gives `chooser` a stable order, so the index it answers refers to the same file on
    // each call.
    std::sort(files.begin(), files.end());
    return files;
}

void LinuxImagePicker::pick(ImageSource source, bool allowsEditing, ImagePicked onPicked,
                            std::function<void()> onCancel) {
    std::shared_ptr<gfx::Image> image;
    if (source == ImageSource::Camera) {
        // With `cameraAvailable` set, an empty `cameraImage` is taken as is and the pick cancels.
        // The setting is not consulted.
        image = cameraAvailable ? cameraImage : settingCameraImage();
    } else {
        auto files = albumFiles();
        // An empty album gives -1. Any index outside the list cancels: with 3 files, an answer of
        // 3 or -1 leaves `image` null and onCancel runs.
        int index = files.empty() ? -1 : (chooser ? chooser(files) : 0);
        if (index >= 0 && static_cast<size_t>(index) < files.size())
            image = gfx::Image::fromFile(files[index]);
    }
    finish(image, allowsEditing, std::move(onPicked), std::move(onCancel));
}

} // namespace services
