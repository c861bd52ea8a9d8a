/*
 * Shows one image in a view that does not take touches by default. It can also fetch the image
 * through the shared net::ImageLoader, showing either a given placeholder or one made lazily when
 * first shown or measured. A generation counter ties each load's reply to the newest request, so a
 * late reply for an address since replaced does not overwrite the image. Drawing picks the
 * highlighted image, then the image, then the placeholder. It either tints that picture or fits it
 * by content mode, each way through its own raster cache.
 */
#include "ui/ImageView.h"

#include "net/ImageLoader.h"

namespace ui {

ImageView::ImageView() {
    userInteractionEnabled = false;
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    userInteractionEnabled = false;
}

ImageView::ImageView(std::shared_ptr<gfx::Image> img) : image{this, std::move(img)} {
    userInteractionEnabled = false;
    // The frame takes the image's size at the origin.
    if (image) setFrame({0, 0, image->size().width, image->size().height});
}

void ImageView::setImageWithURL(const std::string& url, std::shared_ptr<gfx::Image> placeholder,
                                std::function<void(std::shared_ptr<gfx::Image>)> completion) {
    // Drops any lazy placeholder from an earlier call, so an empty image here shows nothing made
    // earlier.
    makePlaceholder_ = nullptr;
    placeholder_.reset();
    image = placeholder;
    load(url, std::move(completion));
}

void ImageView::setImageWithURLMakingPlaceholder(
    const std::string& url, std::function<std::shared_ptr<gfx::Image>()> makePlaceholder,
    std::function<void(std::shared_ptr<gfx::Image>)> completion) {
    makePlaceholder_ = std::move(makePlaceholder);
    placeholder_.reset();
    // An empty image shows the placeholder: the view asks for a frame as setting one would.
    image = nullptr;
    setNeedsDisplay();
    load(url, std::move(completion));
}

void ImageView::load(const std::string& url, std::function<void(std::shared_ptr<gfx::Image>)> completion) {
    url_ = url;
    // The counter moves even for an empty address, so that also supersedes any load still running.
    uint64_t generation = ++loadGeneration_;
    // An empty address completes at once with null and keeps the placeholder.
    if (url.empty()) {
        if (completion) completion(nullptr);
        return;
    }
    // For a view not held by a shared_ptr the weak pointer is expired. Its reply is then never
    // applied, though completion still runs.
    std::weak_ptr<ImageView> weak = std::dynamic_pointer_cast<ImageView>(weak_from_this().lock());
    bool owned = !weak.expired();
    net::ImageLoader::shared().load(url,
                                    [weak, owned, generation, completion](std::shared_ptr<gfx::Image> img) {
                                        if (owned) {
                                            auto self = weak.lock();
                                            // A view that is gone, or that was given another address since,
                                            // keeps what it has.
                                            if (self && self->loadGeneration_ == generation && img)
                                                self->image = img;
                                        }
                                        // Completion gets the loader's result whether or not the
                                        // image was applied, including null.
                                        if (completion) completion(img);
                                    });
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    const auto& img = imageOrPlaceholder();
    return img ? img->size() : gfx::Size{0, 0};
}

const std::shared_ptr<gfx::Image>& ImageView::imageOrPlaceholder() const {
    if (image || !makePlaceholder_) return image.get();
    // Made once and kept in placeholder_ until a later address request clears it.
    if (!placeholder_) placeholder_ = makePlaceholder_();
    return placeholder_;
}

const std::shared_ptr<gfx::Image>& ImageView::shownImage() const {
    return highlighted && highlightedImage ? highlightedImage.get() : imageOrPlaceholder();
}

// Content modes not listed here fall back to stretching to fill.
gfx::ContentMode ImageView::fitting() const {
    switch (contentMode) {
    case ContentMode::ScaleAspectFit:
        return gfx::ContentMode::ScaleAspectFit;
    case ContentMode::ScaleAspectFill:
        return gfx::ContentMode::ScaleAspectFill;
    case ContentMode::Center:
        return gfx::ContentMode::Center;
    case ContentMode::Top:
        return gfx::ContentMode::Top;
    case ContentMode::Left:
        return gfx::ContentMode::Left;
    default:
        return gfx::ContentMode::ScaleToFill;
    }
}

void ImageView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    const auto& img = shownImage();
    if (!img) return;
    // The picture covers the view's bounds size, placed at the origin of the rect being drawn.
    gfx::Rect r{rect.x(), rect.y(), bounds().width(), bounds().height()};
    if (!tintColor.isClear()) {
        // A tinted image is drawn as a mask and does not use fitting().
        canvas.drawImageTinted(*img, r, tintColor, &tintRaster_);
        return;
    }
    canvas.drawImage(*img, r, 1.0, fitting(), &pictureRaster_);
}

gfx::Rect ImageView::opaqueDrawingRect() const {
    const auto& img = shownImage();
    // An empty rect claims nothing opaque: tinted, zero-sized and non-opaque pictures all give
    // this.
    if (!img || !tintColor.isClear() || img->width() == 0 || img->height() == 0 || !img->isOpaque())
        return {};
    const gfx::Rect b = bounds();
    // An aspect-fit picture leaves its letterbox bars uncovered, and the intersection trims an
    // aspect-fill picture's overflow to the bounds.
    return gfx::Canvas::imageRect(*img, b, fitting()).intersection(b);
}

} // namespace ui
