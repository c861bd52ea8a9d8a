#pragma once
// Shows one image, fitted to its bounds by its content mode; can load its image from an address
// through the shared image loader, showing a placeholder until then.
#include <functional>
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/View.h"

namespace ui {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const gfx::Rect& frame);
    explicit ImageView(std::shared_ptr<gfx::Image> image);

    Drawn<std::shared_ptr<gfx::Image>> image{this};
    void setImage(std::shared_ptr<gfx::Image> img) { image = std::move(img); }
    Drawn<std::shared_ptr<gfx::Image>> highlightedImage{this};
    Drawn<bool> highlighted{this, false};
    // Draws the image as a mask in this colour when set (template images).
    Drawn<gfx::Color> tintColor{this, gfx::Color::clear()};

    // Shows `placeholder` now and the image at `url` once loaded (http/https only; anything else
    // keeps the placeholder). A later call supersedes an earlier one still loading.
    void setImageWithURL(const std::string& url, std::shared_ptr<gfx::Image> placeholder,
                         std::function<void(std::shared_ptr<gfx::Image>)> completion = nullptr);
    const std::string& imageURL() const { return url_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    // An opaque picture drawn untinted paints where it lies within the bounds.
    gfx::Rect opaqueDrawingRect() const override;

private:
    // The picture drawn now and how it is fitted to the bounds.
    const std::shared_ptr<gfx::Image>& shownImage() const;
    gfx::ContentMode fitting() const;
    std::string url_;
    uint64_t loadGeneration_{0};
    // A tinted image's mask, or a scaled image's pixels, at the size shown, kept while the image
    // and the size stay.
    gfx::RasterCache tintRaster_;
    gfx::RasterCache pictureRaster_;
};

} // namespace ui
