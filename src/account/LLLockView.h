#pragma once
// The three-by-three gesture grid. It follows one finger, reaches the circles under the finger's
// reported positions, draws the path through them, and on lift hands the pattern (the circle
// numbers 1–9 in the order reached, at least 4 of them) to its delegate. It can show a drawing in
// the error look (orange path, "circle_wrong" circles) for one second.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Theme.h"
#include "ui/View.h"

namespace ui {
class Button;
} // namespace ui

class LLLockDelegate {
public:
    virtual ~LLLockDelegate() = default;
    // A finished drawing of at least 4 circles.
    virtual void lockString(const std::string& pattern) = 0;
    // A drawing too short to be a pattern ("请连接至少4个点"), or any error the screen reports.
    virtual void setErrorTip(const std::string& /*tip*/, const std::string& /*errorPswd*/) {}
};

class LLLockView : public ui::View {
public:
    LLLockView();
    explicit LLLockView(const gfx::Rect& frame);
    ~LLLockView() override;

    // The circles: number n has tag 10000 + n and sits at index n − 1.
    static constexpr int kCircleTagBase = 10000;
    // A finger position reaches a circle within this distance of its centre on both axes.
    static constexpr double kHitDistance = 36;
    static constexpr const char* kTipTooShort = "请连接至少4个点";

    std::weak_ptr<LLLockDelegate> delegate;
    void setDelegate(std::weak_ptr<LLLockDelegate> d) { delegate = std::move(d); }

    // Shows `pattern` in the error look; a one-second timer ends it.
    void showErrorCircles(const std::string& pattern);
    // End the error look and the drawing.
    void clearColor();
    void clearSelectedButton();
    void clearColorAndSelectedButton();
    void addstring() {}

    const std::vector<std::shared_ptr<ui::Button>>& buttonArray() const { return buttonArray_; }
    const std::vector<std::shared_ptr<ui::Button>>& selectedButtonArray() const {
        return selectedButtonArray_;
    }
    // The circle numbers reached so far, as a pattern string.
    std::string selectedPattern() const;
    bool isWrongColor() const { return isWrongColor_; }
    bool isDrawing() const { return isDrawing_; }
    gfx::Point nowPoint() const { return nowPoint_; }

    // Path colours: blue, and orange during the error look.
    static gfx::Color pathColor() { return theme::kGestureBlue; }
    static gfx::Color errorColor() { return theme::kGestureOrange; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

private:
    void initCircles();
    void updateFingerPosition(gfx::Point point);
    void endPosition();
    // Selects the circle at `index` (0-8) and appends it to the drawing, unless the drawing has it.
    void reach(size_t index);

    std::vector<std::shared_ptr<ui::Button>> buttonArray_;
    std::vector<std::shared_ptr<ui::Button>> selectedButtonArray_;
    // The drawing as this view keeps it: the indices (0-8) of the circles reached, in order. The
    // circles' selected look and selectedButtonArray_ follow it.
    std::vector<size_t> reached_;
    gfx::Point nowPoint_{};
    std::vector<uint64_t> timers_;
    bool isWrongColor_{false};
    bool isDrawing_{false};
};
