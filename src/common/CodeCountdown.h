#pragma once
// The 60-second countdown of a code button (SMS or e-mail codes), shared by every screen that asks
// for a code.
//
//   start()  begins a countdown, ending any that is running: the button takes no touches and shows
//            60; one tick a second counts down to 0; the first tick that finds 0 (61 s after the
//            start) ends it, and the button takes touches again and reads "重发".
//   stop()   ends it at once (a code request failed), with the same end state.
//
// Every change reaches `onChange` with the button's text and whether it takes touches, so the
// screen only shows what it is told. The screen owns its countdown as a member: the countdown holds
// nothing of the screen, and its timer ends when it is destroyed, so a screen that is gone leaves no
// timer behind. A screen's `onChange` holds the screen weakly.
#include <functional>
#include <memory>
#include <string>

namespace base {
class Timer;
} // namespace base

class CodeCountdown {
public:
    enum class Style {
        Seconds,       // "60S" … "0S", then "重发"
        ResendSeconds, // "重发60s" … "重发0s", then "重发"
    };
    static constexpr int kSeconds = 60;
    static constexpr const char* kResend = "重发";

    explicit CodeCountdown(Style style);
    ~CodeCountdown();
    CodeCountdown(const CodeCountdown&) = delete;
    CodeCountdown& operator=(const CodeCountdown&) = delete;

    // The button's text and whether the button takes touches, after each change.
    std::function<void(const std::string& text, bool touchable)> onChange;

    void start();
    void stop();

    bool isRunning() const { return timer_ != nullptr; }
    // Seconds left while running; 0 otherwise.
    int count() const { return isRunning() ? count_ : 0; }
    // What the button shows now: the seconds left in the style, or "重发".
    std::string text() const;
    // The text shown with `seconds` left, in `style`.
    static std::string textFor(Style style, int seconds);

private:
    void tick();
    void end();
    void changed();

    Style style_;
    int count_{0};
    std::shared_ptr<base::Timer> timer_;
};
