#pragma once
// The app launched against the stand-in service, with helpers to open a screen that no menu
// reaches (pushed on the selected tab's stack, as a scenario's `open CLASS` does), to read the
// toasts on screen and to capture the console.
#include <memory>
#include <string>
#include <vector>

#include "app/AppTestFixture.h"
#include "base/Log.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

class InfoTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        base::Log::setSink([this](const std::string& line) { log.push_back(line); });
        launch();
    }
    void TearDown() override {
        base::Log::setSink(nullptr);
        AppTest::TearDown();
    }

    // Pushes a new T on the selected tab's stack and waits until it is on top.
    template <class T> std::shared_ptr<T> open() {
        auto screen = std::make_shared<T>();
        auto stack = selectedStack();
        if (!stack) return nullptr;
        stack->pushViewController(screen, false);
        return waitForTop<T>();
    }

    // The texts of the toasts showing now.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && !hud->detailsLabelText().empty()) out.push_back(hud->detailsLabelText());
        return out;
    }
    bool toastShowing(const std::string& text) const {
        for (const auto& t : toasts())
            if (t == text) return true;
        return false;
    }

    std::shared_ptr<ui::Window> window() const { return ui::Application::shared().keyWindow(); }

    std::vector<std::string> log;
};
