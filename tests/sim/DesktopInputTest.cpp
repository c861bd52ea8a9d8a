// The desktop window under a virtual X server, used as a person uses it: on a 1920 × 1032 display
// it opens at 1.25; the text fields take the clipboard (Ctrl+V, Shift+Insert) and the primary
// selection (a middle click, only where the field offers a paste) through their own rules, a
// one-line field without the line ends; they move their caret by the arrows, Home, End and a click,
// select by Shift, a drag and a double click (a word), delete forward by Delete, copy and cut
// (never a secure field's text), end by Return as by the phone's return key, and show an input
// method's composition with its candidates placed at the caret. Text input is on only while a field
// that is not secure edits, begun afresh for each field and whenever the field drops the
// composition; a secure field takes the keys by the keyboard's layout; nothing reaches a field
// under an alert. A hidden window draws nothing and shows what changed once it is back; the window
// carries the app's icon; the whole phone screen is on an 800 × 600 display; a double click on back
// while the screen slides out goes back once. Each session runs in a child process (see
// DesktopHostTest.cpp) and prints what failed. Pictures to look at go to shots/desktop/. Skipped
// when no X server can be started.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DesktopHost.h"
#include "HostMain.h"
#include "SdlLibrary.h"
#include "VirtualDisplay.h"
#include "X11Probe.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "gfx/Image.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Renderer.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

// Named, not anonymous: a unity build compiles this file with the other desktop tests.
namespace desktop_input {

using simtest::freshSession;
using simtest::OneScreenDelegate;
using simtest::pushComposition;
using simtest::pushKey;
using simtest::pushLongComposition;
using simtest::pushMotion;
using simtest::pushMouse;
using simtest::pushText;
using simtest::VirtualDisplay;

constexpr int kPassed = 0;
constexpr int kFailed = 1;
constexpr int kNoWindow = 77;

const std::filesystem::path kShots = std::filesystem::path(BREVANTO_SHOTS_DIR) / "desktop";

// Prints why a session failed and gives its outcome.
#define REQUIRE(condition, why)                                                                              \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "line %d: %s\n", __LINE__, why);                                            \
            return kFailed;                                                                                  \
        }                                                                                                    \
    } while (0)

// At most 11 UTF-16 units, as the login screen's phone field allows, a change with a line end
// whatever its length, as the screens' length checks let the return key through; the return key
// is counted.
class PhoneRules : public ui::TextFieldDelegate {
public:
    int returns{0};
    bool textFieldShouldChangeCharacters(ui::TextField& f, base::utf16::Range r,
                                         const std::string& s) override {
        if (s.find('\n') != std::string::npos) return true;
        return base::utf16::length(f.text()) - r.length + base::utf16::length(s) <= 11;
    }
    bool textFieldShouldReturn(ui::TextField&) override {
        ++returns;
        return true;
    }
};

// The feedback text's rule: the return key closes the keyboard and puts no line break in.
class NoteRules : public ui::TextViewDelegate {
public:
    bool textViewShouldChangeText(ui::TextView& view, base::utf16::Range, const std::string& s) override {
        if (s != "\n") return true;
        view.resignFirstResponder();
        return false;
    }
};

// A field that offers no edit menu, as the trade password's entry field.
class NoMenuField : public ui::TextField {
public:
    using TextField::TextField;
    bool canPerformAction(const std::string&) const override { return false; }
};

class FormScreen : public ui::ViewController {
public:
    std::shared_ptr<ui::TextField> phone, password, address;
    std::shared_ptr<NoMenuField> noMenu;
    std::shared_ptr<ui::TextView> note;
    std::shared_ptr<PhoneRules> rules = std::make_shared<PhoneRules>();
    // Times the phone field's editing ended by the return key.
    int endedOnExit{0};

protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::grey(245);
        auto field = [this](double y, const char* placeholder) {
            auto f = std::make_shared<ui::TextField>(gfx::Rect{20, y, 335, 44});
            f->placeholder = placeholder;
            f->borderStyle = ui::BorderStyle::RoundedRect;
            view()->addSubview(f);
            return f;
        };
        phone = field(100, "请输入手机号");
        phone->keyboardType = ui::KeyboardType::NumberPad;
        phone->delegate = rules;
        phone->addAction([this](ui::Control&) { ++endedOnExit; }, ui::EditingDidEndOnExit);
        password = field(160, "请输入登录密码");
        password->secureTextEntry = true;
        address = field(220, "详细地址");
        noMenu = std::make_shared<NoMenuField>(gfx::Rect{20, 280, 335, 44});
        noMenu->placeholder = "交易密码";
        noMenu->borderStyle = ui::BorderStyle::RoundedRect;
        view()->addSubview(noMenu);
        note = std::make_shared<ui::TextView>(gfx::Rect{20, 340, 335, 80});
        note->font = gfx::Font::systemFont(15);
        note->setDelegate(noteRules_);
        view()->addSubview(note);
    }

private:
    std::shared_ptr<NoteRules> noteRules_ = std::make_shared<NoteRules>();
};

void settle(sim::DesktopHost& host) {
    for (int i = 0; i < 5; ++i)
        host.pump(0.02);
}

// Window pixels of a point of `view`.
SDL_Point pixelOf(sim::DesktopHost& host, const ui::View& view, gfx::Point p) {
    const gfx::Point w = view.convertPointToView(p, nullptr);
    return {int(std::lround(w.x * host.scale())), int(std::lround(w.y * host.scale()))};
}

void click(sim::DesktopHost& host, SDL_Point at, Uint8 button = SDL_BUTTON_LEFT) {
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), at.x, at.y, button);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), at.x, at.y, button);
    settle(host);
}

// Lets the double-tap interval pass, so that the next press is a tap of its own and not the second
// of a double click (a fast machine reaches it well within the interval).
void pauseBetweenTaps(sim::DesktopHost& host) {
    const double until = base::RunLoop::main().now() + 0.5;
    while (base::RunLoop::main().now() < until)
        host.pump(0.02);
}

void key(sim::DesktopHost& host, SDL_Keycode k, Uint16 mod = KMOD_NONE, int times = 1) {
    for (int i = 0; i < times; ++i)
        pushKey(host.windowId(), k, mod);
    settle(host);
}

// The x (window points) of the caret standing before unit `units` of `field`'s text.
gfx::Point boundary(ui::TextField& field, size_t units) {
    const auto kept = field.selectedRange();
    field.setSelectedRange({units, 0});
    const gfx::Rect caret = field.caretRect();
    field.setSelectedRange(kept);
    return caret.center();
}

std::string clipboard() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

std::string primarySelection() {
    char* text = SDL_GetPrimarySelectionText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void shot(sim::DesktopHost& host, const std::string& name) {
    std::filesystem::create_directories(kShots);
    if (auto picture = host.readWindow()) picture->writePng((kShots / (name + ".png")).string());
}

int openHost(sim::DesktopHost& host) {
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kNoWindow;
    }
    return kPassed;
}

// The rectangle the host last gave SDL for the input method's candidates, and the times it stopped
// text input (which resets the input method).
SDL_Rect toldRect{};
int stops = 0;

int textSession() {
    freshSession("x11");
    // The scale the display chooses: 1.25 on 1920 × 1032 (a 1920 × 1080 display less its panel).
    sim::DesktopHost host;
    if (int opened = openHost(host); opened != kPassed) return opened;
    REQUIRE(host.scale() == 1.25, "the window did not take 1.25 on a 1920 × 1032 display");
    // What the host tells SDL of the input method's rectangle, and its stops of text input, are
    // noted on their way (SDL has no call that gives them back); this child process's SDL is the
    // host's own.
    std::string error;
    auto* sdl = const_cast<sim::SdlLibrary*>(sim::SdlLibrary::load(error));
    sdl->SetTextInputRect = [](const SDL_Rect* rect) {
        toldRect = *rect;
        SDL_SetTextInputRect(rect);
    };
    sdl->StopTextInput = [] {
        ++stops;
        SDL_StopTextInput();
    };
    auto delegate = std::make_shared<OneScreenDelegate<FormScreen>>();
    sim::startApplication([delegate] { return delegate; });
    settle(host);
    REQUIRE(host.framesPresented() > 0, "the window never showed a picture");
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    auto& screen = *delegate->screen;
    auto& phone = *screen.phone;
    REQUIRE(ui::Application::shared().statusBarShowsLocalTime, "the status bar does not tell the local time");
    REQUIRE(!SDL_IsTextInputActive(), "text input is on while no field edits");

    // A click into the phone field: it edits, text input is on, the candidates' place is its caret.
    click(host, pixelOf(host, phone, phone.bounds().center()));
    REQUIRE(phone.isFirstResponder(), "the click did not reach the field");
    REQUIRE(SDL_IsTextInputActive(), "text input is off while a field edits");
    auto atCaret = [&](ui::TextField& field) {
        const gfx::Rect caret = field.convertRectToView(field.caretRect(), nullptr);
        const SDL_Rect& r = toldRect;
        return std::abs(r.x - caret.x() * host.scale()) <= 1 &&
               std::abs(r.y - caret.y() * host.scale()) <= 1 && r.h >= caret.height() * host.scale() - 1;
    };
    REQUIRE(atCaret(phone), "the input method's rectangle is not at the caret");

    // Ctrl+V pastes the clipboard, a number copied with the end of its line without it; a paste
    // past the field's cap (its line end left out of the count) or with what it does not take is
    // refused whole; Shift+Insert pastes over the selection, line ends left out.
    SDL_SetClipboardText("13800138000\n");
    key(host, SDLK_v, KMOD_LCTRL);
    REQUIRE(phone.text() == "13800138000", "Ctrl+V did not paste the clipboard without its line end");
    shot(host, "paste");
    SDL_SetClipboardText("1\n");
    key(host, SDLK_v, KMOD_LCTRL);
    REQUIRE(phone.text() == "13800138000", "a paste past the field's length was taken with its line end");
    key(host, SDLK_a, KMOD_LCTRL);
    SDL_SetClipboardText("139 0013");
    key(host, SDLK_INSERT, KMOD_LSHIFT);
    REQUIRE(phone.text() == "13800138000", "a paste with spaces went into a digits-only field");
    SDL_SetClipboardText("13900139000\r\n");
    key(host, SDLK_INSERT, KMOD_LSHIFT);
    REQUIRE(phone.text() == "13900139000",
            "Shift+Insert did not paste over the selection without the line end");

    // The caret: four to the left, Backspace and a digit land inside the text; Delete takes the
    // digit after the caret.
    key(host, SDLK_LEFT, KMOD_NONE, 4);
    key(host, SDLK_BACKSPACE);
    pushText(host.windowId(), "8");
    settle(host);
    REQUIRE(phone.text() == "13900189000", "the arrows did not move the caret into the text");
    key(host, SDLK_DELETE);
    REQUIRE(phone.text() == "1390018000" && phone.selectedRange().location == 7,
            "Delete did not take the digit after the caret");
    pushText(host.windowId(), "9");
    settle(host);
    key(host, SDLK_HOME);
    REQUIRE(phone.selectedRange().location == 0, "Home did not take the caret to the start");
    key(host, SDLK_END);
    REQUIRE(phone.selectedRange().location == 11, "End did not take the caret to the end");
    key(host, SDLK_DELETE);
    REQUIRE(phone.text() == "13900189000", "Delete at the end took something");
    // A click inside the text puts the caret there.
    click(host, pixelOf(host, phone, boundary(phone, 3)));
    REQUIRE(phone.selectedRange().location == 3 && phone.selectedRange().length == 0,
            "a click inside the text did not move the caret there");
    REQUIRE(atCaret(phone), "the input method's rectangle did not follow the caret");
    shot(host, "caret");

    // Shift and the arrows select; copy puts the selection on the clipboard and offers it as the
    // primary selection; cut takes it out.
    key(host, SDLK_RIGHT, KMOD_LSHIFT, 4);
    REQUIRE(phone.selectedRange().location == 3 && phone.selectedRange().length == 4,
            "Shift and the arrows did not select");
    shot(host, "selection");
    REQUIRE(primarySelection() == "0018", "the selection is not the primary selection");
    key(host, SDLK_c, KMOD_LCTRL);
    REQUIRE(clipboard() == "0018", "Ctrl+C did not copy the selection");
    key(host, SDLK_x, KMOD_LCTRL);
    REQUIRE(phone.text() == "1399000" && clipboard() == "0018", "Ctrl+X did not cut the selection");
    // A drag across the text selects it.
    pauseBetweenTaps(host);
    const SDL_Point from = pixelOf(host, phone, boundary(phone, 1)),
                    to = pixelOf(host, phone, boundary(phone, 5));
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), from.x, from.y);
    pushMotion(host.windowId(), (from.x + to.x) / 2, to.y);
    pushMotion(host.windowId(), to.x, to.y);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), to.x, to.y);
    settle(host);
    REQUIRE(phone.selectedRange().location == 1 && phone.selectedRange().length == 4,
            "a drag did not select");
    REQUIRE(primarySelection() == "3990", "the dragged selection is not the primary selection");

    // Return is the return key: the field's should-return is asked and its editing ends on exit.
    key(host, SDLK_RETURN);
    REQUIRE(screen.rules->returns == 1 && screen.endedOnExit == 1 && !phone.isFirstResponder(),
            "Return did not end the field's editing as the return key does");
    REQUIRE(phone.text() == "1399000", "Return changed the field's text");
    REQUIRE(!SDL_IsTextInputActive(), "text input stayed on after the return key ended the editing");

    // A secure field has no input method (text input is off): its keys are read by the keyboard's
    // layout. It gives nothing out: not by copy, not by cut, not as the primary selection.
    auto& password = *screen.password;
    click(host, pixelOf(host, password, password.bounds().center()));
    REQUIRE(password.isFirstResponder(), "the click did not reach the password field");
    REQUIRE(!SDL_IsTextInputActive(), "text input (and the input method) is on for a secure field");
    for (const char c : std::string("abc-12"))
        REQUIRE(simtest::pushX11KeyPress(window, static_cast<unsigned char>(c)), "no key for a character");
    REQUIRE(simtest::pushX11KeyPress(window, 'a', simtest::KeyHeld::Shift) &&
                simtest::pushX11KeyPress(window, '1', simtest::KeyHeld::Shift) &&
                simtest::pushX11KeyPress(window, '1', simtest::KeyHeld::Ctrl),
            "no key for a character");
    settle(host);
    REQUIRE(password.text() == "abc-12A!", "the keys did not type into the password field by the layout");
    key(host, SDLK_BACKSPACE, KMOD_NONE, 2);
    REQUIRE(password.text() == "abc-12", "Backspace did not reach the password field");
    shot(host, "secure");
    SDL_SetClipboardText("sentinel");
    key(host, SDLK_a, KMOD_LCTRL);
    REQUIRE(password.selectedRange().length == 6, "Ctrl+A did not select the password");
    key(host, SDLK_c, KMOD_LCTRL);
    key(host, SDLK_INSERT, KMOD_LCTRL);
    key(host, SDLK_DELETE, KMOD_LSHIFT);
    REQUIRE(clipboard() == "sentinel", "the password reached the clipboard");
    REQUIRE(password.text() == "abc-12", "the password was cut");
    REQUIRE(primarySelection() != "abc-12", "the password is the primary selection");
    // A double click on its first word selects all of it: its dots show no words.
    const SDL_Point dots = pixelOf(host, password, boundary(password, 2));
    click(host, dots);
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), dots.x, dots.y);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), dots.x, dots.y);
    settle(host);
    REQUIRE(password.selectedRange().location == 0 && password.selectedRange().length == 6,
            "a double click in a secure field did not select all of it");

    // A field that offers no paste takes none: not by Ctrl+V, not by a middle click.
    auto& noMenu = *screen.noMenu;
    click(host, pixelOf(host, noMenu, noMenu.bounds().center()));
    REQUIRE(noMenu.isFirstResponder(), "the click did not reach the field without a menu");
    REQUIRE(SDL_IsTextInputActive(), "text input stayed off after the secure field");
    SDL_SetClipboardText("123456");
    key(host, SDLK_v, KMOD_LCTRL);
    REQUIRE(noMenu.text().empty(), "Ctrl+V pasted into a field that offers no paste");
    SDL_SetPrimarySelectionText("654321");
    click(host, pixelOf(host, noMenu, noMenu.bounds().center()), SDL_BUTTON_MIDDLE);
    REQUIRE(noMenu.text().empty(), "a middle click pasted into a field that offers no paste");

    // A middle click into the address field pastes the primary selection where it lands, without
    // its line end.
    // The input method begins afresh in it.
    auto& address = *screen.address;
    address.setText("上海市新区");
    SDL_SetPrimarySelectionText("浦东\n");
    const int stopsBefore = stops;
    click(host, pixelOf(host, address, boundary(address, 3)), SDL_BUTTON_MIDDLE);
    REQUIRE(address.text() == "上海市浦东新区",
            "the middle click did not paste the primary selection where it landed without its line end");
    REQUIRE(stops == stopsBefore + 1 && SDL_IsTextInputActive(), "the input method did not begin afresh");

    // An input method composes at the caret: shown in the field, marked, the candidates beside its
    // caret; the commit goes into the text there. Neither resets the input method.
    const int before = toldRect.x, stopsComposing = stops;
    pushComposition(host.windowId(), "lujiazui", 8);
    settle(host);
    REQUIRE(address.markedText() == "lujiazui" && address.text() == "上海市浦东新区",
            "the composition is not shown apart from the text");
    REQUIRE(toldRect.x > before && atCaret(address),
            "the candidates' place did not move with the composition's caret");
    shot(host, "composition");
    // A long composition comes whole (SDL hands it over in memory of its own).
    pushLongComposition(host.windowId(), "shanghaishipudongxinqulujiazuihuanlu", 36);
    settle(host);
    REQUIRE(address.markedText() == "shanghaishipudongxinqulujiazuihuanlu", "a long composition was cut");
    pushComposition(host.windowId(), "", 0);
    pushText(host.windowId(), "陆家嘴");
    settle(host);
    REQUIRE(address.text() == "上海市浦东陆家嘴新区" && address.markedText().empty(),
            "the committed text did not replace the composition");
    REQUIRE(stops == stopsComposing, "the input method was reset while it composed and committed");
    key(host, SDLK_DELETE);
    REQUIRE(address.text() == "上海市浦东陆家嘴区", "Delete did not take the character after the caret");

    // A click in the field drops the composition, and the input method's with it: text input is
    // stopped and started again.
    pushComposition(host.windowId(), "huan", 4);
    settle(host);
    REQUIRE(address.markedText() == "huan", "the composition is not shown");
    click(host, pixelOf(host, address, boundary(address, 2)));
    REQUIRE(address.markedText().empty() && address.text() == "上海市浦东陆家嘴区",
            "a click did not drop the composition");
    REQUIRE(stops == stopsComposing + 1 && SDL_IsTextInputActive(),
            "the input method kept the composition the click dropped");
    // So does moving to another field.
    pushComposition(host.windowId(), "huan", 4);
    settle(host);
    click(host, pixelOf(host, phone, phone.bounds().center()));
    REQUIRE(phone.isFirstResponder() && address.markedText().empty() && phone.markedText().empty(),
            "the composition followed the user into another field");
    REQUIRE(stops == stopsComposing + 2 && SDL_IsTextInputActive(),
            "the input method kept its composition into another field");

    // Under an alert the keyboard is away: text, keys and Return reach no field; text input is off
    // until the alert goes.
    pushComposition(host.windowId(), "wu", 2);
    settle(host);
    REQUIRE(phone.markedText() == "wu", "the composition is not shown");
    auto alert = ui::AlertView::create("提示", "账户余额不足，请先充值", {}, "确定");
    alert->show();
    settle(host);
    REQUIRE(!SDL_IsTextInputActive(), "text input stayed on under an alert");
    REQUIRE(phone.markedText().empty(), "the composition the alert ended is still shown");
    SDL_StartTextInput(); // as if typed all the same: nothing of it may land
    pushText(host.windowId(), "5");
    key(host, SDLK_BACKSPACE);
    key(host, SDLK_RETURN);
    REQUIRE(phone.text() == "1399000" && phone.isFirstResponder() && screen.rules->returns == 1,
            "keys reached the field under an alert");
    REQUIRE(ui::AlertView::current() == alert, "Return answered the alert, which has no return key");
    shot(host, "alert");
    alert->dismissWithClickedButtonIndex(0, false);
    settle(host);
    REQUIRE(SDL_IsTextInputActive(), "text input did not come back once the alert went");

    // A double click selects the word under it, and offers it as the primary selection.
    address.setText("Lujiazui Ring Road 88");
    click(host, pixelOf(host, address, boundary(address, 4)));
    settle(host);
    const gfx::Point in{(boundary(address, 10).x + boundary(address, 11).x) / 2, boundary(address, 10).y};
    const SDL_Point word = pixelOf(host, address, in);
    for (int i = 0; i < 2; ++i) {
        pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), word.x, word.y);
        pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), word.x, word.y);
    }
    settle(host);
    REQUIRE(address.selectedRange().location == 9 && address.selectedRange().length == 4,
            "a double click did not select the word under it");
    REQUIRE(primarySelection() == "Ring", "the word selected is not the primary selection");
    shot(host, "word");

    // The feedback text's return key closes the keyboard and puts no line break in.
    auto& note = *screen.note;
    click(host, pixelOf(host, note, note.bounds().center()));
    REQUIRE(note.isFirstResponder(), "the click did not reach the text view");
    pushText(host.windowId(), "意见");
    settle(host);
    key(host, SDLK_KP_ENTER);
    REQUIRE(note.text() == "意见" && !note.isFirstResponder(),
            "Return did not close the text view's keyboard without a line break");

    // No field edits: text input is off again.
    REQUIRE(!SDL_IsTextInputActive(), "text input stayed on after the editing ended");
    return kPassed;
}

// A screen with a text that changes.
class LabelScreen : public ui::ViewController {
public:
    std::shared_ptr<ui::Label> label;

protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::white();
        label = std::make_shared<ui::Label>(gfx::Rect{0, 300, 375, 40});
        label->setText("看得见");
        label->textAlignment = gfx::TextAlignment::Center;
        view()->addSubview(label);
    }
};

bool showsWhatIsDrawn(sim::DesktopHost& host, ui::Window& window) {
    auto shown = host.readWindow();
    auto drawn = ui::Renderer::render(window, host.scale());
    if (!shown || shown->width() != drawn->width() || shown->height() != drawn->height()) return false;
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x) {
            gfx::Color a = shown->pixel(x, y), b = drawn->pixel(x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 3.0 / 255) return false;
        }
    return true;
}

void pushWindowEvent(unsigned windowId, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    SDL_PushEvent(&e);
}

int hiddenSession() {
    freshSession("x11");
    sim::DesktopHost host(1.0);
    if (int opened = openHost(host); opened != kPassed) return opened;
    auto delegate = std::make_shared<OneScreenDelegate<LabelScreen>>();
    sim::startApplication([delegate] { return delegate; });
    settle(host);
    REQUIRE(host.framesPresented() > 0, "the window never showed a picture");
    // The clock's minute turning is a change too; here the changes are the test's own.
    ui::Application::shared().statusBarShowsLocalTime = false;
    settle(host);
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());

    // Hidden (unmapped) and minimised, a window draws nothing, whatever changes.
    struct Way {
        const char* name;
        std::function<void()> hide, show;
    };
    const Way ways[] = {
        {"hidden", [&] { SDL_HideWindow(window); }, [&] { SDL_ShowWindow(window); }},
        {"minimised", [&] { pushWindowEvent(host.windowId(), SDL_WINDOWEVENT_MINIMIZED); },
         [&] { pushWindowEvent(host.windowId(), SDL_WINDOWEVENT_RESTORED); }},
    };
    int round = 0;
    for (const auto& way : ways) {
        way.hide();
        for (int i = 0; i < 20 && host.visible(); ++i)
            host.pump(0.02);
        if (host.visible()) {
            std::fprintf(stderr, "%s: ", way.name);
            REQUIRE(false, "the host did not see the window go");
        }
        const int frames = host.framesPresented();
        for (int i = 0; i < 10; ++i) {
            delegate->screen->label->setText("看不见 " + std::to_string(++round));
            host.pump(0.02);
        }
        if (host.framesPresented() != frames) {
            std::fprintf(stderr, "%s: ", way.name);
            REQUIRE(false, "a window out of sight drew frames");
        }
        // Nor does its loop wake for the frames it would draw: with a change waiting to be drawn it
        // sleeps until the time given (a loop that woke for frames would come round every few
        // milliseconds).
        int turns = 0;
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
             std::chrono::steady_clock::now() < until; ++turns)
            host.pump(0.1);
        if (turns > 30) {
            std::fprintf(stderr, "%s: %d turns in 0.3 s: ", way.name, turns);
            REQUIRE(false, "a window out of sight keeps its loop turning for frames");
        }
        way.show();
        for (int i = 0; i < 20 && host.framesPresented() == frames; ++i)
            host.pump(0.02);
        settle(host);
        if (!host.visible() || !showsWhatIsDrawn(host, *delegate->window)) {
            std::fprintf(stderr, "%s: ", way.name);
            REQUIRE(false, "the window back in sight does not show what changed meanwhile");
        }
    }
    return kPassed;
}

// A stack of three screens, the top one showing the bar's back arrow.
class NavigationDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&, const base::Value&) override {
        nav = ui::NavigationController::create(std::make_shared<LabelScreen>());
        for (const char* title : {"一", "二"}) {
            auto screen = std::make_shared<LabelScreen>();
            screen->navigationItem().setTitle(title);
            nav->pushViewController(screen, false);
        }
        window = std::make_shared<ui::Window>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<ui::Window> window;
};

int doubleClickSession() {
    freshSession("x11");
    sim::DesktopHost host(1.0);
    if (int opened = openHost(host); opened != kPassed) return opened;
    auto delegate = std::make_shared<NavigationDelegate>();
    sim::startApplication([delegate] { return delegate; });
    settle(host);
    auto& nav = *delegate->nav;
    REQUIRE(nav.viewControllers().size() == 3, "the stack is not three screens");
    // A double click on the back arrow: the second click comes while the top screen slides out,
    // when the arrow already stands for the screen below.
    const SDL_Point back{int(20 * host.scale()), int(42 * host.scale())};
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), back.x, back.y);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), back.x, back.y);
    pushMouse(SDL_MOUSEBUTTONDOWN, host.windowId(), back.x, back.y);
    pushMouse(SDL_MOUSEBUTTONUP, host.windowId(), back.x, back.y);
    settle(host);
    REQUIRE(nav.viewControllers().size() == 2, "a double click went back twice");
    // Once the screen has gone, a click counts again.
    for (int i = 0; i < 100 && ui::Application::shared().isIgnoringInteractionEvents(); ++i)
        host.pump(0.02);
    REQUIRE(!ui::Application::shared().isIgnoringInteractionEvents(), "the slide never ended");
    click(host, back);
    for (int i = 0; i < 100 && nav.viewControllers().size() > 1; ++i)
        host.pump(0.02);
    REQUIRE(nav.viewControllers().size() == 1, "a click after the slide was lost");
    return kPassed;
}

// The app's shell at its simplest: four tabs, as the app has.
class TabsDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&, const base::Value&) override {
        tabs = std::make_shared<ui::TabBarController>();
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        for (const char* title : {"首页", "投资", "我的", "更多"}) {
            auto nav = ui::NavigationController::create(std::make_shared<LabelScreen>());
            nav->tabBarItem().setTitle(title);
            screens.push_back(nav);
        }
        tabs->setViewControllers(screens);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<ui::TabBarController> tabs;
    std::shared_ptr<ui::Window> window;
};

int smallDisplaySession() {
    freshSession("x11");
    sim::DesktopHost host;
    if (int opened = openHost(host); opened != kPassed) return opened;
    auto delegate = std::make_shared<TabsDelegate>();
    sim::startApplication([delegate] { return delegate; });
    for (int i = 0; i < 20 && host.framesPresented() == 0; ++i)
        host.pump(0.05);
    settle(host);
    REQUIRE(host.scale() == 0.75, "the window did not take 0.75 on an 800 × 600 display");
    int x = 0, y = 0, w = 0, h = 0;
    SDL_Window* window = SDL_GetWindowFromID(host.windowId());
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    REQUIRE(x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600, "the window is not all on the display");
    // The tab bar's titles are drawn in the window's last rows.
    auto shown = host.readWindow();
    REQUIRE(shown, "the window could not be read back");
    int ink = 0;
    for (int row = h - int(49 * host.scale()); row < h; ++row)
        for (int column = 0; column < w; ++column)
            ink += shown->pixel(column, row).r < 0.6;
    REQUIRE(ink > 50, "no tab bar titles in the window's last rows");
    // What the display shows: the whole screen of the display, the window on it.
    auto picture = simtest::readDisplay(window, 800, 600);
    REQUIRE(picture, "the display could not be read");
    std::filesystem::create_directories(kShots);
    picture->writePng((kShots / "display-800x600.png").string());
    return kPassed;
}

int iconSession() {
    freshSession("x11");
    sim::DesktopHost host(1.0);
    if (int opened = openHost(host); opened != kPassed) return opened;
    const std::vector<unsigned long> values = simtest::windowIcon(SDL_GetWindowFromID(host.windowId()));
    REQUIRE(values.size() > 2, "the window has no icon");
    // Width, height, then the pixels as straight ARGB.
    const unsigned long width = values[0], height = values[1];
    auto logo = gfx::Image::fromFile((base::Paths::resourcesDir() / "images/app/logoRect@2x.png").string());
    const bool sized = logo && width == unsigned(logo->width()) && height == unsigned(logo->height()) &&
                       values.size() >= 2 + width * height;
    REQUIRE(sized, "the icon is not the app's logo");
    // Every pixel as the logo's, with straight alpha: its rounded corners' part-covered pixels too
    // (those nearly clear carry too little colour to compare).
    auto near = [](unsigned long channel, double value) {
        return std::abs(double(channel & 255) - value * 255) <= 3;
    };
    int partCovered = 0;
    for (unsigned long y = 0; y < height; ++y)
        for (unsigned long x = 0; x < width; ++x) {
            const unsigned long p = values[2 + y * width + x];
            const gfx::Color expected = logo->pixel(int(x), int(y));
            REQUIRE(near(p >> 24, expected.a), "the icon's coverage is not the logo's");
            if (expected.a < 0.25) continue;
            partCovered += expected.a < 0.95;
            REQUIRE(near(p >> 16, expected.r) && near(p >> 8, expected.g) && near(p, expected.b),
                    "the icon's colours are not the logo's");
        }
    REQUIRE(partCovered > 0, "the logo has no rounded corners to look at");
    return kPassed;
}

// Runs `session` in a child process on a virtual display of `size`.
void runSession(int (*session)(), const std::string& size = "1024x1400") {
    VirtualDisplay display;
    if (!display.start(size)) GTEST_SKIP() << "no X server could be started";
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(session());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the desktop session crashed";
    const int outcome = WEXITSTATUS(status);
    if (outcome == kNoWindow) GTEST_SKIP() << "no window could be opened on the virtual display";
    EXPECT_EQ(outcome, kPassed) << "the session failed (why is printed above)";
}

TEST(DesktopInput, FieldsTakeTheKeysMouseClipboardAndInputMethodAsOnThePhone) {
    runSession(textSession, "1920x1032");
}

TEST(DesktopInput, AWindowOutOfSightDrawsNothingAndShowsWhatChangedWhenBack) {
    runSession(hiddenSession);
}

TEST(DesktopInput, ADoubleClickOnBackWhileTheScreenSlidesOutGoesBackOnce) {
    runSession(doubleClickSession);
}

TEST(DesktopInput, TheWholePhoneScreenIsOnAnEightHundredBySixHundredDisplay) {
    runSession(smallDisplaySession, "800x600");
}

TEST(DesktopInput, TheWindowCarriesTheAppsIcon) {
    runSession(iconSession);
}

} // namespace desktop_input
