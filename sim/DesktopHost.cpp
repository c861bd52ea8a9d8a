#include "DesktopHost.h"

#include "SdlLibrary.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>

#include "base/RunLoop.h"
#include "ui/ActivityIndicator.h"
#include "ui/Application.h"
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

double realNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Whether anything on screen is moving (an animation, a spinning indicator), so the picture
// must be checked every frame.
bool moving(const ui::View& v) {
    if (v.isHidden()) return false;
    if (v.isAnimating() || v.layer.hasAnimations()) return true;
    if (auto* spinner = dynamic_cast<const ui::ActivityIndicator*>(&v); spinner && spinner->isAnimating())
        return true;
    for (auto& sub : v.subviews()) {
        if (moving(*sub)) return true;
    }
    return false;
}

double activeUntil = 0;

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
    if (sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + sdl_->GetError();
        return false;
    }
    int w = static_cast<int>(std::lround(ui::Screen::main().width * scale_));
    int h = static_cast<int>(std::lround(ui::Screen::main().height * scale_));
    window_ =
        sdl_->CreateWindow("Brevanto", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!window_) {
        error = std::string("cannot open a window: ") + sdl_->GetError();
        sdl_->Quit();
        return false;
    }
    // The software renderer shows the picture's pixels exactly as drawn.
    renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_)
        texture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!renderer_ || !texture_) {
        error = std::string("cannot draw into the window: ") + sdl_->GetError();
        close();
        return false;
    }
    sdl_->StartTextInput();
    open_ = true;
    return true;
}

void DesktopHost::close() {
    if (texture_) sdl_->DestroyTexture(texture_);
    if (renderer_) sdl_->DestroyRenderer(renderer_);
    if (window_) {
        sdl_->StopTextInput();
        sdl_->DestroyWindow(window_);
        // Shuts SDL down whole (its session-bus connection included).
        sdl_->Quit();
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    open_ = false;
}

unsigned DesktopHost::windowId() const {
    return window_ ? sdl_->GetWindowID(window_) : 0;
}

bool DesktopHost::pump(double maxWait) {
    if (!open_) return false;
    auto& loop = base::RunLoop::main();
    auto root = ui::Application::shared().keyWindow();
    bool busy = realNow() < activeUntil || (root && moving(*root));
    double wait = maxWait;
    if (double due = loop.nextDue(); due >= 0) wait = std::min(wait, due);
    bool io = loop.watchesIo();
    if (busy || io) wait = std::min(wait, kFrame);
    bool any = false;
    SDL_Event event;
    if (io) {
        // Transfers in flight: sleep on their sockets so each step of a request runs as soon as
        // it can, and look at the window's events at least once a frame.
        loop.waitForWork(wait);
        while (sdl_->PollEvent(&event)) {
            handleEvent(event);
            any = true;
        }
    } else if (sdl_->WaitEventTimeout(&event, static_cast<int>(std::max(0.0, wait) * 1000))) {
        handleEvent(event);
        any = true;
        while (sdl_->PollEvent(&event))
            handleEvent(event);
    }
    for (int i = 0; i < 1000 && loop.runOnce(); ++i)
        any = true;
    if (any) activeUntil = realNow() + 0.5;
    redrawIfChanged(false);
    return !quit_;
}

int DesktopHost::run() {
    while (pump(0.1)) {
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
            redrawIfChanged(true);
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
        int mx = 0, my = 0;
        sdl_->GetMouseState(&mx, &my);
        auto hit = root->hitTest(point(mx, my), nullptr);
        for (ui::View* v = hit.get(); v; v = v->superviewPtr()) {
            if (auto* list = dynamic_cast<ui::ScrollView*>(v); list && list->scrollEnabled) {
                gfx::Point o = list->contentOffset();
                gfx::Point lo = list->minContentOffset(), hi = list->maxContentOffset();
                list->setContentOffset({std::clamp(o.x - e.wheel.x * kWheelStep, lo.x, hi.x),
                                        std::clamp(o.y - e.wheel.y * kWheelStep, lo.y, hi.y)});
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

void DesktopHost::redrawIfChanged(bool force) {
    if (!open_) return;
    double now = realNow();
    if (!force && now - lastCheck_ < kFrame) return;
    lastCheck_ = now;
    auto root = ui::Application::shared().keyWindow();
    // Two pictures take turns: the frame is drawn into the one not shown, and shown if it differs.
    std::shared_ptr<gfx::Image>& picture = next_;
    if (root) ui::Renderer::renderInto(*root, picture, scale_);
    bool drawn = root && picture;
    bool changed =
        force || !shown_ || !drawn || shown_->height() != picture->height() ||
        shown_->stride() != picture->stride() ||
        std::memcmp(shown_->data(), picture->data(),
                    static_cast<size_t>(picture->stride()) * static_cast<size_t>(picture->height())) != 0;
    if (!changed) return;
    if (drawn) std::swap(shown_, next_);
    sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    sdl_->RenderClear(renderer_);
    if (shown_) {
        sdl_->UpdateTexture(texture_, nullptr, shown_->data(), shown_->stride());
        sdl_->RenderCopy(renderer_, texture_, nullptr, nullptr);
    }
    sdl_->RenderPresent(renderer_);
    ++frames_;
}

std::shared_ptr<gfx::Image> DesktopHost::readWindow() {
    if (!open_) return nullptr;
    int w = 0, h = 0;
    sdl_->GetRendererOutputSize(renderer_, &w, &h);
    auto image = std::make_shared<gfx::Image>(w, h, scale_);
    sdl_->RenderClear(renderer_);
    if (shown_) sdl_->RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (sdl_->RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, image->data(), image->stride()) !=
        0) {
        return nullptr;
    }
    return image;
}

} // namespace sim
