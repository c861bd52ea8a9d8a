/*
 * Builds the shared views and layers from plain arguments. An empty image name means no image,
 * because namedImage returns null for it, and a null superview means the piece is only returned,
 * because addTo skips it. Each maker sets its properties before adding the piece, so it enters the
 * superview fully set up. leftViewWithFrame never adds its view. The dashed line is a layer added
 * to the superview's layer.
 */
#include "QXUI/UIKitFactory.h"

#include "gfx/Image.h"
#include "ui/Screen.h"

namespace {

// An empty name is never looked up; the null result tells the callers to leave that image unset.
std::shared_ptr<gfx::Image> namedImage(const std::string& name) {
    if (name.empty()) return nullptr;
    return gfx::Image::named(name);
}

// Without a superview the new piece is owned only by the returned pointer, so the caller must keep
// it.
void addTo(const std::shared_ptr<ui::View>& superView, const std::shared_ptr<ui::View>& view) {
    if (superView) superView->addSubview(view);
}

} // namespace

std::shared_ptr<ui::Label> UIKitFactory::createLabelWithFrame(const gfx::Rect& frame, const std::string& text,
                                                              const gfx::Font& font, gfx::Color textColor,
                                                              gfx::TextAlignment textAlignment,
                                                              const std::shared_ptr<ui::View>& superView) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->textColor = textColor;
    label->font = font;
    label->textAlignment = textAlignment;
    addTo(superView, label);
    return label;
}

std::shared_ptr<ui::Button>
UIKitFactory::createButtonWithFrame(const gfx::Rect& frame, const std::string& title,
                                    const std::string& setImage, const std::string& setBgImg,
                                    const gfx::Font& font, gfx::Color titleColor, gfx::Color backgroundColor,
                                    const std::shared_ptr<ui::View>& superView) {
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(backgroundColor);
    // The title colour and font are set even without a title, so a title set later uses them.
    if (!title.empty()) button->setTitle(title, ui::StateNormal);
    button->setTitleColor(titleColor, ui::StateNormal);
    button->titleLabel()->font = font;
    // Each image is set only when it loads, so an empty or unknown name keeps the button's own
    // default.
    if (auto bg = namedImage(setBgImg)) button->setBackgroundImage(bg, ui::StateNormal);
    if (auto img = namedImage(setImage)) button->setImage(img, ui::StateNormal);
    addTo(superView, button);
    return button;
}

std::shared_ptr<ui::View> UIKitFactory::createViewWithFrame(const gfx::Rect& frame,
                                                            gfx::Color backgroundColor,
                                                            const std::shared_ptr<ui::View>& superView) {
    auto view = std::make_shared<ui::View>(frame);
    view->setBackgroundColor(backgroundColor);
    addTo(superView, view);
    return view;
}

std::shared_ptr<ui::ImageView>
UIKitFactory::createImageViewWithFrame(const gfx::Rect& frame, const std::string& imageName,
                                       const std::shared_ptr<ui::View>& superView) {
    auto imageView = std::make_shared<ui::ImageView>(frame);
    // An empty name gives the image view a null image.
    imageView->setImage(namedImage(imageName));
    addTo(superView, imageView);
    return imageView;
}

std::shared_ptr<ui::ImageView>
UIKitFactory::bgImageViewWithNoData(const base::Value& array, const gfx::Rect& frame,
                                    const std::string& strNoDataImage,
                                    const std::shared_ptr<ui::View>& superView) {
    // A value that is not an array counts as empty and also gets no picture.
    if (!array.is_array() || array.empty()) return nullptr;
    return createImageViewWithFrame(frame, strNoDataImage, superView);
}

std::shared_ptr<ui::View> UIKitFactory::leftViewWithFrame(const gfx::Rect& frame,
                                                          const std::string& leftImage) {
    auto view = std::make_shared<ui::View>(frame);
    auto image = namedImage(leftImage);
    // A missing image gives a 0 by 0 image view.
    gfx::Size size = image ? image->size() : gfx::Size{};
    // Example: frame {100, 10, 40, 40} with a 20 by 20 image puts the image's centre at (120, 30)
    // inside the 40-wide view, so it spans x 110 to 130, outside the view. Only a frame at the
    // origin centres it.
    auto imageView = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, size.width, size.height});
    // The frame's centre in the superview's coordinates, as the kit always did.
    imageView->setCenter(frame.center());
    imageView->setImage(image);
    view->addSubview(imageView);
    return view;
}

std::shared_ptr<ui::ShapeLayer>
UIKitFactory::shapDottedLineWidth(double lineWidth, gfx::Color lineColor, int32_t lineBreakWidth,
                                  int32_t lineBreakMargin, double originX, double originY,
                                  const std::shared_ptr<ui::View>& superView) {
    auto shape = std::make_shared<ui::ShapeLayer>();
    if (superView) {
        // Bounds of the superview placed at its centre point: covers it exactly only at origin (0, 0).
        gfx::Rect b = superView->bounds();
        gfx::Point c = superView->center();
        // Example: a superview with frame {10, 20, 100, 50} has centre (60, 45), so the layer's
        // frame is {10, 20, 100, 50} in the superview's own coordinates, shifted by (10, 20).
        shape->frame = gfx::Rect{c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()};
    }
    shape->fillColor = gfx::Color::clear();
    shape->strokeColor = lineColor;
    shape->lineWidth = lineWidth;
    shape->lineJoin = gfx::LineJoin::Round;
    // The integers become dash and gap lengths, for example 4 and 2 for 4 points drawn and 2 left
    // out.
    shape->lineDashPattern = {double(lineBreakWidth), double(lineBreakMargin)};
    gfx::Path path;
    path.moveTo({originX, originY});
    // The end is the main screen's width in the layer's coordinates, whatever the superview's
    // width.
    path.lineTo({ui::Screen::main().width, originY});
    shape->path = path;
    // Without a superview the layer is returned unattached, with its frame left at its default.
    if (superView) superView->layer.addSublayer(shape);
    return shape;
}
