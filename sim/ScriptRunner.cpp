#include "ScriptRunner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "ViewFinder.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace sim {

namespace {

constexpr int kFinger = 1;

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Splits UTF-8 text into characters (code points), keeping malformed bytes as they are.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

ScriptRunner::ScriptRunner(std::string shotsDir) : shotsDir_{std::move(shotsDir)} {}

void ScriptRunner::settle() {
    auto& loop = base::RunLoop::main();
    for (int i = 0; i < 1000 && loop.runOnce(); ++i) {
    }
}

void ScriptRunner::wait(double seconds) {
    auto& loop = base::RunLoop::main();
    constexpr double kStep = 0.05;
    double left = seconds;
    while (left > 1e-9) {
        double d = std::min(kStep, left);
        if (loop.manualClock())
            loop.advance(d);
        else
            loop.runUntil([] { return false; }, d);
        // Replies from the network arrive as posted tasks.
        loop.runUntil([] { return false; }, 0.005);
        left -= d;
    }
    settle();
}

bool ScriptRunner::runFile(const std::string& path, std::string& error) {
    std::string text;
    if (!base::Paths::readFile(path, text)) {
        error = "cannot read the scenario file " + path;
        return false;
    }
    return run(text, error);
}

bool ScriptRunner::run(const std::string& script, std::string& error) {
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string s = trim(line);
        if (s.empty() || s[0] == '#') continue;
        std::string why;
        if (!step(s, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool ScriptRunner::step(const std::string& line, std::string& error) {
    std::string s = trim(line);
    size_t space = s.find(' ');
    std::string verb = s.substr(0, space);
    std::string arg = space == std::string::npos ? "" : trim(s.substr(space + 1));
    auto window = ui::Application::shared().keyWindow();
    if (!window) {
        error = "the app shows no window";
        return false;
    }
    settle();
    // What a person sees is the laid-out screen.
    window->layoutIfNeeded();

    if (verb == "tap") {
        if (arg.empty()) {
            error = "tap needs a text or #tag";
            return false;
        }
        std::shared_ptr<ui::View> target;
        if (arg.size() > 1 && arg[0] == '#') {
            char* end = nullptr;
            long tag = std::strtol(arg.c_str() + 1, &end, 10);
            if (!end || *end != '\0') {
                error = "\"" + arg + "\" is not a tag number";
                return false;
            }
            target = ViewFinder::byTag(window, static_cast<int>(tag));
        } else {
            target = ViewFinder::byText(window, arg);
        }
        gfx::Rect visible;
        if (!target || !ViewFinder::isVisible(*target, *window, &visible)) {
            error = "no visible view shows \"" + arg + "\"";
            return false;
        }
        gfx::Point p = visible.center();
        ui::TouchRouter::shared().touchDown(kFinger, p, window);
        ui::TouchRouter::shared().touchUp(kFinger, p);
        settle();
        return true;
    }
    if (verb == "type") {
        auto responder = ui::Responder::firstResponder();
        if (!responder) {
            error = "nothing to type into (tap a field first)";
            return false;
        }
        for (auto& c : characters(arg))
            responder->insertText(c);
        settle();
        return true;
    }
    if (verb == "wait") {
        char* end = nullptr;
        double seconds = std::strtod(arg.c_str(), &end);
        if (arg.empty() || !end || *end != '\0' || seconds < 0 || seconds > 3600) {
            error = "wait needs a number of seconds, not \"" + arg + "\"";
            return false;
        }
        wait(seconds);
        return true;
    }
    if (verb == "pull") {
        if (arg == "down") return drag(0, 200, error, true);
        if (arg == "up") return drag(0, -200, error, true);
        error = "pull goes \"down\" or \"up\", not \"" + arg + "\"";
        return false;
    }
    if (verb == "swipe") {
        if (arg == "left") return drag(-200, 0, error, false);
        if (arg == "right") return drag(200, 0, error, false);
        if (arg == "up") return drag(0, -200, error, false);
        if (arg == "down") return drag(0, 200, error, false);
        error = "swipe goes left, right, up or down, not \"" + arg + "\"";
        return false;
    }
    if (verb == "screenshot") {
        std::string name = base::Paths::safeFileName(arg);
        if (name.empty()) {
            error = "screenshot needs a name";
            return false;
        }
        std::error_code ec;
        std::filesystem::create_directories(shotsDir_, ec);
        std::string path = (std::filesystem::path(shotsDir_) / (name + ".png")).string();
        settle();
        if (!ui::Renderer::renderToPng(*window, path, ui::Screen::main().scale)) {
            error = "cannot write " + path;
            return false;
        }
        shots_.push_back(path);
        return true;
    }
    error = "unknown step \"" + verb + "\" (steps: tap, type, wait, pull, swipe, screenshot)";
    return false;
}

bool ScriptRunner::drag(double dx, double dy, std::string& error, bool onList) {
    auto window = ui::Application::shared().keyWindow();
    gfx::Rect area = window->bounds();
    if (onList) {
        auto list = std::dynamic_pointer_cast<ui::ScrollView>(ViewFinder::mainScrollView(window));
        if (!list || !ViewFinder::isVisible(*list, *window, &area)) {
            error = "no list on screen to pull";
            return false;
        }
        // Pulling up loads more only at the end of the list: scroll there first, as a person would.
        if (dy < 0) {
            list->setContentOffset(list->maxContentOffset());
            settle();
        }
    }
    gfx::Point start = area.center();
    if (onList) start.y = dy > 0 ? area.minY() + 30 : area.maxY() - 30;
    auto& router = ui::TouchRouter::shared();
    if (!router.touchDown(kFinger, start, window)) {
        error = "nothing there to drag";
        return false;
    }
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        router.touchMove(kFinger, {start.x + dx * i / kSteps, start.y + dy * i / kSteps});
    router.touchUp(kFinger, {start.x + dx, start.y + dy});
    settle();
    return true;
}

} // namespace sim
