#include "DesktopHost.h"

#include "SdlLibrary.h"
#include "WindowFit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Display.h"
#include "ui/Renderer.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/TextInput.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace sim {

namespace {

constexpr int kMouseTouch = 0;
constexpr double kFrame = 1.0 / 60;
// The app's icon among its images.
constexpr const char* kIconImage = "logoRect@2x.png";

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
    // An input method's composition comes whole, however long (not cut at 32 bytes).
    sdl_->SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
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
    setIcon();
    visible_ = (sdl_->GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    // The status bar tells the time, as the phone's does.
    ui::Application::shared().statusBarShowsLocalTime = true;
    eventFd_ = sdl_->eventDescriptor(window_);
    // The run loop sleeps on the window's connection with the network's sockets: an event wakes it
    // as an answer does.
    if (eventFd_ >= 0)
        base::RunLoop::main().watch(eventFd_, base::RunLoop::IoReadable,
                                    [this](int, unsigned) { pollEvents(); });
    // SDL starts with text input on; it is on only while a field edits.
    sdl_->StopTextInput();
    inputMethod_ = false;
    readsKeys_ = sdl_->readsKeys(window_);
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
        if (inputMethod_) sdl_->StopTextInput();
        if (keysOnly_) sdl_->EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        inputMethod_ = keysOnly_ = composing_ = false;
        inputFor_.reset();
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

void DesktopHost::setIcon() {
    const std::shared_ptr<const gfx::Image> icon =
        gfx::Image::fromFile((base::Paths::resourcesDir() / "images" / "app" / kIconImage).string());
    if (!icon) return;
    // SDL takes straight (not premultiplied) alpha.
    std::vector<uint32_t> pixels(size_t(icon->width()) * size_t(icon->height()));
    for (int y = 0; y < icon->height(); ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(icon->data() + size_t(y) * size_t(icon->stride()));
        for (int x = 0; x < icon->width(); ++x) {
            const uint32_t p = row[x], a = p >> 24;
            auto straight = [a](uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            pixels[size_t(y) * size_t(icon->width()) + size_t(x)] =
                (a << 24) | (straight((p >> 16) & 255) << 16) | (straight((p >> 8) & 255) << 8) |
                straight(p & 255);
        }
    }
    SDL_Surface* surface = sdl_->CreateRGBSurfaceWithFormatFrom(
        pixels.data(), icon->width(), icon->height(), 32, icon->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    sdl_->SetWindowIcon(window_, surface);
    sdl_->FreeSurface(surface);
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
        // Before the next event: a click that dropped a composition resets the input method
        // before the input method's next words can reach the field.
        syncInputMethod();
        any = true;
    }
    if (any) updateTextInput();
    return any;
}

std::shared_ptr<ui::Responder> DesktopHost::editingResponder() const {
    auto responder = ui::Responder::firstResponder();
    auto* view = dynamic_cast<ui::View*>(responder.get());
    if (!dynamic_cast<ui::TextInput*>(responder.get()) || !view || !view->window()) return nullptr;
    // An alert takes the keyboard away, as on the phone (its alert has no return key either).
    if (ui::AlertView::current()) return nullptr;
    return responder;
}

void DesktopHost::syncInputMethod() {
    if (!open_) return;
    auto responder = editingResponder();
    auto* input = dynamic_cast<ui::TextInput*>(responder.get());
    auto* field = dynamic_cast<ui::TextField*>(responder.get());
    const bool secure = field && field->secureTextEntry && readsKeys_;
    const bool wanted = responder && !secure;
    const bool sameField = responder && responder == inputFor_.lock();
    const bool dropped = composing_ && (!sameField || !input || input->markedText().empty());
    // Stopping text input resets the input method, and starting it again begins afresh: SDL 2
    // has no other reset on Linux (SDL_ClearComposition is its Windows driver's alone).
    if (inputMethod_ && (!wanted || !sameField || dropped)) {
        sdl_->StopTextInput();
        inputMethod_ = false;
        composing_ = false;
        // A composition still shown goes with it (a field under an alert).
        auto* shown = dynamic_cast<ui::TextInput*>(ui::Responder::firstResponder().get());
        if (shown && !shown->markedText().empty()) shown->unmarkText();
    }
    if (wanted && !inputMethod_) {
        sdl_->StartTextInput();
        inputMethod_ = true;
        // Given again to the input method begun afresh.
        textInputRect_ = {};
    }
    if (secure != keysOnly_) {
        sdl_->EventState(SDL_SYSWMEVENT, secure ? SDL_ENABLE : SDL_DISABLE);
        keysOnly_ = secure;
    }
    inputFor_ = responder;
}

void DesktopHost::updateTextInput() {
    if (!open_) return;
    syncInputMethod();
    auto responder = editingResponder();
    auto* input = dynamic_cast<ui::TextInput*>(responder.get());
    auto* view = dynamic_cast<ui::View*>(responder.get());
    if (!input || !view) {
        textInputRect_ = {};
        primary_.clear();
        return;
    }
    // The caret's line in window pixels: the candidates open below it.
    const gfx::Rect caret = view->convertRectToView(input->caretRect(), nullptr);
    const PixelRect at{int(std::floor(caret.x() * scale_)), int(std::floor(caret.y() * scale_)),
                       int(std::ceil(caret.width() * scale_)), int(std::ceil(caret.height() * scale_))};
    if (inputMethod_ && (at.x != textInputRect_.x || at.y != textInputRect_.y ||
                         at.width != textInputRect_.width || at.height != textInputRect_.height)) {
        textInputRect_ = at;
        SDL_Rect rect{at.x, at.y, at.width, at.height};
        sdl_->SetTextInputRect(&rect);
    }
    // A selection is offered to the other windows as the primary selection (never a secure one).
    const std::string selected = input->selectedTextForCopy();
    if (selected != primary_) {
        if (!selected.empty()) sdl_->SetPrimarySelectionText(selected.c_str());
        primary_ = selected;
    }
}

bool DesktopHost::pump(double maxWait) {
    if (!open_) return false;
    auto& loop = base::RunLoop::main();
    double wait = std::max(0.0, maxWait);
    if (double due = loop.nextDue(); due >= 0) wait = std::min(wait, due);
    if (double at = ui::Display::nextFrameAt(); visible_ && std::isfinite(at)) {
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
    // Work may have moved the focus or the caret.
    updateTextInput();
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
            visible_ = false;
            app.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            app.enterForeground();
            [[fallthrough]];
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // In sight again: what changed meanwhile is still marked, and is drawn in the next frame.
            visible_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The display lost what it showed: the last frame is shown again (drawn first if there
            // is none yet).
            if (!visible_) break;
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
            // A click while a screen slides in or out is lost, as a tap is on the phone.
            mouseDown_ =
                !app.isIgnoringInteractionEvents() &&
                ui::TouchRouter::shared().touchDown(kMouseTouch, point(e.button.x, e.button.y), root);
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
            middleClick(e.button.x, e.button.y);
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
        // Up the wheel (away from the user) shows what lies above; past a list's end it loads the
        // next page, as a drag past it does.
        const int flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        ui::TouchRouter::shared().wheel(point(e.wheel.mouseX, e.wheel.mouseY),
                                        {-double(e.wheel.x * flip), -double(e.wheel.y * flip)}, root);
        break;
    }
    case SDL_TEXTINPUT:
        // A commit ends the input method's composition.
        composing_ = false;
        if (auto r = editingResponder()) r->insertText(e.text.text);
        break;
    case SDL_SYSWMEVENT:
        // A secure field's keys, read by the keyboard's layout.
        if (keysOnly_) {
            const std::string typed = sdl_->keyText(e.syswm.msg);
            if (auto r = editingResponder(); r && !typed.empty()) r->insertText(typed);
        }
        break;
    case SDL_TEXTEDITING:
        composition(e.edit.text, e.edit.start);
        break;
    case SDL_TEXTEDITING_EXT:
        composition(e.editExt.text, e.editExt.start);
        // The long composition's text is the receiver's to free.
        sdl_->free(e.editExt.text);
        break;
    case SDL_KEYDOWN:
        handleKey(e);
        break;
    default:
        break;
    }
}

void DesktopHost::composition(const char* text, int start) {
    auto* input = dynamic_cast<ui::TextInput*>(editingResponder().get());
    if (!input) return;
    const std::string composing = text ? text : "";
    composing_ = !composing.empty();
    if (composing.empty()) {
        input->unmarkText();
        return;
    }
    // SDL counts the composition's caret in characters; the field in UTF-16 units.
    size_t byte = 0, cursor = 0;
    for (int i = 0; i < start && byte < composing.size(); ++i)
        cursor += base::utf16::nextCodePoint(composing, byte) >= 0x10000 ? 2 : 1;
    input->setMarkedText(composing, cursor);
}

void DesktopHost::handleKey(const SDL_Event& e) {
    auto responder = editingResponder();
    if (!responder) return;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    if (key == SDLK_BACKSPACE) {
        responder->deleteBackward();
        return;
    }
    // The keyboard's return key.
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        responder->insertNewline();
        return;
    }
    auto* input = dynamic_cast<ui::TextInput*>(responder.get());
    if (!input) return;
    auto can = [input](const char* action) { return input->canPerformAction(action); };
    const bool copy = (ctrl && key == SDLK_c) || (ctrl && !shift && key == SDLK_INSERT);
    const bool cut = (ctrl && key == SDLK_x) || (shift && !ctrl && key == SDLK_DELETE);
    const bool paste = (ctrl && key == SDLK_v) || (shift && !ctrl && key == SDLK_INSERT);
    if (copy || cut) {
        if (!can(copy ? "copy" : "cut")) return;
        const std::string taken = copy ? input->selectedTextForCopy() : input->cut();
        if (!taken.empty()) sdl_->SetClipboardText(taken.c_str());
    } else if (paste) {
        if (!can("paste")) return;
        char* text = sdl_->GetClipboardText();
        const std::string pasted = text ? text : "";
        sdl_->free(text);
        if (!pasted.empty()) input->paste(pasted);
    } else if (key == SDLK_DELETE && !ctrl && !shift) {
        input->deleteForward();
    } else if (ctrl && key == SDLK_a) {
        if (can("selectAll")) input->selectAll();
    } else if (key == SDLK_LEFT || key == SDLK_RIGHT || key == SDLK_HOME || key == SDLK_END) {
        const ui::CaretMove move = key == SDLK_LEFT    ? ui::CaretMove::Left
                                   : key == SDLK_RIGHT ? ui::CaretMove::Right
                                   : key == SDLK_HOME  ? ui::CaretMove::LineStart
                                                       : ui::CaretMove::LineEnd;
        input->moveCaret(move, shift);
    }
}

void DesktopHost::middleClick(int x, int y) {
    auto root = ui::Application::shared().keyWindow();
    if (!root || ui::Application::shared().isIgnoringInteractionEvents()) return;
    const gfx::Point at{x / scale_, y / scale_};
    root->layoutIfNeeded();
    auto hit = root->hitTest(at, nullptr);
    // The field under the pointer (or the field a view under it belongs to) edits and pastes the
    // primary selection where the click landed.
    std::shared_ptr<ui::View> field;
    for (ui::View* v = hit.get(); v && !field; v = v->superviewPtr())
        if (dynamic_cast<ui::TextInput*>(v)) field = v->sharedAs<ui::View>();
    if (!field || !field->becomeFirstResponder()) return;
    auto* input = dynamic_cast<ui::TextInput*>(field.get());
    if (auto* textField = dynamic_cast<ui::TextField*>(field.get())) {
        const size_t caret = textField->positionAt(field->convertPointFromView(at, root.get()));
        textField->setSelectedRange({caret, 0});
    }
    if (!input->canPerformAction("paste")) return;
    char* text = sdl_->GetPrimarySelectionText();
    const std::string pasted = text ? text : "";
    sdl_->free(text);
    if (!pasted.empty()) input->paste(pasted);
}

bool DesktopHost::drawFrame(bool force) {
    if (!open_ || !visible_) return false;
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
