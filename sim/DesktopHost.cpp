#include "DesktopHost.h"

#include "SdlLibrary.h"
#include "WindowFit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Display.h"
#include "ui/Renderer.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace sim {

namespace {

constexpr int kMouseTouch = 0;
constexpr double kWheelStep = 40;
constexpr double kFrame = 1.0 / 60;

double steadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr int kLayoutPasses = 4;

bool needsLayoutWithin(const ui::View& view) {
    if (view.needsLayout()) return true;
    for (const auto& sub : view.subviews())
        if (needsLayoutWithin(*sub)) return true;
    return false;
}

} // namespace

DesktopHost::DesktopHost(double windowScale) : scale_{windowScale} {}

DesktopHost::~DesktopHost() {
    close();
}

bool DesktopHost::open(std::string& error) {
    if (!sdl_) sdl_ = SdlLibrary::load(error);
    if (!sdl_) {
        error = "cannot open a window: " + error;
        return false;
    }
    // SDL leaves its session-bus library initialised at exit unless told otherwise.
    sdl_->SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    // The window's pixels are drawn by us and handed to the display as they are (on X11, through
    // shared memory); SDL would otherwise put them through an OpenGL texture, loading a GL driver
    // (on a machine without a GPU, Mesa's software one and LLVM) to show a still picture.
    sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + sdl_->GetError();
        return false;
    }
    const char* driver = sdl_->GetCurrentVideoDriver();
    dummy_ = driver && std::strcmp(driver, "dummy") == 0;
    // The window fits the usable area of the display it opens on (the first: a centred window
    // opens there), its title bar included.
    const auto& screen = ui::Screen::main();
    SDL_Rect usable{};
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (!dummy_ && sdl_->GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const WindowPlacement placed =
            placeWindow(screen.width, screen.height, {usable.x, usable.y, usable.w, usable.h}, {}, scale_);
        scale_ = placed.scale;
        x = placed.content.x;
        y = placed.content.y;
    } else if (scale_ <= 0) {
        // Nothing to fit (a display that shows nothing): the phone's own scale.
        scale_ = screen.scale;
    }
    const int w = ui::Renderer::pixelsFor(screen.width, scale_);
    const int h = ui::Renderer::pixelsFor(screen.height, scale_);
    window_ = sdl_->CreateWindow("Brevanto", x, y, w, h, SDL_WINDOW_SHOWN);
    if (!window_) {
        error = std::string("cannot open a window: ") + sdl_->GetError();
        sdl_->Quit();
        return false;
    }
    if (!attachPicture()) {
        error = std::string("cannot draw into the window: ") + sdl_->GetError();
        close();
        return false;
    }
    eventFd_ = sdl_->eventDescriptor(window_);
    // The run loop sleeps on the window's connection with the network's sockets: an event wakes it
    // as an answer does.
    if (eventFd_ >= 0)
        base::RunLoop::main().watch(eventFd_, base::RunLoop::IoReadable,
                                    [this](int, unsigned) { pollEvents(); });
    sdl_->StartTextInput();
    open_ = true;
    // Whatever the key window shows is drawn into the new window.
    ui::Display::setNeedsDisplay();
    return true;
}

void DesktopHost::close() {
    if (eventFd_ >= 0) base::RunLoop::main().unwatch(eventFd_);
    eventFd_ = -1;
    picture_.reset();
    surface_ = nullptr;
    if (window_) {
        sdl_->StopTextInput();
        // Frees the window's pixels with it.
        sdl_->DestroyWindow(window_);
        // Shuts SDL down whole (its session-bus connection included).
        sdl_->Quit();
    }
    window_ = nullptr;
    open_ = false;
}

unsigned DesktopHost::windowId() const {
    return window_ ? sdl_->GetWindowID(window_) : 0;
}

bool DesktopHost::attachPicture() {
    SDL_Surface* surface = sdl_->GetWindowSurface(window_);
    if (!surface) return false;
    if (surface == surface_ && picture_) return true;
    surface_ = surface;
    // XRGB or ARGB, 32 bits a pixel, native order: the layout of a picture's own pixels.
    const Uint32 format = surface->format->format;
    picture_.reset();
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)
        picture_ = gfx::Image::over(static_cast<unsigned char*>(surface->pixels), surface->w, surface->h,
                                    surface->pitch, scale_);
    direct_ = picture_ != nullptr;
    if (!picture_) picture_ = std::make_shared<gfx::Image>(surface->w, surface->h, scale_);
    return true;
}

bool DesktopHost::pollEvents() {
    bool any = false;
    SDL_Event event;
    while (open_ && sdl_->PollEvent(&event)) {
        handleEvent(event);
        any = true;
    }
    return any;
}

bool DesktopHost::pump(double maxWait) {
    if (!open_) return false;
    auto& loop = base::RunLoop::main();
    double wait = std::max(0.0, maxWait);
    if (double due = loop.nextDue(); due >= 0) wait = std::min(wait, due);
    if (double at = ui::Display::nextFrameAt(); std::isfinite(at)) {
        // A frame is wanted (now, or when something moving moves on): at most one a frame's time.
        const double untilWanted = std::max(0.0, at - loop.now());
        const double untilPaced = std::max(0.0, lastFrame_ + kFrame - steadyNow());
        wait = std::min(wait, std::max(untilWanted, untilPaced));
    }
    // Events already read from the display (while a frame was shown, say) are handled first: the
    // sleep below wakes only for new ones.
    if (pollEvents()) wait = 0;
    SDL_Event event;
    if (eventFd_ >= 0 || dummy_) {
        // One sleep for the window's connection, the network's sockets and the next timer.
        loop.waitForWork(wait);
        pollEvents();
    } else if (loop.watchesIo()) {
        // Transfers in flight and a window whose events SDL alone can wait for: sleep on the
        // sockets, and look at the window's events at least once a frame.
        loop.waitForWork(std::min(wait, kFrame));
        pollEvents();
    } else if (sdl_->WaitEventTimeout(&event, static_cast<int>(std::ceil(wait * 1000)))) {
        handleEvent(event);
        pollEvents();
    }
    // Turns of work one after another, until none is left or a frame is due: a long run of short
    // turns (an answer of megabytes taken a budget at a time) never holds the window's frames back.
    for (int i = 0; i < 1000 && loop.runOnce(); ++i) {
        if (steadyNow() >= lastFrame_ + kFrame) break;
    }
    if (steadyNow() >= lastFrame_ + kFrame) drawFrame(false);
    return !quit_;
}

int DesktopHost::run() {
    while (pump(1.0)) {
    }
    ui::Application::shared().terminate();
    close();
    return 0;
}

void DesktopHost::handleEvent(const SDL_Event& e) {
    auto& app = ui::Application::shared();
    auto root = app.keyWindow();
    auto point = [this](int x, int y) { return gfx::Point{x / scale_, y / scale_}; };
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (app.applicationState() != ui::ApplicationState::Background) app.becomeActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            app.resignActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            app.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            app.enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The display lost what it showed: the last frame is shown again (drawn first if there
            // is none yet).
            if (frames_ == 0)
                drawFrame(true);
            else
                sdl_->UpdateWindowSurface(window_);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The window's pixels are made anew; the next frame is drawn into them whole.
            picture_.reset();
            surface_ = nullptr;
            ui::Display::setNeedsDisplay();
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && root) {
            mouseDown_ =
                ui::TouchRouter::shared().touchDown(kMouseTouch, point(e.button.x, e.button.y), root);
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) ui::TouchRouter::shared().touchMove(kMouseTouch, point(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            ui::TouchRouter::shared().touchUp(kMouseTouch, point(e.button.x, e.button.y));
            mouseDown_ = false;
        }
        break;
    case SDL_MOUSEWHEEL: {
        if (!root) break;
        // Where the pointer was when the wheel turned.
        const int mx = e.wheel.mouseX, my = e.wheel.mouseY;
        auto hit = root->hitTest(point(mx, my), nullptr);
        for (ui::View* v = hit.get(); v; v = v->superviewPtr()) {
            if (auto* list = dynamic_cast<ui::ScrollView*>(v); list && list->scrollEnabled) {
                // Up the wheel (away from the user) shows what lies above. Past the list's end it
                // loads the next page, as a drag past it does.
                list->scrollByWheel({-e.wheel.x * kWheelStep, -e.wheel.y * kWheelStep});
                break;
            }
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (auto r = ui::Responder::firstResponder()) r->insertText(e.text.text);
        break;
    case SDL_KEYDOWN:
        if (auto r = ui::Responder::firstResponder()) {
            if (e.key.keysym.sym == SDLK_BACKSPACE)
                r->deleteBackward();
            else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                r->insertNewline();
        }
        break;
    default:
        break;
    }
}

bool DesktopHost::drawFrame(bool force) {
    if (!open_) return false;
    if (!force && !ui::Display::needsFrame(base::RunLoop::main().now())) return false;
    if (!attachPicture()) return false;
    auto root = ui::Application::shared().keyWindow();
    // Laid out before the frame begins: what layout moves is drawn in this frame. A layout may mark
    // views it already passed (a list's header set after its rows); a few passes settle it.
    for (int pass = 0; root && pass < kLayoutPasses; ++pass) {
        root->layoutIfNeeded();
        if (!needsLayoutWithin(*root)) break;
    }
    ui::Display::beginFrame();
    if (root)
        ui::Renderer::renderInto(*root, picture_, scale_);
    else
        std::memset(picture_->data(), 0, picture_->byteSize());
    ui::Display::endFrame();
    // A picture of another size than the window's (a key window not of the screen's size) is drawn
    // anew; it is shown, like one of ours, converted into the window's pixels.
    const bool direct = direct_ && picture_->data() == static_cast<unsigned char*>(surface_->pixels);
    if (!direct) {
        const int w = std::min(picture_->width(), surface_->w), h = std::min(picture_->height(), surface_->h);
        sdl_->ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, picture_->data(), picture_->stride(),
                            surface_->format->format, surface_->pixels, surface_->pitch);
        if (direct_) picture_.reset();
    }
    sdl_->UpdateWindowSurface(window_);
    lastFrame_ = steadyNow();
    ++frames_;
    return true;
}

std::shared_ptr<gfx::Image> DesktopHost::readWindow() {
    if (!open_ || !surface_) return nullptr;
    auto image = std::make_shared<gfx::Image>(surface_->w, surface_->h, scale_);
    if (sdl_->ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels,
                            surface_->pitch, SDL_PIXELFORMAT_ARGB8888, image->data(), image->stride()) != 0)
        return nullptr;
    return image;
}

} // namespace sim
