#pragma once
// The camera and album picker. A pick ends in exactly one of its two callbacks, on the main thread:
// the chosen image (a centre-square crop when editing is allowed) or a cancel, which changes
// nothing. shared() is the Linux stand-in unless a test installs a fake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Image.h"

namespace services {

enum class ImageSource { Camera, PhotoLibrary, SavedPhotosAlbum };

using ImagePicked = std::function<void(std::shared_ptr<gfx::Image> image)>;

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    static std::shared_ptr<ImagePicker> shared();
    static void setShared(std::shared_ptr<ImagePicker> picker);

    virtual bool isSourceTypeAvailable(ImageSource source) const = 0;
    virtual void pick(ImageSource source, bool allowsEditing, ImagePicked onPicked,
                      std::function<void()> onCancel) = 0;

protected:
    // Hands `image` over (cropped when editing is allowed) on a later turn of the main run loop,
    // or cancels when there is none.
    static void finish(std::shared_ptr<gfx::Image> image, bool allowsEditing, ImagePicked onPicked,
                       std::function<void()> onCancel);
};

// Stand-in: the camera takes the picture named by setting "cameraImage" (an image of the project
// by name, or a file path); "" (or a picture that cannot be read) means no camera, unless
// `cameraAvailable` is set, in which case a camera pick takes `cameraImage`. The album is the
// image files (PNG, JPEG) of the folder named by setting "albumDir" ("" = none). The host lets the
// user choose through `chooser` (given the album's files, it answers an index, or -1 to cancel);
// without one the first file is taken.
class LinuxImagePicker : public ImagePicker {
public:
    bool isSourceTypeAvailable(ImageSource source) const override;
    void pick(ImageSource source, bool allowsEditing, ImagePicked onPicked,
              std::function<void()> onCancel) override;

    // The album's image files, sorted by name.
    static std::vector<std::string> albumFiles();

    // The picture the setting "cameraImage" names, or nullptr.
    static std::shared_ptr<gfx::Image> settingCameraImage();

    bool cameraAvailable{false};
    std::shared_ptr<gfx::Image> cameraImage;
    std::function<int(const std::vector<std::string>& files)> chooser;
};

// Test fake: answers every pick with `nextImage`, or cancels when it is empty.
class FakeImagePicker : public ImagePicker {
public:
    bool isSourceTypeAvailable(ImageSource source) const override {
        return source != ImageSource::Camera || cameraAvailable;
    }
    void pick(ImageSource source, bool allowsEditing, ImagePicked onPicked,
              std::function<void()> onCancel) override {
        picks.push_back(source);
        finish(nextImage, allowsEditing, std::move(onPicked), std::move(onCancel));
    }
    bool cameraAvailable{false};
    std::shared_ptr<gfx::Image> nextImage;
    std::vector<ImageSource> picks;
};

} // namespace services
