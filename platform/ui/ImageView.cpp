#include "ui/ImageView.h"

#include "net/ImageLoader.h"

namespace ui {

ImageView::ImageView() {
    userInteractionEnabled = false;
}

ImageView::ImageView(const gfx::Rect& frame) : View(frame) {
    userInteractionEnabled = false;
}

ImageView::ImageView(std::shared_ptr<gfx::Image> img) : image{std::move(img)} {
    userInteractionEnabled = false;
    if (image) setFrame({0, 0, image->size().width, image->size().height});
}

void ImageView::setImageWithURL(const std::string& url, std::shared_ptr<gfx::Image> placeholder,
                                std::function<void(std::shared_ptr<gfx::Image>)> completion) {
    url_ = url;
    uint64_t generation = ++loadGeneration_;
    image = placeholder;
    if (url.empty()) {
        if (completion) completion(nullptr);
        return;
    }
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
                                        if (completion) completion(img);
                                    });
}

gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    return image ? image->size() : gfx::Size{0, 0};
}

void ImageView::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    auto img = highlighted && highlightedImage ? highlightedImage : image;
    if (!img) return;
    gfx::Rect r{rect.x(), rect.y(), bounds().width(), bounds().height()};
    if (!tintColor.isClear()) {
        canvas.drawImageTinted(*img, r, tintColor, &tintRaster_);
        return;
    }
    gfx::ContentMode mode = gfx::ContentMode::ScaleToFill;
    switch (contentMode) {
    case ContentMode::ScaleAspectFit:
        mode = gfx::ContentMode::ScaleAspectFit;
        break;
    case ContentMode::ScaleAspectFill:
        mode = gfx::ContentMode::ScaleAspectFill;
        break;
    case ContentMode::Center:
        mode = gfx::ContentMode::Center;
        break;
    case ContentMode::Top:
        mode = gfx::ContentMode::Top;
        break;
    case ContentMode::Left:
        mode = gfx::ContentMode::Left;
        break;
    default:
        break;
    }
    canvas.drawImage(*img, r, 1.0, mode);
}

} // namespace ui
