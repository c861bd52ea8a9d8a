/*
 * Reaches the X11 objects behind an SDL window through SDL's window-manager info. Each public
 * function starts from x11Of and returns empty, null or false when the window is not on X11.
 * windowIcon returns the items of the window's _NET_WM_ICON property. readDisplay copies pixels
 * from the root window's top-left corner into an opaque image. pushX11KeyPress queues a made-up X
 * key press as an SDL window-manager event.
 */
#include "X11Probe.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace simtest {

namespace {

bool x11Of(SDL_Window* window, Display*& display, Window& xWindow) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads the version set here, so it has to be filled in first.
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
    return display != nullptr;
}

} // namespace

std::vector<unsigned long> windowIcon(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Of(window, display, xWindow)) return {};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    // Asks for up to 1 << 20 items from offset 0 and does not delete the property. Neither the
    // returned type nor the format is checked before the data is read as longs.
    if (XGetWindowProperty(display, xWindow, icon, 0, 1 << 20, False, AnyPropertyType, &type, &format, &items,
                           &left, &data) != Success ||
        !data)
        return {};
    // Items of format 32 come as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> out(values, values + items);
    XFree(data);
    return out;
}

std::shared_ptr<gfx::Image> readDisplay(SDL_Window* window, int width, int height) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Of(window, display, xWindow)) return nullptr;
    // This reads the root window rather than the SDL window, so the result is whatever the screen
    // shows at its top-left `width` × `height`.
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) return nullptr;
    auto picture = std::make_shared<gfx::Image>(width, height, 1);
    unsigned char* pixels = picture->data();
    for (int row = 0; row < height; ++row) {
        // Rows are found by the image's stride, which may be larger than four bytes times the
        // width.
        auto* line = reinterpret_cast<uint32_t*>(pixels + size_t(row) * size_t(picture->stride()));
        for (int column = 0; column < width; ++column)
            line[column] = 0xff000000u | uint32_t(XGetPixel(image, column, row) & 0xffffff);
    }
    XDestroyImage(image);
    return picture;
}

bool pushX11KeyPress(SDL_Window* window, unsigned long keysym, KeyHeld held) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!x11Of(window, display, xWindow)) return false;
    const KeyCode code = XKeysymToKeycode(display, KeySym(keysym));
    // A keysym that the current keyboard map cannot produce gives keycode 0.
    if (code == 0) return false;
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = display;
    event.xkey.window = xWindow;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = code;
    event.xkey.state = held == KeyHeld::Shift ? ShiftMask : held == KeyHeld::Ctrl ? ControlMask : 0;
    event.xkey.same_screen = True;
    // SDL keeps a copy of the message with the event.
    SDL_SysWMmsg message;
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event = event;
    SDL_Event e{};
    e.type = SDL_SYSWMEVENT;
    e.syswm.msg = &message;
    // Returns true only when SDL reports that the event was queued.
    return SDL_PushEvent(&e) == 1;
}

} // namespace simtest
