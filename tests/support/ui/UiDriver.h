#pragma once
// Drives a view tree the way a person would: finds views by what is on screen (text) or by class;
// taps through hit testing; types into fields character by character through their should-change
// check; deletes; swipes and pulls; scrolls tables to rows; picks picker rows; moves the manual
// clock; renders the screen to PNG.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "gfx/Image.h"
#include "ui/IndexPath.h"
#include "ui/View.h"

namespace ui {
class TableView;
class TableViewCell;
class ScrollView;
class PickerView;
} // namespace ui

namespace testsupport {

// A plain view of `frame` filled with `background`: the boxes the drawing tests stack up.
std::shared_ptr<ui::View> filledBox(const gfx::Rect& frame, gfx::Color background);

// Installs a ManualClock on the main run loop and clears the loop, touches and first responder;
// undoes it at the end of the test.
class ManualClockScope {
public:
    ManualClockScope();
    ~ManualClockScope();
    base::ManualClock& clock() { return *clock_; }

private:
    std::shared_ptr<base::ManualClock> clock_;
};

class UiDriver {
public:
    // Drives `root`; without one, the root the provider gives (the key window, once set).
    explicit UiDriver(std::shared_ptr<ui::View> root = nullptr);
    static std::function<std::shared_ptr<ui::View>()>& rootProvider();
    void setRoot(std::shared_ptr<ui::View> root) { root_ = std::move(root); }
    std::shared_ptr<ui::View> root() const;

    // ---- finding (only views a person can see: shown, opaque enough, on screen) ---------------
    // The text a view shows: a label's text, a button's current title, a field's text (or its
    // placeholder while empty), a text view's text.
    static std::string textOf(const ui::View& v);
    std::shared_ptr<ui::View> findText(const std::string& text) const;
    std::vector<std::shared_ptr<ui::View>> findAllText(const std::string& text) const;
    std::shared_ptr<ui::View> findTextContaining(const std::string& part) const;
    bool hasText(const std::string& text) const { return findText(text) != nullptr; }
    std::vector<std::string> visibleTexts() const;
    template <class T> std::vector<std::shared_ptr<T>> findAll() const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v : visibleViews())
            if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        return out;
    }
    template <class T> std::shared_ptr<T> find(size_t index = 0) const {
        auto all = findAll<T>();
        return index < all.size() ? all[index] : nullptr;
    }
    bool isVisible(const ui::View& v) const;
    std::vector<std::shared_ptr<ui::View>> visibleViews() const;

    // ---- touches (root coordinates) ----------------------------------------------------------
    // The view a touch at `p` would reach.
    std::shared_ptr<ui::View> hitView(gfx::Point p) const;
    // Touch down and up at the centre of `v`; false when the touch reached nothing or was ignored.
    bool tap(const std::shared_ptr<ui::View>& v);
    bool tapText(const std::string& text);
    bool tapAt(gfx::Point p);
    // Raw touches, for holding a finger down while doing something else.
    int touchDown(gfx::Point p); // the touch id, or -1 when ignored
    void touchMove(int id, gfx::Point p);
    void touchUp(int id, gfx::Point p);
    void swipe(gfx::Point from, gfx::Point to, int steps = 8, double seconds = 0.2);
    // Drags the content of `sv` by `dy` (positive pulls down) with a finger, then lifts it.
    void pull(ui::ScrollView& sv, double dy, int steps = 10);
    gfx::Point centerOf(const ui::View& v) const;

    // ---- typing ------------------------------------------------------------------------------
    // Makes `field` the first responder (by tapping it) when it is not, then types `text` one
    // character at a time; "\n" presses return. Returns how many characters were accepted.
    int type(const std::shared_ptr<ui::View>& field, const std::string& text);
    int typeText(const std::string& fieldText, const std::string& text);
    // Pastes `text` in one change.
    bool paste(const std::shared_ptr<ui::View>& field, const std::string& text);
    void deleteBackward(const std::shared_ptr<ui::View>& field, int times = 1);
    void pressReturn(const std::shared_ptr<ui::View>& field);

    // ---- tables and pickers ------------------------------------------------------------------
    std::shared_ptr<ui::TableViewCell> scrollToRow(ui::TableView& table, const ui::IndexPath& path);
    bool tapRow(ui::TableView& table, const ui::IndexPath& path);
    void pickRow(ui::PickerView& picker, int row, int component = 0);

    // ---- time and drawing --------------------------------------------------------------------
    // How many requests the app still waits for. Once given, time moves only after their answers
    // have landed, as on a phone, where the network is fast next to the app's timers and
    // animations: advance() lets them land before each timer it fires and again before it returns.
    // What a test sees then never depends on how fast the machine is.
    void letAnswersLandFirst(std::function<size_t()> unanswered) { unanswered_ = std::move(unanswered); }
    // Moves the manual clock on by `seconds` (firing timers in order), then lays the tree out.
    void advance(double seconds);
    // Runs what is posted and due now; waits for nothing.
    void settle();

    // While one lives, advance() moves the clock without waiting for answers: for a test that holds
    // an answer back on purpose (a delayed one) and looks at the screen while it is on its way.
    class AnswersOut {
    public:
        explicit AnswersOut(UiDriver& driver) : driver_{driver} { ++driver_.answersOut_; }
        ~AnswersOut() { --driver_.answersOut_; }
        AnswersOut(const AnswersOut&) = delete;
        AnswersOut& operator=(const AnswersOut&) = delete;

    private:
        UiDriver& driver_;
    };
    [[nodiscard]] AnswersOut whileAnswersAreOut() { return AnswersOut{*this}; }

    std::shared_ptr<gfx::Image> render(double scale = 2.0) const;
    bool screenshot(const std::string& path, double scale = 2.0) const;

private:
    void layout() const;
    std::shared_ptr<ui::View> root_;
    int nextTouch_{1000};
    std::function<size_t()> unanswered_;
    int answersOut_{0};
};

} // namespace testsupport
