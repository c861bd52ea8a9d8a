#pragma once
// The desktop window: an SDL2 window the size of the phone's screen showing the key window's
// picture, at the largest scale that fits the display it opens on (WindowFit) unless one is asked
// for, with the app's icon and the status bar's clock at the local time. The left button and its
// drags become touches; the wheel goes to the scroller or picker under the pointer that can take it
// (ui::TouchRouter::wheel). The run loop and the window's events share one loop. A frame is drawn
// only when the picture may differ from the last one (ui::Display: a view changed, or something
// moving asks for its next frame), straight into the window's own pixels, and never while the
// window is hidden or minimised; at rest the loop sleeps until the next event, timer or answer.
//
// Text: the input method is on only while a text field or view edits (the first responder is a
// ui::TextInput), with its candidates placed beside the caret, and its composition is shown in the
// field. It starts afresh for each field, and whenever the field drops a composition (a click in
// it, the end of editing), so that nothing of it comes back elsewhere. A secure field never has it:
// its preedit and candidates would show what the field hides as dots; its characters come from the
// keys by the keyboard's layout alone (where the window's keys can be read so: X11). While an
// alert shows, the keyboard is away, as on the phone: nothing reaches the field under it.
//
// Keys reach the field as on a phone's keyboard with a desktop's keys: Return is the keyboard's
// return key (the field's should-return and end on exit; a text view's line end, which its delegate
// may turn into the end of editing), Backspace, Delete (the character after the caret), the arrows,
// Home and End (with Shift they select), Ctrl+A, copy (Ctrl+C, Ctrl+Insert), cut (Ctrl+X,
// Shift+Delete) and paste (Ctrl+V, Shift+Insert) through the clipboard, each only when the field
// offers it (a secure field is never copied from). A double click selects a word. A selection made
// is offered as the X11 primary selection, and a middle click into a field pastes the primary
// selection where it lands, when the field offers a paste. Every paste goes through the field's own
// rules (a one-line field takes it without its line ends).
#include <memory>
#include <string>

#include "WindowFit.h"
#include "gfx/Image.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace ui {
class Responder;
}

namespace sim {

struct SdlLibrary;

class DesktopHost {
public:
    // `windowScale`: pixels per point; 0 chooses the largest that fits the display (on a display
    // that shows nothing, SDL's dummy driver, the phone screen's scale).
    explicit DesktopHost(double windowScale = 0);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    bool open(std::string& error);
    // Handles the window's events, runs due work and draws a frame when one is needed (at most one
    // a sixtieth of a second), sleeping up to `maxWait` seconds until an event, a timer, an answer
    // or the next frame something moving asks for. False once the window was closed.
    bool pump(double maxWait);
    // Pumps until the window closes; returns the exit code.
    int run();
    void handleEvent(const SDL_Event& event);

    // The window's frame: when the key window's picture changed or moves on now, or with `force`,
    // the key window is laid out, drawn into the window's own pixels and shown. Returns whether a
    // frame was drawn. pump() makes its frames with it.
    bool drawFrame(bool force = false);

    // What the window shows now: a copy of its pixels.
    std::shared_ptr<gfx::Image> readWindow();
    unsigned windowId() const;
    int framesPresented() const { return frames_; }
    // Pixels per point, chosen when the window opened.
    double scale() const { return scale_; }
    // Whether the window is shown (not hidden, not minimised): only then are frames drawn.
    bool visible() const { return visible_; }

private:
    void handleKey(const SDL_Event& event);
    void middleClick(int x, int y);
    void composition(const char* text, int start);
    // The first responder while it edits text in a window and no alert covers it: what keys, text
    // and compositions reach. Null otherwise.
    std::shared_ptr<ui::Responder> editingResponder() const;
    // The input method on for the field that edits unless it is secure (then its keys are read),
    // reset when the field changes or drops the composition; off when nothing edits.
    void syncInputMethod();
    // syncInputMethod(), the input method's rectangle at the caret and the selection offered as
    // the primary selection.
    void updateTextInput();
    void setIcon();
    // The picture frames are drawn into: the window's own pixels, or a picture of ours converted
    // into them where they are laid out otherwise. False when the window has none.
    bool attachPicture();
    // Handles the events SDL has; returns whether there were any.
    bool pollEvents();
    void close();

    double scale_;
    // Set once the window is opened (SDL is loaded then).
    const SdlLibrary* sdl_{nullptr};
    SDL_Window* window_{nullptr};
    SDL_Surface* surface_{nullptr};
    std::shared_ptr<gfx::Image> picture_;
    // Whether picture_ is the window's pixels themselves.
    bool direct_{false};
    // The window's connection to its display, watched by the run loop while it sleeps; -1 when the
    // driver has none (the dummy driver has no events to wait for; others are waited on by SDL).
    int eventFd_{-1};
    bool dummy_{false};
    bool open_{false};
    bool quit_{false};
    bool mouseDown_{false};
    bool visible_{true};
    // SDL's text input, and with it the input method, is on.
    bool inputMethod_{false};
    // A secure field edits: its characters come from the keys (window-manager key events are on).
    bool keysOnly_{false};
    // Whether the window's keys can be read so (X11); where not, a secure field keeps the input
    // method rather than take no typing.
    bool readsKeys_{false};
    // The responder the input method was last on for.
    std::weak_ptr<ui::Responder> inputFor_;
    // The input method has a composition in the field that it has not ended itself.
    bool composing_{false};
    // The input method's rectangle last given (window pixels): the caret's line.
    PixelRect textInputRect_;
    // The selected text last offered as the primary selection.
    std::string primary_;
    int frames_{0};
    // When the last frame was shown, in steady seconds.
    double lastFrame_{-1};
};

} // namespace sim
