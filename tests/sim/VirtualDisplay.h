#pragma once
// What the desktop host's tests share: a virtual X server for the length of one test, a fresh
// session for the host in a child process, a window of one screen, and SDL events sent to the window as a
// person's mouse and keyboard would send them.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

extern char** environ;

namespace simtest {

// A virtual X server for the length of one test.
class VirtualDisplay {
public:
    bool start(const std::string& size = "1024x1400") {
        for (int n = 90 + getpid() % 40; n < 200; ++n) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            std::string display = ":" + std::to_string(n);
            const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
            for (const char* exe : candidates) {
                if (!std::filesystem::exists(exe)) continue;
                std::vector<std::string> args = {exe,          display,     "-screen", "0",
                                                 size + "x24", "-nolisten", "tcp"};
                std::vector<char*> argv;
                for (auto& a : args)
                    argv.push_back(a.data());
                argv.push_back(nullptr);
                posix_spawn_file_actions_t actions;
                posix_spawn_file_actions_init(&actions);
                posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
                int rc = posix_spawn(&pid_, exe, &actions, nullptr, argv.data(), environ);
                posix_spawn_file_actions_destroy(&actions);
                if (rc != 0) return false;
                for (int i = 0; i < 100; ++i) {
                    if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                        setenv("DISPLAY", display.c_str(), 1);
                        return true;
                    }
                    int status = 0;
                    if (waitpid(pid_, &status, WNOHANG) == pid_) {
                        pid_ = 0;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                stop();
                return false;
            }
            return false;
        }
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    ~VirtualDisplay() { stop(); }

private:
    pid_t pid_{0};
};

// A session's process starts from a fresh run loop on the real clock, a fresh application and the
// screen read again, under SDL's video driver `driver`.
inline void freshSession(const char* driver) {
    setenv("SDL_VIDEODRIVER", driver, 1);
    base::RunLoop::main().reset();
    base::RunLoop::main().setClock(std::make_shared<base::SystemClock>());
    ui::Application::shared().reset();
    ui::Screen::main().reload();
}

inline void pushMouse(Uint32 type, unsigned windowId, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The pointer moved to `x`, `y` with the left button held.
inline void pushMotion(unsigned windowId, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// One notch of the wheel (`y` 1: away from the user; `x` 1: as SDL counts sideways) over `x`, `y`.
inline void pushWheel(unsigned windowId, int atX, int atY, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = atX;
    e.wheel.mouseY = atY;
    SDL_PushEvent(&e);
}

// A key pressed with the modifiers `mod` (KMOD_CTRL, KMOD_SHIFT...).
inline void pushKey(unsigned windowId, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// Text committed by the keyboard or the input method.
inline void pushText(unsigned windowId, const std::string& text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
    SDL_PushEvent(&e);
}

// The input method's composition (`start`: its caret, in characters); empty when it ends.
inline void pushComposition(unsigned windowId, const std::string& text, int start) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    e.edit.windowID = windowId;
    SDL_strlcpy(e.edit.text, text.c_str(), sizeof e.edit.text);
    e.edit.start = start;
    e.edit.length = 0;
    SDL_PushEvent(&e);
}

// A composition longer than the event's own text holds: SDL hands it over in memory the receiver
// frees.
inline void pushLongComposition(unsigned windowId, const std::string& text, int start) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = windowId;
    e.editExt.text = SDL_strdup(text.c_str());
    e.editExt.start = start;
    e.editExt.length = 0;
    SDL_PushEvent(&e);
}

// A window whose root is one screen of the test.
template <class Screen> class OneScreenDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunching(ui::Application&, const base::Value&) override {
        screen = std::make_shared<Screen>();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::Window> window;
};

} // namespace simtest
