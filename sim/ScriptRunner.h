#pragma once
// Runs a scenario against the app in the key window, one step per line, as a person would use it:
//   tap TEXT | tap #TAG     a finger down and up on the visible view showing TEXT (or with TAG)
//   type TEXT               types TEXT into the focused field, one character at a time
//   wait SECONDS            lets SECONDS pass on the app's clock (replies from the network land)
//   pull down | pull up     drags the main list down (refresh) or, at its end, up (load more)
//   swipe left|right|up|down
//   screenshot NAME         writes SHOTS/NAME.png
// Blank lines and lines starting with '#' are skipped. The first step that cannot run stops the
// scenario with a message naming its line.
#include <string>
#include <vector>

namespace sim {

class ScriptRunner {
public:
    explicit ScriptRunner(std::string shotsDir);

    bool runFile(const std::string& path, std::string& error);
    bool run(const std::string& script, std::string& error);
    // One step; `error` says what went wrong (without the line number).
    bool step(const std::string& line, std::string& error);

    const std::vector<std::string>& screenshots() const { return shots_; }

    // Lets `seconds` pass on the (manual) clock, running posted work and waiting briefly for the
    // network between small steps.
    static void wait(double seconds);
    // Runs whatever is due now.
    static void settle();

private:
    bool drag(double dx, double dy, std::string& error, bool onList);
    std::string shotsDir_;
    std::vector<std::string> shots_;
};

} // namespace sim
