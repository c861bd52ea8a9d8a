#pragma once
// Makers of the plain pieces screens build their views from: each creates a label, button, view
// or image view from its arguments, adds it to the superview and returns it, so that a screen
// creates, places and keeps a piece in one statement.
#include <memory>
#include <string>

#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

class UIKitFactory {
public:
    UIKitFactory() = delete;

    // One line, clear background: nothing is set beyond the arguments.
    static std::shared_ptr<ui::Label> createLabelWithFrame(const gfx::Rect& frame, const std::string& text,
                                                           const gfx::Font& font, gfx::Color textColor,
                                                           gfx::TextAlignment textAlignment,
                                                           const std::shared_ptr<ui::View>& superView);
    // A custom-type button without an action. An empty title or image name leaves that item unset.
    static std::shared_ptr<ui::Button>
    createButtonWithFrame(const gfx::Rect& frame, const std::string& title, const std::string& setImage,
                          const std::string& setBgImg, const gfx::Font& font, gfx::Color titleColor,
                          gfx::Color backgroundColor, const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::View> createViewWithFrame(const gfx::Rect& frame, gfx::Color backgroundColor,
                                                         const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::ImageView>
    createImageViewWithFrame(const gfx::Rect& frame, const std::string& imageName,
                             const std::shared_ptr<ui::View>& superView);
    // The "no data" picture, made only when `array` holds at least one element; else nullptr.
    static std::shared_ptr<ui::ImageView> bgImageViewWithNoData(const base::Value& array,
                                                                const gfx::Rect& frame,
                                                                const std::string& strNoDataImage,
                                                                const std::shared_ptr<ui::View>& superView);
    // A view of `frame` holding the named image at its own size, centred on the frame's centre
    // point in the superview's coordinates (so offset by the origin inside the view). Not added.
    static std::shared_ptr<ui::View> leftViewWithFrame(const gfx::Rect& frame, const std::string& leftImage);
    // A dashed horizontal line from (originX, originY) to the main screen's right edge.
    static std::shared_ptr<ui::ShapeLayer> shapDottedLineWidth(double lineWidth, gfx::Color lineColor,
                                                               int32_t lineBreakWidth,
                                                               int32_t lineBreakMargin, double originX,
                                                               double originY,
                                                               const std::shared_ptr<ui::View>& superView);
};
