#pragma once
// A two-button confirmation dialog over the whole window: a dimmed backdrop and a rounded card with
// a title, a wrapped message and one or two buttons, popping in with a scale animation. A tapped
// button is reported to the delegate and leaves the dialog on screen (closing it is the
// delegate's business, through disappear()); a tap on the backdrop closes it without a report.
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

class CustomEnsureAlertViewDelegate {
public:
    virtual ~CustomEnsureAlertViewDelegate() = default;
    // The left button was tapped.
    virtual void CustomLeftAlertViewBtnEnsureClick(ui::Button& /*button*/) {}
    // The right button was tapped.
    virtual void CustomRightAlertViewBtnEnsureClick(ui::Button& /*button*/) {}
};

class CustomEnsureAlertView : public ui::View {
public:
    // The dialog's buttons: the left one (`btnEnsure`) and the right one (`btnCancel`).
    enum class Action { Left, Right };

    CustomEnsureAlertView();

    std::weak_ptr<CustomEnsureAlertViewDelegate> delegate;
    std::shared_ptr<ui::View> vBg;
    std::shared_ptr<ui::View> vContent;
    std::shared_ptr<ui::Label> lblTintShow;
    std::shared_ptr<ui::Label> lblTipShow;
    std::shared_ptr<ui::View> vLineSep;
    std::shared_ptr<ui::View> vLineHSep;
    std::shared_ptr<ui::Button> btnEnsure;
    // Made only with a right title.
    std::shared_ptr<ui::Button> btnCancel;

    // Builds the dialog on the first window and pops the card in over 0.6 s.
    void showWithTitle(const std::string& title, const std::string& message, const std::string& btnLeftTitle,
                       const std::string& btnRightTitle);
    void initInterfaceWithTitle(const std::string& title, const std::string& message,
                                const std::string& LeftTitle, const std::string& rightTitle);
    // Tells the delegate which button was tapped.
    void btnClick(Action action);
    void disappear();
    // The card's pop: its scale goes 0.5, 1.2, 1.0 over `duration` and stays.
    static void animationWithView(ui::View& view, double duration);
    // The view answers the right button itself with nothing.
    void CustomRightAlertViewBtnEnsureClick(ui::Button&) {}

    double buttonWidth() const { return fBtnWidth_; }

private:
    double fBtnWidth_{0};
};
