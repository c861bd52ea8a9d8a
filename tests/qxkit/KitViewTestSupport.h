#pragma once
// Kit views on a window of the phone's size: a key window with a white root view, the test
// driver for touches, and screenshots in the build's shots folder.
#include <filesystem>
#include <memory>
#include <string>

#include "KitTestSupport.h"
#include "ui/Application.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/TouchRouter.h"
#include "ui/UiDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

class KitViewTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ui::Application::shared().reset();
        ui::TouchRouter::shared().cancelAll();
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        auto root = std::make_shared<ui::ViewController>();
        root->view()->backgroundColor = gfx::Color::white();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        screen = root->view();
        driver.setRoot(window);
        driver.settle();
    }
    void TearDown() override {
        ui::TouchRouter::shared().cancelAll();
        window.reset();
        screen.reset();
        ui::Application::shared().reset();
        KitTest::TearDown();
    }
    // Renders `view` (the window by default) to build/shots/NAME.png.
    void shot(const std::string& name, ui::View* view = nullptr) {
        std::filesystem::create_directories(BREVANTO_SHOTS_DIR);
        driver.settle();
        ui::Renderer::renderToPng(view ? *view : *window,
                                  (std::filesystem::path(BREVANTO_SHOTS_DIR) / (name + ".png")).string());
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> screen;
    testsupport::UiDriver driver;
};
