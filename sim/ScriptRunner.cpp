/*
 * Plays a scenario, a text of one step per line, against the running app and reports the first
 * failing step with its line and round. run() numbers the lines, drops blanks and # comments, and
 * checks that every repeat has its end before anything runs; runLines() then walks the lines,
 * replaying each repeat block by recursion, and hands every other line to step(). step() splits
 * the verb from its argument, looks it up in the verbs() table, launches the app if no step has
 * yet (except for window-free verbs), takes the key window, settles the main run loop and lays the
 * window out before calling the verb. Most verbs drive the app through the touch router, the first
 * responder, the application state, reachability, user defaults or the renderer, then settle the
 * loop so the next step sees the outcome. The runner keeps the count of passed steps, the
 * screenshot paths and the memory marks across steps.
 */
#include "ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/Sanitizers.h"
#if BREVANTO_ASAN
// The sanitizer's count of live allocations (its allocator interface; not every compiler ships
// the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "ViewFinder.h"
#include "base/LandingClock.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace sim {

namespace {

// The one touch id every gesture here uses; tapAt, drag and a dragThrough whose first touch lands
// each put it down and lift it before returning.
constexpr int kFinger = 1;

// Strips spaces, tabs, CR and LF from both ends, so "  tap OK\r" gives "tap OK"; an all-blank text
// gives "".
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
        // Lead byte 0xxxxxxx takes 1 byte, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a continuation byte
        // or any other lead stands alone as one piece. For "é" (C3 A9), C3 >> 5 is 6, so both
        // bytes form one character.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text keeps only the bytes that are there, so substr
        // never reads past the end.
        n = std::min(n, text.size() - i);
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// A number written in full ("12", "-3.5"); false for anything else.
bool parseNumber(const std::string& text, double& out) {
    // Needed because strtod on "" stops at the terminator and would pass as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The parse must consume the whole text, so "12x" fails; isfinite rejects "inf", "nan" and
    // values such as "1e999" that overflow to infinity.
    return end && *end == '\0' && std::isfinite(out);
}

// The step's verb: the line up to its first blank.
std::string verbOf(const std::string& line) {
    // With no blank, find gives npos and substr keeps the whole line: "back" is its own verb.
    return line.substr(0, line.find(' '));
}

std::string megabytes(double bytes) {
    char text[32];
    // 3145728 bytes prints as "3.00 MB".
    std::snprintf(text, sizeof text, "%.2f MB", bytes / (1024.0 * 1024.0));
    return text;
}

// A text as a scenario line would quote it: in double quotes, line breaks as \n.
std::string quote(const std::string& text) {
    // Only line breaks and double quotes are escaped; backslashes and other control characters
    // pass as they are.
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// "on screen: "a", "b"" — what a person would see, for an error message.
std::string onScreen(const std::shared_ptr<ui::Window>& window) {
    // The texts in the order ViewFinder reports them, each quoted.
    auto texts = ViewFinder::visibleTexts(window);
    if (texts.empty()) return "no text on screen";
    std::string out = "on screen: ";
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? ", " : "") + quote(texts[i]);
    return out;
}

} // namespace

// shotsDir receives screenshots, screens backs the open step, and launch is called lazily by
// launchIfNeeded rather than here.
ScriptRunner::ScriptRunner(std::string shotsDir, ScreenCatalog screens, std::function<void()> launch)
    : shotsDir_{std::move(shotsDir)}, screens_{std::move(screens)}, launch_{std::move(launch)} {}

void ScriptRunner::launchIfNeeded() {
    // Without a launch function nothing is launched and the steps play against whatever app is
    // already up; with one, it runs only while the application says it has not launched.
    if (launch_ && !ui::Application::shared().hasLaunched()) {
        launch_();
        // Lets the work queued by launching run before the first step looks at the screen.
        settle();
    }
}

void ScriptRunner::settle() {
    auto& loop = base::RunLoop::main();
    // Runs due work until runOnce reports nothing ran, capped at 1000 turns so work that keeps
    // queueing more cannot stall the step.
    for (int i = 0; i < 1000 && loop.runOnce(); ++i) {
    }
}

void ScriptRunner::wait(double seconds) const {
    auto& loop = base::RunLoop::main();
    // With a manual clock the app's time is moved forward by seconds, giving unanswered requests
    // up to networkPatience to land on the way; with a real clock the loop simply runs for that
    // long.
    if (loop.manualClock()) {
        base::advanceLettingAnswersLand(
            seconds, [] { return net::HttpClient::unansweredRequests() == 0; }, networkPatience);
    } else {
        // The predicate is never true, so runUntil returns only when the seconds have passed.
        loop.runUntil([] { return false; }, seconds);
    }
    settle();
}

void ScriptRunner::letPicturesLand() const {
    settle();
    // The pictures already asked for arrive over the network or from the disk cache; the app's
    // clock stays where it is meanwhile.
    base::RunLoop::main().runUntil([] { return net::ImageLoader::picturesInFlight() == 0; }, picturePatience);
    settle();
}

// Polls in 0.05-second steps until some request is unanswered, that is sent and still pending, for
// at most kRequestPatience seconds; false means none was seen in time.
bool ScriptRunner::waitForRequest() {
    auto& loop = base::RunLoop::main();
    constexpr double kStep = 0.05;
    // A request already pending at the call skips the loop and returns true at once.
    for (double waited = 0; net::HttpClient::unansweredRequests() == 0; waited += kStep) {
        if (waited >= kRequestPatience) return false;
        if (loop.manualClock())
            loop.advance(kStep);
        else
            loop.runUntil([] { return false; }, kStep);
        // What is due runs, but an answer that has arrived already stays queued behind the check.
        if (net::HttpClient::unansweredRequests() > 0) return true;
        settle();
    }
    return true;
}

// The scenario's errors count lines of the file as read, including blanks and comments.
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
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::string s = trim(text);
        // Skipped lines still advance number, so errors cite the file's own line numbers.
        if (s.empty() || s[0] == '#') continue;
        lines.push_back({number, s});
    }
    // Every repeat has its end before anything runs: a long scenario does not fail at its close
    // for a missing line.
    std::vector<int> open;
    // open holds the line numbers of repeats not yet closed; it is a check only, nothing runs on
    // an unbalanced scenario.
    for (const auto& line : lines) {
        std::string verb = verbOf(line.text);
        if (verb == "repeat") {
            open.push_back(line.number);
        } else if (verb == "end") {
            if (open.empty()) {
                error = "line " + std::to_string(line.number) + ": end without a repeat before it";
                return false;
            }
            open.pop_back();
        }
    }
    if (!open.empty()) {
        // The back of open is the innermost repeat that lacks its end.
        error = "line " + std::to_string(open.back()) + ": repeat without its end";
        return false;
    }
    if (!runLines(lines, 0, lines.size(), "", error)) return false;
    // A scenario with no windowed step, for instance only defaults, still leaves the app launched.
    launchIfNeeded();
    return true;
}

bool ScriptRunner::runLines(const std::vector<Line>& lines, size_t begin, size_t end,
                            const std::string& round, std::string& error) {
    for (size_t i = begin; i < end; ++i) {
        const Line& line = lines[i];
        const std::string where = "line " + std::to_string(line.number) + round + ": ";
        if (verbOf(line.text) != "repeat") {
            std::string why;
            if (!step(line.text, why)) {
                error = where + why;
                return false;
            }
            // Counts steps played, not lines: a step inside "repeat 3" adds three.
            ++passed_;
            continue;
        }
        // The text after the word repeat: "repeat 3" gives "3".
        std::string arg = trim(line.text.substr(std::string("repeat").size()));
        double rounds = 0;
        // Rejects "0", "1001", "2.5" and "x"; the floor check keeps whole numbers only.
        if (!parseNumber(arg, rounds) || rounds < 1 || rounds > 1000 || rounds != std::floor(rounds)) {
            error = where + "repeat needs a whole number of rounds from 1 to 1000, not \"" + arg + "\"";
            return false;
        }
        // Its end (run() has checked that there is one).
        size_t close = i + 1;
        // Each nested repeat raises depth and each end lowers it; the end that brings it to zero
        // closes this block.
        for (int depth = 1; close < end; ++close) {
            std::string verb = verbOf(lines[close].text);
            if (verb == "repeat") ++depth;
            if (verb == "end" && --depth == 0) break;
        }
        const int count = static_cast<int>(rounds);
        for (int r = 1; r <= count; ++r) {
            std::string inner = round + " (round " + std::to_string(r) + " of " + std::to_string(count) + ")";
            // Plays only the lines strictly between the repeat and its end; nested repeats inside
            // recurse the same way.
            if (!runLines(lines, i + 1, close, inner, error)) return false;
        }
        // Jumps to the closing end, and the loop's ++i moves past it, so end lines never reach
        // step() from here.
        i = close;
    }
    return true;
}

namespace {

// A finger down and up at the centre of `visible`, a view's part on screen.
void tapAt(const gfx::Rect& visible, const std::shared_ptr<ui::Window>& window) {
    // The centre of the visible part, so a view partly scrolled off screen is tapped where it
    // shows.
    gfx::Point p = visible.center();
    ui::TouchRouter::shared().touchDown(kFinger, p, window);
    ui::TouchRouter::shared().touchUp(kFinger, p);
}

} // namespace

// Each entry gives a step's name, its usage text, whether it needs the app's window, whether it
// takes an argument, and what it does; the table is built once, on first use.
const std::vector<ScriptRunner::Verb>& ScriptRunner::verbs() {
    // In the order the unknown-step error and --help list them.
    static const std::vector<Verb> table = {
        {"tap", "TEXT | TEXT in TEXT | @NAME", Verb::Window, Verb::Any,
         [](ScriptRunner&, const Step& step, std::string& error) {
             const std::string& arg = step.arg;
             if (arg.empty()) {
                 error = "tap needs a text or @name";
                 return false;
             }
             std::shared_ptr<ui::View> target;
             // "@" on its own is not a name and is searched as a text.
             if (arg.size() > 1 && arg[0] == '@') {
                 target = ViewFinder::byName(step.window, arg.substr(1));
             } else {
                 target = ViewFinder::byText(step.window, arg);
                 // "编辑 in 王芳 13612345678": the one of the row (or card) showing the second text.
                 const size_t in = arg.rfind(" in ");
                 // The split is tried only when the whole argument matches no view, so a label
                 // that literally contains " in " still wins.
                 if (!target && in != std::string::npos)
                     target = ViewFinder::byTextNear(step.window, arg.substr(0, in), arg.substr(in + 4));
             }
             gfx::Rect visible;
             // Found but hidden counts as not found; isVisible fills visible with the part on
             // screen.
             if (!target || !ViewFinder::isVisible(*target, *step.window, &visible)) {
                 error = "no visible view shows \"" + arg + "\"; " + onScreen(step.window);
                 return false;
             }
             tapAt(visible, step.window);
             settle();
             return true;
         }},
        {"type", "TEXT", Verb::Window, Verb::Any,
         [](ScriptRunner&, const Step& step, std::string& error) {
             // Typing goes to whatever holds first responder, normally the field a previous tap
             // focused.
             auto responder = ui::Responder::firstResponder();
             if (!responder) {
                 error = "nothing to type into (tap a field first)";
                 return false;
             }
             // One insertText per code point, as a keyboard sends them, so multibyte characters
             // arrive whole.
             for (auto& c : characters(step.arg))
                 responder->insertText(c);
             settle();
             return true;
         }},
        {"wait", "SECONDS", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             const std::string& arg = step.arg;
             char* end = nullptr;
             double seconds = std::strtod(arg.c_str(), &end);
             // Accepts 0 up to 3600 seconds; the whole argument must be a number.
             if (arg.empty() || !end || *end != '\0' || seconds < 0 || seconds > 3600) {
                 error = "wait needs a number of seconds, not \"" + arg + "\"";
                 return false;
             }
             runner.wait(seconds);
             return true;
         }},
        {"pull", "down | up", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             // A pull moves 200 points on the main list: down starts near its top, up scrolls to
             // its end first and starts near its bottom.
             if (step.arg == "down") return runner.drag(0, 200, error, true);
             if (step.arg == "up") return runner.drag(0, -200, error, true);
             error = "pull goes \"down\" or \"up\", not \"" + step.arg + "\"";
             return false;
         }},
        {"swipe", "left | right | up | down", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             // Swipes start at the window's centre and move 200 points without looking for a list.
             if (step.arg == "left") return runner.drag(-200, 0, error, false);
             if (step.arg == "right") return runner.drag(200, 0, error, false);
             if (step.arg == "up") return runner.drag(0, -200, error, false);
             if (step.arg == "down") return runner.drag(0, 200, error, false);
             error = "swipe goes left, right, up or down, not \"" + step.arg + "\"";
             return false;
         }},
        {"drag", "X,Y X,Y ...", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             return runner.dragThrough(step.arg, error);
         }},
        {"back", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step& step, std::string& error) {
             const auto& window = step.window;
             // A tab's first screen has nothing to go back to; what its bar shows on the left is its
             // own.
             if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController());
                 tabs && !tabs->presentedViewController()) {
                 auto stack =
                     std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
                 // A stack of one holds only the tab's first screen.
                 if (stack && stack->viewControllers().size() <= 1) {
                     error = "the screen on top is the first of its tab: there is nothing to go back to; " +
                             onScreen(window);
                     return false;
                 }
             }
             // Whatever back button ViewFinder finds must also be visible before it is tapped.
             auto button = ViewFinder::backButton(window);
             gfx::Rect visible;
             if (!button || !ViewFinder::isVisible(*button, *window, &visible)) {
                 error = "no navigation bar on screen shows a back button; " + onScreen(window);
                 return false;
             }
             tapAt(visible, window);
             settle();
             return true;
         }},
        {"expect", "TEXT", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             if (step.arg.empty()) {
                 error = step.verb + " needs a text";
                 return false;
             }
             // The empty check above keeps an empty text from being searched.
             return runner.expectText(step.arg, true, error);
         }},
        {"expect-not", "TEXT", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             if (step.arg.empty()) {
                 error = step.verb + " needs a text";
                 return false;
             }
             return runner.expectText(step.arg, false, error);
         }},
        {"background", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string& error) {
             auto& app = ui::Application::shared();
             // Only Background is refused; any other state may be sent back.
             if (app.applicationState() == ui::ApplicationState::Background) {
                 error = "the app is in the background already";
                 return false;
             }
             // Will-resign-active, then did-enter-background.
             app.enterBackground();
             settle();
             return true;
         }},
        {"activate", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string& error) {
             auto& app = ui::Application::shared();
             if (app.applicationState() == ui::ApplicationState::Active) {
                 error = "the app is active already (send it to the background first)";
                 return false;
             }
             // From the background: will-enter-foreground, then did-become-active.
             if (app.applicationState() == ui::ApplicationState::Background)
                 app.enterForeground();
             else
                 app.becomeActive();
             settle();
             return true;
         }},
        // Defaults need no window: before launch they are the state the app starts from.
        {"default", "KEY JSON", Verb::NoWindow, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             // Runs before launch when a scenario opens with it, so the app starts from the stored
             // value.
             return runner.storeDefault(step.arg, error);
         }},
        {"offline", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string&) {
             // A test status set here lasts until online; settling lets observers of the change
             // react.
             net::Reachability::setTestStatus(net::Reachability::NotReachable);
             settle();
             return true;
         }},
        {"online", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string&) {
             net::Reachability::setTestStatus(net::Reachability::ReachableViaWiFi);
             settle();
             return true;
         }},
        {"open", "CLASS", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             return runner.openScreen(step.arg, error);
         }},
        {"screenshot", "NAME", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             // The name is made file-safe first; a name with nothing left after that is refused.
             std::string name = base::Paths::safeFileName(step.arg);
             if (name.empty()) {
                 error = "screenshot needs a name";
                 return false;
             }
             std::error_code ec;
             // A directory that cannot be made is not reported here; it surfaces as the render's
             // "cannot write".
             std::filesystem::create_directories(runner.shotsDir_, ec);
             std::string path = (std::filesystem::path(runner.shotsDir_) / (name + ".png")).string();
             // Pictures already requested land first, so the shot shows them rather than
             // placeholders.
             runner.letPicturesLand();
             if (!ui::Renderer::renderToPng(*step.window, path, ui::Screen::main().scale)) {
                 error = "cannot write " + path;
                 return false;
             }
             // shots_ collects the path of every shot written.
             runner.shots_.push_back(path);
             return true;
         }},
        {"draw", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner& runner, const Step& step, std::string&) {
             // The frame a window would show now, drawn as the desktop host draws one; nothing is kept.
             runner.letPicturesLand();
             step.window->layoutIfNeeded();
             std::shared_ptr<gfx::Image> frame;
             // frame is a local and dropped on return.
             ui::Renderer::renderInto(*step.window, frame, ui::Screen::main().scale);
             return true;
         }},
        {"repeat", "N", Verb::Window, Verb::Any, standsOnlyInAScenario},
        {"end", "", Verb::Window, Verb::Any, standsOnlyInAScenario},
        {"expect-no-calls-to-closed-screens", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string& error) {
             // The count and log come from ViewController; any nonzero count fails with each
             // logged call quoted.
             int calls = ui::ViewController::closedScreenCalls();
             if (calls == 0) return true;
             error = std::to_string(calls) + " call(s) reached screens already closed:";
             for (const auto& call : ui::ViewController::closedScreenCallLog())
                 error += " " + call + ";";
             return false;
         }},
        {"mark-memory", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner& runner, const Step&, std::string&) {
             // Marks pile up in order; expect-memory-growth-below picks its base from them.
             runner.memoryMarks_.push_back(heapInUse());
             return true;
         }},
        {"expect-memory-growth-below", "MB", Verb::Window, Verb::Any,
         [](ScriptRunner& runner, const Step& step, std::string& error) {
             return runner.expectMemoryGrowthBelow(step.arg, error);
         }},
        {"report-memory", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner&, const Step&, std::string&) {
             // One line on standard output, for the whole-process benchmarks that play a road.
             std::printf("memory: resident %s, heap in use %s\n", megabytes(double(residentBytes())).c_str(),
                         megabytes(double(heapInUse())).c_str());
             // Flushed at once, so a reader of the output sees the line before the scenario goes
             // on.
             std::fflush(stdout);
             return true;
         }},
        {"wait-for-request", "", Verb::Window, Verb::Nothing,
         [](ScriptRunner& runner, const Step&, std::string& error) {
             // True as soon as some request is pending; the step does not wait for its answer.
             if (!runner.waitForRequest()) {
                 error = "no request was sent within " + std::to_string(int(kRequestPatience)) + " seconds";
                 return false;
             }
             return true;
         }},
    };
    return table;
}

// Used by repeat and end when played outside a scenario's structure.
bool ScriptRunner::standsOnlyInAScenario(ScriptRunner&, const Step& step, std::string& error) {
    error = step.verb + " stands only in a scenario, around the steps it repeats";
    return false;
}

std::string ScriptRunner::stepsHelp() {
    std::string out;
    for (const Verb& verb : verbs()) {
        out += "  ";
        out += verb.name;
        // A step without an argument has an empty usage and prints its name alone.
        if (*verb.usage) out += std::string(" ") + verb.usage;
        out += '\n';
    }
    return out;
}

bool ScriptRunner::step(const std::string& line, std::string& error) {
    std::string s = trim(line);
    size_t space = s.find(' ');
    Step step;
    step.verb = s.substr(0, space);
    // The argument is trimmed, so "tap   OK" gives verb "tap" and argument "OK"; a line with no
    // blank has an empty argument.
    step.arg = space == std::string::npos ? "" : trim(s.substr(space + 1));
    const auto& table = verbs();
    auto verb = std::find_if(table.begin(), table.end(), [&](const Verb& v) { return step.verb == v.name; });
    // Window-free verbs run before any launch; an unknown verb does not take this path and
    // launches the app before it is reported.
    if (verb != table.end() && verb->window == Verb::NoWindow) return verb->run(*this, step, error);
    launchIfNeeded();
    step.window = ui::Application::shared().keyWindow();
    if (!step.window) {
        error = "the app shows no window";
        return false;
    }
    // Settling before layout lets queued changes reach the views the verb will search.
    settle();
    // What a person sees is the laid-out screen.
    step.window->layoutIfNeeded();

    if (verb == table.end()) {
        std::string names;
        for (const Verb& v : table)
            names += std::string(names.empty() ? "" : ", ") + v.name;
        error = "unknown step \"" + step.verb + "\" (steps: " + names + ")";
        return false;
    }
    // Steps that take no argument refuse one rather than ignore it: "back now" fails.
    if (verb->argument == Verb::Nothing && !step.arg.empty()) {
        error = step.verb + " takes nothing after it";
        return false;
    }
    return verb->run(*this, step, error);
}

bool ScriptRunner::expectText(const std::string& text, bool shown, std::string& error) {
    // Each try looks up the key window anew, since a screen change may replace it.
    auto holds = [&] {
        auto window = ui::Application::shared().keyWindow();
        if (!window) return false;
        window->layoutIfNeeded();
        return (ViewFinder::byText(window, text) != nullptr) == shown;
    };
    // An answer may still be on its way: let it land, without moving the app's clock.
    if (!holds() && !base::RunLoop::main().runUntil(holds, expectTimeout)) {
        auto window = ui::Application::shared().keyWindow();
        // The failure lists what is on screen when the wait ended.
        error = std::string(shown ? "expected " : "did not expect ") + quote(text) + " on screen; " +
                (window ? onScreen(window) : "the app shows no window");
        return false;
    }
    settle();
    return true;
}

size_t ScriptRunner::heapInUse() {
#if BREVANTO_ASAN
    // Under the sanitizer, its own count of bytes currently allocated.
    return __sanitizer_get_current_allocated_bytes();
#else
    // In use from every arena, the blocks too large for one (mapped on their own), and the large
    // images' pixels, which are mapped on huge pages outside the allocator.
    struct mallinfo2 info = mallinfo2();
    // uordblks is what arenas have handed out, hblkhd what is mapped on its own; neither counts
    // Image's separately mapped pixels, so they are added.
    return info.uordblks + info.hblkhd + gfx::Image::mappedPixelBytes();
#endif
}

size_t ScriptRunner::residentBytes() {
    // The kernel's count of the process's resident pages (VmRSS, in kB).
    std::FILE* status = std::fopen("/proc/self/status", "r");
    // An unreadable status file reports 0 bytes.
    if (!status) return 0;
    char line[256];
    size_t kb = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %zu kB", &kb) == 1) break;
    std::fclose(status);
    return kb * 1024;
}

bool ScriptRunner::expectMemoryGrowthBelow(const std::string& arg, std::string& error) {
    double limit = 0;
    if (!parseNumber(arg, limit) || limit <= 0) {
        error = "expect-memory-growth-below needs a number of megabytes above 0, not \"" + arg + "\"";
        return false;
    }
    if (memoryMarks_.empty()) {
        error = "expect-memory-growth-below needs a mark-memory before it";
        return false;
    }
    // The base is the middle mark, (n - 1) / 2: one mark gives the first, four marks the second,
    // five the third; growth before that mark does not count.
    const size_t half = (memoryMarks_.size() - 1) / 2;
    const double mark = static_cast<double>(memoryMarks_[half]);
    const double now = static_cast<double>(heapInUse());
    const double growth = now - mark;
    // Strictly below: growth equal to the limit fails, and a heap that shrank passes.
    if (growth < limit * 1024 * 1024) return true;
    error = "the heap in use grew by " + megabytes(growth) + " since mark " + std::to_string(half + 1) +
            " of " + std::to_string(memoryMarks_.size()) + " (from " + megabytes(mark) + " to " +
            megabytes(now) + "), not less than " + arg + " MB";
    return false;
}

bool ScriptRunner::storeDefault(const std::string& arg, std::string& error) {
    // The key ends at the first blank or tab: default gesture "1" stores key gesture with the JSON
    // text "1" in quotes.
    size_t space = arg.find_first_of(" \t");
    std::string key = arg.substr(0, space);
    std::string json = space == std::string::npos ? "" : trim(arg.substr(space + 1));
    if (key.empty() || json.empty()) {
        error = "default needs a key and a JSON value (default gesture \"1\")";
        return false;
    }
    base::Value value;
    if (!base::parseJson(json, value, true)) {
        error = "default " + key + ": " + json + " is not a JSON value (a text needs double quotes)";
        return false;
    }
    auto& defaults = base::UserDefaults::standard();
    // What is stored already (the key as it stands, or missing for null) is what the file holds:
    // nothing is written. A change is written once.
    const bool stored = value.is_null()
                            ? !defaults.has(key)
                            : defaults.has(key) && defaults.objectForKey(key).dump() == value.dump();
    if (!stored && !defaults.setObject(key, value)) {
        error = "default " + key + ": the defaults could not be written";
        return false;
    }
    // Lets anything watching the defaults react before the next step.
    settle();
    return true;
}

bool ScriptRunner::openScreen(const std::string& className, std::string& error) {
    if (className.empty()) {
        error = "open needs a screen's class name";
        return false;
    }
    // A host that gives no factory cannot open screens by name.
    if (!screens_.make) {
        error = "this host opens no screens by name";
        return false;
    }
    auto window = ui::Application::shared().keyWindow();
    // Opening needs a tab bar root whose selected tab is a navigation stack.
    auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController());
    auto stack =
        tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
    if (!stack) {
        error = "the app shows no tab with a navigation stack to open " + className + " on";
        return false;
    }
    // A presented screen would hide the pushed one, so the step fails instead.
    if (auto covering = tabs->presentedViewController()) {
        error = "a presented screen (" + covering->debugName() + ") covers the tabs; " + className +
                " would open under it";
        return false;
    }
    auto screen = screens_.make(className);
    if (!screen) {
        std::string known;
        // The list of known names is optional; without it the error says none.
        for (const auto& name : screens_.names ? screens_.names() : std::vector<std::string>{})
            known += (known.empty() ? "" : ", ") + name;
        error =
            "no screen is named \"" + className + "\" (screens: " + (known.empty() ? "none" : known) + ")";
        return false;
    }
    // The new screen goes on top of the selected tab's stack.
    stack->pushViewController(screen, false);
    settle();
    return true;
}

bool ScriptRunner::dragThrough(const std::string& arg, std::string& error) {
    auto window = ui::Application::shared().keyWindow();
    std::vector<gfx::Point> points;
    std::istringstream in(arg);
    std::string word;
    while (in >> word) {
        size_t comma = word.find(',');
        double x = 0, y = 0;
        if (comma == std::string::npos || !parseNumber(word.substr(0, comma), x) ||
            !parseNumber(word.substr(comma + 1), y)) {
            error = "drag goes through points written X,Y, not \"" + word + "\"";
            return false;
        }
        gfx::Point p{x, y};
        gfx::Rect screen = window->bounds();
        // Points must lie in the window's bounds, min edge included and max edge excluded: on a
        // window 390 wide, x = 390 is off.
        if (x < screen.minX() || x >= screen.maxX() || y < screen.minY() || y >= screen.maxY()) {
            error = "drag: " + word + " is off the screen";
            return false;
        }
        points.push_back(p);
    }
    if (points.size() < 2) {
        error = "drag needs at least two points X,Y X,Y";
        return false;
    }
    auto& router = ui::TouchRouter::shared();
    // touchDown reports whether anything took the touch; the error quotes the first point as
    // written.
    if (!router.touchDown(kFinger, points.front(), window)) {
        error = "nothing at " + arg.substr(0, arg.find(' ')) + " to drag";
        return false;
    }
    // A finger reports its position often: every few points along each stretch.
    constexpr double kStride = 4;
    for (size_t i = 1; i < points.size(); ++i) {
        gfx::Point a = points[i - 1], b = points[i];
        double length = std::hypot(b.x - a.x, b.y - a.y);
        // Each stretch becomes ceil(length / 4) moves, at least one: (0,0) to (10,0) is 10 long
        // and gives moves at x 3.33, 6.67 and 10.
        int steps = std::max(1, static_cast<int>(std::ceil(length / kStride)));
        for (int k = 1; k <= steps; ++k)
            router.touchMove(kFinger, {a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
    }
    // The finger lifts at the last point.
    router.touchUp(kFinger, points.back());
    settle();
    return true;
}

// Moves from a start point by (dx, dy) in eight equal moves, then lifts at the end point; onList
// starts inside the main list's visible part.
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
            // Scrolled to its largest offset, so the upward pull goes past the end and can load
            // more.
            list->setContentOffset(list->maxContentOffset());
            settle();
        }
    }
    gfx::Point start = area.center();
    // A list visible from y 100 to 700 pulls down from y 130 to 330, or up from y 670 to 470;
    // other drags start at the area's centre.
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
