#pragma once
// A sheet of choices that rises from the bottom of the screen over a dimmed background: an
// optional title, an optional destructive button (red, index 0), the other buttons, and the
// cancel button apart at the bottom (the last index). A tap tells the delegate the index, then the
// sheet goes away.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class ActionSheet;
class Button;
class Label;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

class ActionSheet : public View {
public:
    ActionSheet(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                const std::string& cancelButtonTitle, const std::string& destructiveButtonTitle,
                const std::vector<std::string>& otherButtonTitles);
    static std::shared_ptr<ActionSheet> create(const std::string& title,
                                               std::weak_ptr<ActionSheetDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles);

    std::string title;
    std::weak_ptr<ActionSheetDelegate> delegate;
    std::function<void(ActionSheet&, int)> onClick;

    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    int firstOtherButtonIndex() const { return firstOther_; }

    // Shows the sheet over the window of `view`.
    void showInView(const std::shared_ptr<View>& view);
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool isVisible() const { return visible_; }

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
    int destructiveIndex_{-1};
    int firstOther_{-1};
    bool visible_{false};
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Label> titleLabel_;
    gfx::Rect group_;
    gfx::Rect cancelBox_;
};

} // namespace ui
