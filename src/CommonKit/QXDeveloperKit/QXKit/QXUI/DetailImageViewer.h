#pragma once
// Zooms the picture of an image view to the screen's width over a black backdrop on the key
// window, and back to where it came from on a tap. The source stays where it is; the viewer
// shows a copy of its picture. The start place is one for the whole process: a second zoom
// opened before the first is closed replaces it.
#include <memory>

#include "gfx/Geometry.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class View;
} // namespace ui

class DetailImageViewer {
public:
    DetailImageViewer() = delete;

    // Zooms over 0.3 s. An image view without a picture, or with one of no width, shows nothing.
    static void showImage(const std::shared_ptr<ui::ImageView>& imageView);
    // The backdrop's tap: zooms back over 0.3 s, then removes the backdrop.
    static void hideImage(ui::GestureRecognizer& tap);

    // The zoomed picture inside `backdrop` (its one subview), if any.
    static std::shared_ptr<ui::ImageView> zoomedView(const ui::View& backdrop);

    // The kept start place (window coordinates) of the last zoom.
    static gfx::Rect startFrame();
};
