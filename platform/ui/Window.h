#pragma once
// The root of what is on screen: a view holding the root controller's view, the views of
// presented screens above it, and overlays (alerts, action sheets) above everything. One window
// is the key window; the application keeps the list of windows.
#include <memory>
#include <vector>

#include "gfx/Canvas.h"
#include "ui/View.h"

namespace ui {

class ViewController;

class Window : public View {
public:
    Window();
    explicit Window(const gfx::Rect& frame);
    ~Window() override;

    bool isWindow() const override { return true; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    // Shows `controller`'s view filling the window (with appearance calls when visible).
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Shows the window, makes it the key window and lets its root screen appear.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;
    double windowLevel{0};

    // Adds `view` above every screen, presented ones included (alerts, action sheets, HUD-like
    // popups of the platform). Later presentations stay below it.
    void addOverlay(const std::shared_ptr<View>& view);
    // Inserts a presented screen's view above the screens and below the overlays.
    void insertPresentedView(const std::shared_ptr<View>& view);

    // The status bar (the application's clock and the battery, in its status-bar style) is drawn
    // over everything, along the window's top edge.
    void drawAfterSubviews(gfx::Canvas& canvas, const gfx::Rect& rect) override;

protected:
    void layoutSubviews() override;
    void willRemoveSubview(View* subview) override;

private:
    void registerWithApplication();
    std::shared_ptr<ViewController> root_;
    std::vector<View*> overlays_;
    // The status bar's time, laid out once.
    gfx::TextLayoutCache clockText_;
};

} // namespace ui
