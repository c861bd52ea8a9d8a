/*
 * Chooses the scale at which a window of the given size in points is drawn, and where its content
 * lands: a requested scale above zero is taken as is, else the first of kWindowScales at which the
 * window and its frame fit the usable area; the framed window is then centred there.
 */
#include "WindowFit.h"

#include <algorithm>

#include "ui/Renderer.h"

namespace sim {

WindowPlacement placeWindow(double pointsWidth, double pointsHeight, const PixelRect& usable,
                            const WindowFrame& frame, double requestedScale) {
    auto sizeAt = [&](double scale, int& w, int& h) {
        w = ui::Renderer::pixelsFor(pointsWidth, scale);
        h = ui::Renderer::pixelsFor(pointsHeight, scale);
    };
    WindowPlacement placed;
    int w = 0, h = 0;
    if (requestedScale > 0) {
        placed.scale = requestedScale;
        sizeAt(requestedScale, w, h);
    } else {
        // When no scale fits, the last one tried stays.
        for (double scale : kWindowScales) {
            placed.scale = scale;
            sizeAt(scale, w, h);
            if (frame.left + w + frame.right <= usable.width && frame.top + h + frame.bottom <= usable.height)
                break;
        }
    }
    // Centred with its frame; a window larger than the area keeps its top left corner in it.
    const int outerW = frame.left + w + frame.right, outerH = frame.top + h + frame.bottom;
    // Example: usable width 1000 and outer width 1200 give max(0, -100) = 0, so x is usable.x.
    const int x = usable.x + std::max(0, (usable.width - outerW) / 2);
    const int y = usable.y + std::max(0, (usable.height - outerH) / 2);
    placed.content = {x + frame.left, y + frame.top, w, h};
    return placed;
}

} // namespace sim
