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
    // The same with a placeholder `makePlaceholder` makes only once something shows or measures
    // the view while `image` is empty: a picture that lands before the next frame (one from the
    // loader's caches) never has its placeholder decoded.
    void
    setImageWithURLMakingPlaceholder(const std::string& url,
                                     std::function<std::shared_ptr<gfx::Image>()> makePlaceholder,
                                     std::function<void(std::shared_ptr<gfx::Image>)> completion = nullptr);
    // What the view shows now: the highlighted image when highlighted, else the image, else the
    // placeholder still to be replaced (made here if it is not yet).
    const std::shared_ptr<gfx::Image>& shownImage() const;
    const std::string& imageURL() const { return url_; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    // An opaque picture drawn untinted paints where it lies within the bounds.
    gfx::Rect opaqueDrawingRect() const override;

private:
    // The image, or while it is empty the placeholder still to be replaced (made here if not yet).
    const std::shared_ptr<gfx::Image>& imageOrPlaceholder() const;
    // How the picture shown is fitted to the bounds.
    gfx::ContentMode fitting() const;
    // Starts loading `url` for `image`; the placeholder is already set.
    void load(const std::string& url, std::function<void(std::shared_ptr<gfx::Image>)> completion);
    // The placeholder of setImageWithURLMakingPlaceholder() and, once made, the picture it made.
    std::function<std::shared_ptr<gfx::Image>()> makePlaceholder_;
    mutable std::shared_ptr<gfx::Image> placeholder_;
    std::string url_;
    uint64_t loadGeneration_{0};
    // A tinted image's mask, or a scaled image's pixels, at the size shown, kept while the image
    // and the size stay.
    gfx::RasterCache tintRaster_;
    gfx::RasterCache pictureRaster_;
};

} // namespace ui
