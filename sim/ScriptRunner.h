#pragma once
// Runs a scenario against the app in the key window, one step per line, as a person would use it:
//   tap TEXT | tap @NAME    a finger down and up on the visible view showing TEXT (or named NAME:
//                           its accessibilityIdentifier, for a view that shows no text)
//   tap TEXT in NEAR        the one showing TEXT in the innermost view (a row, a card) around the
//                           visible view showing NEAR, where several show TEXT
//   type TEXT               types TEXT into the focused field, one character at a time
//   wait SECONDS            lets SECONDS pass on the app's clock in small steps (timers and
//                           animations run); before each step the answers to the requests in
//                           flight land, so what they start runs in app time too
//   wait-for-request        lets the app's clock run on in the same small steps until a request is
//                           in flight (a web page's load counts; at most 5 seconds of app time),
//                           and leaves it in flight:
//                           the next step (`background`, `back`) runs before its answer lands —
//                           for a screen that sends its request once it has appeared
//   pull down | pull up     drags the main list down (refresh) or, at its end, up (load more)
//   swipe left|right|up|down
//   drag X,Y X,Y …          one finger down at the first point, moved in straight lines through
//                           the others and lifted at the last (screen points, at least two)
//   back                    taps the back button of the frontmost navigation bar, whatever it shows
//   expect TEXT             a visible view shows TEXT
//   expect-not TEXT         no visible view shows TEXT
//   background              the app resigns active, then enters the background
//   activate                the app enters the foreground (when in the background), then becomes
//                           active, as on returning to it
//   default KEY JSON        stores the user default KEY with the JSON value (null removes the key)
//   offline | online        the network the app sees: not reachable, or reachable over Wi-Fi
//   open CLASS              pushes a new screen of the class CLASS onto the selected tab's stack
//   screenshot NAME         writes SHOTS/NAME.png once the pictures and web pages already asked
//                           for have landed (a few real seconds at most; the app's clock does not
//                           move), so the picture shows what a person would see
//   draw                    draws the key window's frame as a window would show it, once the
//                           pictures already asked for have landed (as `screenshot`), and keeps
//                           nothing: what a launch costs up to its first frame
//   repeat N … end          runs the steps between `repeat N` and its `end` N times (1 to 1000;
//                           blocks may nest); a failure names the line and the round
//   expect-no-calls-to-closed-screens
//                           no screen already closed (popped, dismissed) has asked for its
//                           navigation stack or tab bar, presented or dismissed since the app
//                           started: no late callback (a request's answer, a delayed call, an
//                           observer) acted on the app through a screen the user had left
//                           (ui::ViewController::isClosed)
//   mark-memory             notes the heap in use now (after whatever is due has run)
//   expect-memory-growth-below MB
//                           the heap in use has grown by less than MB megabytes since the mark
//                           halfway through those noted so far (the only one, when there is one).
//                           With a mark at the end of each round of a repeat, the first half of
//                           the rounds warms the caches and the second half is measured: a screen
//                           or an answer kept each round shows as growth. The heap is what malloc
//                           has handed out and not taken back; under AddressSanitizer it is the
//                           sanitizer's count of live allocations (blocks held in its quarantine
//                           are not in it), so the check means the same in both builds
//
// Texts match a view's whole text: a label's text, a button's title, a field's text as drawn (a
// secure field's dots) or its placeholder while empty, a text view's text; the spaces and line
// breaks around a view's text are not part of it. A part of a text never matches ("登录" does not
// match "退出登录"). When a text is missing, the error lists the texts that are on screen.
//
// Time: the app's clock moves only with `wait`. An `expect` or `expect-not` that does not hold at
// once waits up to a few real seconds for answers from the network to arrive, on the same app
// clock; what an answer starts (an animation, a timer) needs a `wait` to be seen. Checks see what
// is drawn, as a screenshot does: a view fading out is still seen until a `wait` lets it fade.
//
// `default` steps before the first other step are stored before the app launches, so a scenario
// starts from a stored state, as after an earlier run; later ones are stored at once.
//
// Blank lines and lines starting with '#' are skipped. The first step that cannot run, or whose
// check fails, stops the scenario with a message naming its line.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
class Window;
} // namespace ui

namespace sim {

// The screens `open` can make: by class name, and the names known (for the error on a wrong one).
struct ScreenCatalog {
    std::function<std::shared_ptr<ui::ViewController>(const std::string& className)> make;
    std::function<std::vector<std::string>()> names;
};

class ScriptRunner {
public:
    // `launch` starts the app; it runs before the first step that is not a `default` when the app
    // has not launched yet (and at the end of a scenario of defaults alone).
    explicit ScriptRunner(std::string shotsDir, ScreenCatalog screens = {},
                          std::function<void()> launch = {});

    bool runFile(const std::string& path, std::string& error);
    bool run(const std::string& script, std::string& error);
    // One step; `error` says what went wrong (without the line number).
    bool step(const std::string& line, std::string& error);

    // The steps a scenario can use, one a line with what follows each ("  tap TEXT | TEXT in TEXT | @NAME").
    static std::string stepsHelp();

    const std::vector<std::string>& screenshots() const { return shots_; }
    // Steps run to the end so far (blank lines and comments are no steps).
    int stepsPassed() const { return passed_; }

    // Real seconds an `expect` or `expect-not` waits for the network before it fails.
    double expectTimeout{5};
    // Real seconds a `wait` lets the answers of its requests take to arrive, all its small steps
    // together, and a `screenshot` the pictures already asked for, before each goes on without
    // them. The local service answers in milliseconds, so only one that hangs reaches these.
    double networkPatience{5};
    double picturePatience{5};

    // Lets `seconds` pass on the (manual) clock in small steps, letting the answers to the requests
    // in flight land before each (networkPatience real seconds at most in all).
    void wait(double seconds) const;
    // Runs whatever is due now.
    static void settle();

    // The bytes of heap in use now (see `mark-memory`).
    static size_t heapInUse();
    // The process's resident size in bytes (0 where the kernel does not say).
    static size_t residentBytes();

private:
    // One step as read: its verb, the text after it, and the key window it acts on (none for a
    // step that runs before launch).
    struct Step {
        std::string verb;
        std::string arg;
        std::shared_ptr<ui::Window> window;
    };
    // A verb of the scenario language: its name, what follows it, whether it needs the app's
    // window (and so launches the app), whether it takes nothing after it, and what it does.
    struct Verb {
        enum NeedsWindow { Window, NoWindow };
        enum Argument { Any, Nothing };
        const char* name;
        const char* usage;
        NeedsWindow window;
        Argument argument;
        bool (*run)(ScriptRunner& runner, const Step& step, std::string& error);
    };
    static const std::vector<Verb>& verbs();
    static bool standsOnlyInAScenario(ScriptRunner& runner, const Step& step, std::string& error);

    struct Line {
        int number;
        std::string text;
    };
    // Runs lines [begin, end) of a scenario; `round` describes the repeat rounds around them
    // (" (round 2 of 100)") for the error message.
    bool runLines(const std::vector<Line>& lines, size_t begin, size_t end, const std::string& round,
                  std::string& error);
    // Moves the clock until a request is in flight; false when none was sent within
    // kRequestPatience seconds of app time.
    bool waitForRequest();
    static constexpr double kRequestPatience = 5;
    // Runs the loop until no picture load is in flight (picturePatience real seconds at most).
    void letPicturesLand() const;
    bool expectMemoryGrowthBelow(const std::string& arg, std::string& error);
    bool drag(double dx, double dy, std::string& error, bool onList);
    bool dragThrough(const std::string& points, std::string& error);
    bool expectText(const std::string& text, bool shown, std::string& error);
    bool storeDefault(const std::string& arg, std::string& error);
    bool openScreen(const std::string& className, std::string& error);
    void launchIfNeeded();

    std::string shotsDir_;
    ScreenCatalog screens_;
    std::function<void()> launch_;
    std::vector<std::string> shots_;
    int passed_{0};
    // The heap in use at each `mark-memory`, in order.
    std::vector<size_t> memoryMarks_;
};

} // namespace sim
