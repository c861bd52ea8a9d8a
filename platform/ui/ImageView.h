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

    std::shared_ptr<gfx::Image> image;
    void setImage(std::shared_ptr<gfx::Image> img) { image = std::move(img); }
    std::shared_ptr<gfx::Image> highlightedImage;
    bool highlighted{false};
    // Draws the image as a mask in this colour when set (template images).
    gfx::Color tintColor{gfx::Color::clear()};

    // Shows `placeholder` now and the image at `url` once loaded (http/https only; anything else
    // keeps the placeholder). A later call supersedes an earlier one still loading.
    void setImageWithURL(const std::string& url, std::shared_ptr<gfx::Image> placeholder,
                         std::function<void(std::shared_ptr<gfx::Image>)> completion = nullptr);
    const std::string& imageURL() const { return url_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    std::string url_;
    uint64_t loadGeneration_{0};
    // A tinted image's mask at the size shown, kept while the image and the size stay.
    gfx::RasterCache tintRaster_;
};

} // namespace ui
