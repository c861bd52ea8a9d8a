#pragma once
// A clean world for controller tests: a manual clock on the main run loop, a fresh application,
// no touches in flight, console lines captured, and a key window of the phone's size.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/TouchRouter.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace uitest {

// A screen that writes its appearance calls to a shared log as "Name.willAppear" etc.
class Recorder : public ui::ViewController {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name_{std::move(name)}, log_{log} {}
    const std::string& name() const { return name_; }

protected:
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto& loop = base::RunLoop::main();
        loop.reset();
        loop.setClock(std::make_shared<base::ManualClock>());
        ui::Application::shared().reset();
        ui::TouchRouter::shared().cancelAll();
        base::Log::setSink([this](const std::string& line) { console.push_back(line); });
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    }
    void TearDown() override {
        ui::TouchRouter::shared().cancelAll();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ui::Application::shared().reset();
        base::RunLoop::main().reset();
        base::Log::setSink(nullptr);
    }

    void advance(double seconds) { base::RunLoop::main().advance(seconds); }

    // Appearance calls only (the load calls are left out), then clears the log.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> calls;
        for (auto& l : log) {
            if (l.find(".didLoad") == std::string::npos) calls.push_back(l);
        }
        log.clear();
        return calls;
    }

    std::shared_ptr<Recorder> recorder(const std::string& name) {
        return std::make_shared<Recorder>(name, log);
    }

    gfx::Point centreInWindow(const ui::View& v) const {
        return v.convertPointToView(v.bounds().center(), window.get());
    }
    // A finger down and up at the centre of `v`, through hit testing.
    void tap(const ui::View& v) { tapAt(centreInWindow(v)); }
    void tapAt(gfx::Point p) {
        ui::TouchRouter::shared().touchDown(1, p, window);
        ui::TouchRouter::shared().touchUp(1, p);
    }

    bool consoleHas(const std::string& part) const {
        for (auto& l : console) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::string> log;
    std::vector<std::string> console;
    std::shared_ptr<ui::Window> window;
};

using Calls = std::vector<std::string>;

} // namespace uitest
