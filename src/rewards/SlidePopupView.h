#pragma once
// The frame of the reward popups (the WeChat share sheet, the share-envelope offer, the
// experience-money question): a dimmed full-screen layer on the key window and, above it, the
// popup covering the window with its content. `show` slides the content up from half a window
// below over 10 s (touches reach the final place at once); `dismiss` slides it away over 2 s,
// hides the dim layer and takes both off the window. A touch on the popup that no button takes
// dismisses it. The popup can be shown again: its content is built afresh and the dim layer
// comes back; a slide-out still running never removes a popup that was shown again.
#include <cstdint>
#include <memory>

#include "base/NewestAsk.h"
#include "ui/View.h"

class SlidePopupView : public ui::View {
public:
    ~SlidePopupView() override;

    // Puts the popup on the application's first window and slides its content in.
    void show();
    // Slides the content out; the popup and the dim layer leave the window at the end.
    virtual void dismiss();
    // Whether the popup is on screen and not leaving.
    bool isShowing() const { return showing_; }

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // The dimmed full-screen layer (black, alpha 0.3; hidden while the popup is away).
    std::shared_ptr<ui::View> bgView;
    // The content: the sheet or the card.
    std::shared_ptr<ui::View> whiteView;

protected:
    SlidePopupView();
    // Makes the dim layer and puts it (hidden) on the key window; the makers call it once, right
    // after construction.
    void configViews();
    // Builds the content inside the popup; called by every show.
    virtual void initViews() = 0;
    // Where the content goes when the popup is dismissed.
    virtual gfx::Rect dismissedFrame() const = 0;

    template <class T> static std::shared_ptr<T> make() {
        auto popup = std::make_shared<T>();
        popup->configViews();
        return popup;
    }

private:
    bool showing_{false};
    // The showings: the end of an earlier slide-out leaves a later showing alone.
    base::NewestAsk showings_;
};
