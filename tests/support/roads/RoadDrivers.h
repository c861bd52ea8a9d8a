#pragma once
// How a person reaches and takes every sending road of the app (roads::all()), one driver a road:
// the user it needs, how its screen is brought up and filled in, the action that sends the road's
// request, and that action once more where it differs (the code button of a step that asked as it
// arrived). The fault sweep and the interference sweep both iterate these drivers, each adding what
// it checks; a sweep's fixture is the Host the drivers act through.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Roads.h"
#include "base/Value.h"
#include "ui/UiDriver.h"

namespace ui {
class TextField;
class View;
class ViewController;
} // namespace ui

namespace roadsweep {

// Who is logged in when the road is taken: nobody, the demo user (certified, a card bound) or the
// new user.
enum class User { None, Demo, New };

// What a driver asks of the sweep it runs in, as a person does it.
class Host {
public:
    virtual ~Host() = default;
    // The My tab while logged out, with the login screen it brings up.
    virtual void openLogin() = 0;
    // Types into a field (a sweep may remember it, to check it stays).
    virtual void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) = 0;
    void type(const std::weak_ptr<ui::TextField>& field, const std::string& text) {
        type(field.lock(), text);
    }
    virtual void tap(const std::shared_ptr<ui::View>& view) = 0;
    virtual void tapText(const std::string& text) = 0;
    // The bar button on the right of the top screen's navigation bar.
    virtual void tapRightBarButton() = 0;
    virtual void pushScreen(const std::shared_ptr<ui::ViewController>& screen) = 0;
    // Lets every answer land (and the toasts they brought go, quietly).
    virtual void settle() = 0;
    virtual void settleQuietly() = 0;
    virtual void advance(double seconds) = 0;
    virtual std::shared_ptr<ui::ViewController> topScreenNow() const = 0;
    // Moves the clock on a little until the top screen satisfies `is` (or gives up).
    virtual std::shared_ptr<ui::ViewController>
    awaitTopScreen(const std::function<bool(const std::shared_ptr<ui::ViewController>&)>& is) = 0;
    // The logged-in user passes the real-name check at the service.
    virtual void certify() = 0;
    // The stand-in's answer of a product's detail, and of `path` with `form` for the demo user.
    virtual base::Value detailOf(const std::string& borrowEid) = 0;
    virtual base::Value demoAnswer(const std::string& path, const base::Value& form) = 0;
    // Album pictures for the screens that upload one.
    virtual void useFakeAlbum() = 0;
    virtual testsupport::UiDriver& ui() = 0;

    template <class T> std::shared_ptr<T> top() const { return std::dynamic_pointer_cast<T>(topScreenNow()); }
    template <class T> std::shared_ptr<T> awaitTop() {
        return std::dynamic_pointer_cast<T>(awaitTopScreen(
            [](const auto& screen) { return std::dynamic_pointer_cast<T>(screen) != nullptr; }));
    }
};

struct Driver {
    const roads::SendingRoad* road;
    // The cells' name.
    std::string name;
    // The request the action sends (one of the road's paths), held or answered by the sweep.
    std::string path;
    User user = User::Demo;
    // Brings the screen up, filled in and ready for the action.
    std::function<void(Host&)> open;
    // The action that sends `path` (a tap, or the push of a step that asks as it arrives).
    std::function<void(Host&)> act;
    // The same action once more, when it differs from `act`.
    std::function<void(Host&)> again = nullptr;
    // What the user is told when the road's outcome is not known (it left, and no whole answer
    // came): what was sent, and where to see how it went. None for a road that sending again does
    // no harm: its outcome not known is told as any failure.
    std::optional<std::string> unknown = std::nullopt;
};

// One driver for every road of roads::all(), in its order.
const std::vector<Driver>& drivers();
// The driver of `road`.
const Driver& driverOf(const roads::SendingRoad& road);

} // namespace roadsweep
