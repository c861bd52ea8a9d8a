#pragma once
// A view that turns touches into events (touch down, touch up inside, value changed, editing...)
// and sends them to the actions registered for them.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

enum ControlEvents : unsigned {
    TouchDown = 1u << 0,
    TouchDownRepeat = 1u << 1,
    TouchDragInside = 1u << 2,
    TouchDragOutside = 1u << 3,
    TouchDragEnter = 1u << 4,
    TouchDragExit = 1u << 5,
    TouchUpInside = 1u << 6,
    TouchUpOutside = 1u << 7,
    TouchCancel = 1u << 8,
    ValueChanged = 1u << 12,
    EditingDidBegin = 1u << 16,
    EditingChanged = 1u << 17,
    EditingDidEnd = 1u << 18,
    EditingDidEndOnExit = 1u << 19,
    AllTouchEvents = 0x0fffu,
    AllEditingEvents = 0xf0000u,
    AllEvents = 0xffffffffu,
};

enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1u << 0,
    StateDisabled = 1u << 1,
    StateSelected = 1u << 2,
};

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using View::View;
    using Action = std::function<void(Control& sender)>;

    // Runs `action` for `events`. Returns an id for removeAction.
    uint64_t addAction(Action action, unsigned events);
    void removeAction(uint64_t id);
    void removeAllActions();
    // Number of actions registered for any of `events`.
    size_t actionCount(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    bool selected() const { return selected_; }
    virtual void setSelected(bool s) { selected_ = s; }
    bool isSelected() const { return selected_; }
    bool highlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h) { highlighted_ = h; }
    bool isHighlighted() const { return highlighted_; }
    bool isTracking() const { return tracking_; }
    unsigned state() const;

    ContentHorizontalAlignment contentHorizontalAlignment{ContentHorizontalAlignment::Center};
    ContentVerticalAlignment contentVerticalAlignment{ContentVerticalAlignment::Center};

    // A disabled control takes no touches.
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    // Tracking hooks: return false from beginTracking to stop tracking this touch.
    virtual bool beginTracking(const Touch& /*touch*/) { return true; }
    virtual bool continueTracking(const Touch& /*touch*/) { return true; }
    virtual void endTracking(const Touch& /*touch*/, bool /*inside*/) {}
    virtual void cancelTracking() {}
    // Whether a point (bounds coordinates) counts as inside for touch-up-inside: the bounds grown
    // by a finger's slack.
    bool isInsideForTracking(gfx::Point p) const;

private:
    struct Entry {
        uint64_t id;
        unsigned events;
        Action action;
    };
    std::vector<Entry> actions_;
    uint64_t nextId_{1};
    Drawn<bool> enabled_{this, true};
    Drawn<bool> selected_{this, false};
    Drawn<bool> highlighted_{this, false};
    bool tracking_{false};
    bool touchInside_{false};
};

} // namespace ui
