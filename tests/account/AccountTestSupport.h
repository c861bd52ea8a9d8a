#pragma once
// Each test: a fresh data folder and defaults, a manual clock, the stand-in service in-process
// (its CA trusted), the network state "Wi-Fi", a window with a plain root screen, the login
// screen installed for the session object, captured console lines and the app's notifications.
// Helpers find what is on screen by its text, tap it, type into fields and draw on the gesture
// grid as a finger would, and render the window to PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LLLockView.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "UserManager.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "net/CookieStore.h"
#include "service/TestService.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/TouchRouter.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace accounttest {

// The screen the window starts with: a plain white page with one line of text.
class RootScreen : public ui::ViewController {
protected:
    void viewDidLoad() override {
        view()->backgroundColor = gfx::Color::white();
        auto label = std::make_shared<ui::Label>(gfx::Rect{0, 300, 375, 30});
        label->setText("首页");
        label->textAlignment = gfx::TextAlignment::Center;
        view()->addSubview(label);
    }
};

class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/account-test-XXXXXX";
        dataDir_ = mkdtemp(pattern);
        base::Paths::setDataDir(dataDir_);
        base::UserDefaults::standard().reload(dataDir_);
        base::RunLoop::main().reset();
        base::RunLoop::main().setClock(std::make_shared<base::ManualClock>());
        service_ = std::make_unique<testsupport::TestService>();
        auto& settings = base::Settings::shared();
        settings.setOverride("caFile", testsupport::TestService::caFile());
        settings.setOverride("serviceHost", service_->baseUrl());
        settings.setOverride("screenWidth", 375);
        settings.setOverride("screenHeight", 667);
        settings.setOverride("screenScale", 2);
        ui::Screen::main().reload();
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        net::CookieStore::shared().clearAll();
        base::Log::setSink([this](const std::string& line) { log.push_back(line); });
        ui::TouchRouter::shared().cancelAll();
        ui::Application::shared().reset();
        LoginVC::registerLoginPage();

        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        root = std::make_shared<RootScreen>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();

        auto& center = base::NotificationCenter::defaultCenter();
        for (const char* name : {kNotificationLoginSuccessQX, kNotificationDissLock, kNotificationGestureSet})
            observations_.push_back(center.addObserver(
                name, [this](const base::Notification& n) { notifications.push_back(n.name); }));
    }

    void TearDown() override {
        observations_.clear();
        ui::TouchRouter::shared().cancelAll();
        window.reset();
        root.reset();
        ui::Application::shared().reset();
        base::RunLoop::main().reset();
        service_.reset();
        base::Log::setSink(nullptr);
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // ---- time and I/O ---------------------------------------------------------------------
    void advance(double seconds) { base::RunLoop::main().advance(seconds); }
    bool waitUntil(const std::function<bool()>& predicate) {
        return base::RunLoop::main().runUntil(predicate, 10.0);
    }
    std::vector<service::ReceivedRequest> requests(const std::string& path) const {
        return service_->requests(path);
    }

    // ---- what is on screen ----------------------------------------------------------------
    // The screen on top: through presented screens, selected tabs and navigation stacks.
    std::shared_ptr<ui::ViewController> top() const {
        auto c = window->rootViewController();
        while (c) {
            if (auto p = c->presentedViewController(); p && p != c)
                c = p;
            else if (auto t = std::dynamic_pointer_cast<ui::TabBarController>(c);
                     t && t->selectedViewController())
                c = t->selectedViewController();
            else if (auto n = std::dynamic_pointer_cast<ui::NavigationController>(c);
                     n && n->topViewController())
                c = n->topViewController();
            else
                break;
        }
        return c;
    }
    template <class T> std::shared_ptr<T> topAs() const { return std::dynamic_pointer_cast<T>(top()); }

    static bool shown(const ui::View& v) { return !v.isHidden() && v.alpha() > 0.01; }

    // Every visible view of the window (depth first), with the text it shows: a label's text, a
    // button's title, a field's text.
    void visit(const std::function<void(const std::shared_ptr<ui::View>&, const std::string&)>& fn) const {
        std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
            if (!shown(*v)) return;
            std::string text;
            if (auto label = std::dynamic_pointer_cast<ui::Label>(v))
                text = label->text;
            else if (auto button = std::dynamic_pointer_cast<ui::Button>(v))
                text = button->currentTitle();
            else if (auto field = std::dynamic_pointer_cast<ui::TextField>(v))
                text = field->text();
            fn(v, text);
            for (const auto& sub : v->subviews())
                walk(sub);
        };
        walk(window);
    }
    std::shared_ptr<ui::View> find(const std::string& text) const {
        std::shared_ptr<ui::View> found;
        visit([&](const std::shared_ptr<ui::View>& v, const std::string& t) {
            if (!found && t == text && !std::dynamic_pointer_cast<ui::TextField>(v)) found = v;
        });
        // A button's title label answers for the button.
        if (found && std::dynamic_pointer_cast<ui::Label>(found))
            if (auto parent = std::dynamic_pointer_cast<ui::Button>(found->superview())) return parent;
        return found;
    }
    bool onScreen(const std::string& text) const { return find(text) != nullptr; }
    // Texts of the toasts showing now.
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        visit([&](const std::shared_ptr<ui::View>& v, const std::string&) {
            if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(v); hud && hud->isShowing())
                out.push_back(hud->detailsLabelText());
        });
        return out;
    }
    bool toastShowing(const std::string& text) const {
        for (const auto& t : toasts())
            if (t == text) return true;
        return false;
    }

    // ---- a finger and a keyboard ----------------------------------------------------------
    gfx::Point inWindow(const ui::View& v, gfx::Point p) const {
        return v.convertPointToView(p, window.get());
    }
    void tap(const std::shared_ptr<ui::View>& v) {
        ASSERT_TRUE(v) << "nothing to tap";
        gfx::Point p = inWindow(*v, {v->bounds().width() / 2, v->bounds().height() / 2});
        auto& router = ui::TouchRouter::shared();
        router.touchDown(9, p, window);
        router.touchUp(9, p);
    }
    void tap(const std::string& text) { tap(find(text)); }
    // Types `text` one character at a time into `field`, as a person would.
    void type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        ASSERT_TRUE(field);
        field->becomeFirstResponder();
        for (size_t i = 0; i < text.size();) {
            size_t n = 1;
            unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0xF0)
                n = 4;
            else if (c >= 0xE0)
                n = 3;
            else if (c >= 0xC0)
                n = 2;
            field->insertText(text.substr(i, n));
            i += n;
        }
    }
    // Draws over the grid's circles in order, one finger from the first to the last.
    void drawPattern(const std::shared_ptr<LLLockView>& grid, const std::string& numbers) {
        ASSERT_TRUE(grid);
        auto& router = ui::TouchRouter::shared();
        auto at = [&](char n) {
            const auto& circle = grid->buttonArray()[size_t(n - '1')];
            return inWindow(*grid, circle->center());
        };
        router.touchDown(7, at(numbers.front()), window);
        for (char n : numbers.substr(1))
            router.touchMove(7, at(n));
        router.touchUp(7, at(numbers.back()));
    }

    // Renders the window to build/shots/<name>.png.
    void shot(const std::string& name) {
        std::filesystem::path dir = BREVANTO_SHOTS_DIR;
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        ui::Renderer::renderToPng(*window, (dir / (name + ".png")).string(), 2.0);
    }

    // ---- stored state ---------------------------------------------------------------------
    static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
    static std::string stored(const std::string& key) { return defaults().stringForKey(key); }

    std::unique_ptr<testsupport::TestService> service_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<RootScreen> root;
    std::vector<std::string> log;
    std::vector<std::string> notifications;

private:
    std::filesystem::path dataDir_;
    std::vector<base::NotificationCenter::Token> observations_;
};

} // namespace accounttest
