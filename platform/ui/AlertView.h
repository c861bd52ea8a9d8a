#pragma once
// A modal alert: a title, a message and buttons in a box over the dimmed screen, above every
// screen of the key window. The cancel button has index 0 when there is one; the other buttons
// follow in order. A tap on a button tells the delegate (and the callback) its index, then the
// alert goes away. Alerts shown while one is on screen wait their turn.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertView;
class Button;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

class AlertView : public View {
public:
    AlertView(const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
              const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles);
    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});

    std::string title;
    std::string message;
    std::weak_ptr<AlertViewDelegate> delegate;
    // Runs after the delegate's clickedButtonAtIndex.
    std::function<void(AlertView&, int)> onClick;

    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const;

    // Shows the alert on the key window (or queues it behind the one showing).
    void show();
    // Takes the alert away as if `index` was chosen, without the click call.
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return visible_; }
    // The alert on screen, if any.
    static std::shared_ptr<AlertView> current();

    void setFrame(const gfx::Rect& frame) override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void layoutSubviews() override;

private:
    void build();
    void place();
    void buttonTapped(int index);
    std::vector<std::string> titles_;
    int cancelIndex_{-1};
    bool visible_{false};
    bool queued_{false};
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> titleLabel_;
    std::shared_ptr<View> messageLabel_;
    gfx::Rect box_;
};

} // namespace ui
