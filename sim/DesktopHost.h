#pragma once
// The desktop window: an SDL2 window the size of the phone's screen showing the key window's
// picture. Mouse buttons and drags become touches, the wheel scrolls the list under the pointer,
// typed and IME text goes to the first responder; the run loop and the window's events share one
// loop, and the window is redrawn only when its picture changed.
#include <memory>
#include <string>

#include "gfx/Image.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace sim {

struct SdlLibrary;

class DesktopHost {
public:
    explicit DesktopHost(double windowScale);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool open(std::string& error);
    // Handles the window's events, runs due work and redraws when the picture changed, waiting
    // up to `maxWait` seconds for something to happen. False once the window was closed.
    bool pump(double maxWait);
    // Pumps until the window closes; returns the exit code.
    int run();
    void handleEvent(const SDL_Event& event);

    // What the window shows now, read back from the window.
    std::shared_ptr<gfx::Image> readWindow();
    unsigned windowId() const;
    int framesPresented() const { return frames_; }
    double scale() const { return scale_; }

private:
    void redrawIfChanged(bool force);
    void close();

    double scale_;
    // Set once the window is opened (SDL is loaded then).
    const SdlLibrary* sdl_{nullptr};
    SDL_Window* window_{nullptr};
    SDL_Renderer* renderer_{nullptr};
    SDL_Texture* texture_{nullptr};
    std::shared_ptr<gfx::Image> shown_;
    // The picture the next frame is drawn into; it and shown_ trade places when the frame differs.
    std::shared_ptr<gfx::Image> next_;
    bool open_{false};
    bool quit_{false};
    bool mouseDown_{false};
    int frames_{0};
    double lastCheck_{-1};
};

} // namespace sim
