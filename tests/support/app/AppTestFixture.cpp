#include "AppTestFixture.h"

#include "AppDelegate.h"
#include "AppMain.h"
#include "LLLockView.h"
#include "LLLockViewController.h"
#include "LoginVC.h"
#include "MyVC.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Sanitizers.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "net/CookieStore.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "net/TransferEngine.h"
#include "services/FakePushService.h"
#include "services/FakeShareService.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeader.h"
#include "ui/TabBarController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "web/HtmlView.h"

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

// Web pages of the windows still loading: they fetch on their own, apart from the request layer.
size_t pagesLoading() {
    size_t loading = 0;
    std::function<void(const ui::View&)> walk = [&](const ui::View& v) {
        if (auto* page = dynamic_cast<const web::HtmlView*>(&v); page && page->isLoading()) ++loading;
        for (const auto& sub : v.subviews())
            walk(*sub);
    };
    for (const auto& window : ui::Application::shared().windows())
        walk(*window);
    return loading;
}

// Answers the app still waits for: requests of the request layer, pages still loading and
// pictures still being read or decoded.
size_t outstandingAnswers() {
    return net::HttpClient::unansweredRequests() + pagesLoading() + net::ImageLoader::picturesInFlight();
}

} // namespace

bool testsupport::landPage(const web::HtmlView& view, double realSeconds) {
    return base::RunLoop::main().runUntil(
        [&] {
            return !view.isLoading() && net::HttpClient::unansweredRequests() == 0 &&
                   net::ImageLoader::picturesInFlight() == 0;
        },
        realSeconds);
}

void AppTest::SetUp() {
    std::random_device rd;
    dataDir = std::filesystem::temp_directory_path() / ("brevanto-app-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dataDir);
    base::Paths::setDataDir(dataDir);
    base::UserDefaults::standard().reload(dataDir);
    UserManager::sharedUserManager().reloadFromDefaults();
    net::ImageLoader::shared().clearMemory();
    // Nothing of an earlier test of this process: its cookies (a session at its service) go too.
    net::CookieStore::shared().clearAll();

    // The app sends a few requests at once (its pictures at most ImageLoader::kMaxTransfers): a
    // stand-in with a few workers answers it as fast, and starts and stops sooner than one with
    // the service's own number of threads.
    service = std::make_unique<testsupport::TestService>([this](service::Options& options) {
        options.workers = kServiceWorkers;
        if (serviceOptions) serviceOptions(options);
    });
    auto& settings = base::Settings::shared();
    settings.clearOverrides();
    settings.setOverride("serviceHost", service->baseUrl());
    settings.setOverride("caFile", testsupport::TestService::caFile());
    // The sanitizer's build runs the page engine several times slower than the app's: the page
    // helper's limits grow with it, so that a page within the budgets is still shown (tests that
    // want a limit met set theirs).
    if (BREVANTO_ASAN) {
        settings.setOverride("pageCpuSeconds", 20.0);
        settings.setOverride("pageSeconds", 60.0);
    }

    clock = std::make_unique<testsupport::ManualClockScope>();
    ui::Application::shared().reset();
    push = std::make_shared<services::FakePushService>();
    services::PushService::setShared(push);
    share = std::make_shared<services::FakeShareService>();
    services::ShareService::setShared(share);
    ui::Application::shared().urlOpener = [this](const std::string& url) {
        openedUrls.push_back(url);
        return true;
    };
    testsupport::UiDriver::rootProvider() = [] {
        return std::static_pointer_cast<ui::View>(ui::Application::shared().keyWindow());
    };
    driver.letAnswersLandFirst(outstandingAnswers);
}

void AppTest::TearDown() {
    // Requests still in flight end here, unanswered: their connections close before the service
    // stops (it would wait for them), and no late answer reaches the next test of this process.
    net::detail::TransferEngine::shared().abandonAll();
    ui::Application::shared().reset();
    app.reset();
    testsupport::UiDriver::rootProvider() = nullptr;
    clock.reset();
    base::NotificationCenter::defaultCenter().removeAll();
    service.reset();
    base::Settings::shared().clearOverrides();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void AppTest::launch() {
    app = std::static_pointer_cast<AppDelegate>(brevantoMakeAppDelegate());
    auto& application = ui::Application::shared();
    application.setDelegate(app);
    application.launch();
    driver.settle();
}

bool AppTest::waitFor(const std::function<bool()>& until, double realSeconds) {
    bool ok = base::RunLoop::main().runUntil(
        [&] {
            driver.settle();
            return until();
        },
        realSeconds);
    driver.settle();
    return ok;
}

bool AppTest::landAnswers() {
    return waitFor([] { return outstandingAnswers() == 0; });
}

bool AppTest::advanceUntil(double seconds, const std::function<bool()>& until) {
    driver.advance(seconds);
    return waitFor(until);
}

bool AppTest::waitForLockPrompt() {
    auto shown = [] { return LLLockViewController::presentedLock() != nullptr; };
    driver.advance(1.5);
    for (int step = 0; step < 50 && !shown(); ++step)
        driver.advance(0.1);
    return shown();
}

void AppTest::shot(const std::string& name) {
    const char* every = std::getenv("BREVANTO_TEST_SHOTS");
    if (HasFailure() || (every && *every)) {
        std::filesystem::create_directories(BREVANTO_SHOTS_DIR);
        driver.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/" + name + ".png");
    } else {
        driver.render(1.0);
    }
}

std::shared_ptr<ui::TabBarController> AppTest::tabs() const {
    auto window = ui::Application::shared().keyWindow();
    return window ? std::dynamic_pointer_cast<ui::TabBarController>(window->rootViewController()) : nullptr;
}

std::shared_ptr<ui::ViewController> AppTest::topScreen() const {
    auto window = ui::Application::shared().keyWindow();
    if (!window) return nullptr;
    std::shared_ptr<ui::ViewController> top = window->rootViewController();
    while (top) {
        if (auto presented = top->presentedViewController()) {
            top = presented;
        } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) {
            top = nav->topViewController();
        } else if (auto tabBar = std::dynamic_pointer_cast<ui::TabBarController>(top)) {
            top = tabBar->selectedViewController();
        } else {
            break;
        }
    }
    return top;
}

std::shared_ptr<ui::NavigationController> AppTest::selectedStack() const {
    auto t = tabs();
    return t ? std::dynamic_pointer_cast<ui::NavigationController>(t->selectedViewController()) : nullptr;
}

std::string AppTest::defaultsText(const std::string& key) {
    return base::UserDefaults::standard().stringForKey(key);
}

void AppTest::openMyTabLoggedOut() {
    ASSERT_TRUE(driver.tapText("我的"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return topAs<LoginVC>() != nullptr; }));
    auto stack = selectedStack();
    ASSERT_TRUE(stack && !stack->viewControllers().empty());
    auto my = std::dynamic_pointer_cast<MyVC>(stack->viewControllers().front());
    ASSERT_TRUE(my);
    ASSERT_TRUE(waitFor([&] { return !my->refreshHeader->isRefreshing(); }));
}

void AppTest::loginAs(const std::string& phone, const std::string& password) {
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    // The My page's own load ends first: its refusal arriving after the login would ask for a
    // login once more, over the gesture prompt.
    if (auto stack = selectedStack(); stack && !stack->viewControllers().empty()) {
        if (auto my = std::dynamic_pointer_cast<MyVC>(stack->viewControllers().front())) {
            ASSERT_TRUE(waitFor([&] { return !my->refreshHeader->isRefreshing(); }));
        }
    }
    // Logged out, the My tab asks for a login at once; else its header's button does.
    if (!topAs<LoginVC>()) {
        ASSERT_TRUE(driver.tapText("点击登录"));
    }
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], phone);
    driver.type(fields[1], password);
    auto buttons = driver.findAllText("登录");
    ASSERT_FALSE(buttons.empty());
    ASSERT_TRUE(driver.tap(buttons.front()));
    ASSERT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
}

void AppTest::loginAsDemoUser() {
    loginAs(testsupport::TestService::kDemoPhone, testsupport::TestService::kDemoPassword);
}

void AppTest::loginSkippingGesturePrompt(const std::string& phone, const std::string& password) {
    loginAs(phone, password);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitForLockPrompt());
    ASSERT_TRUE(driver.tapText("跳过>"));
    driver.advance(1.0);
    ASSERT_FALSE(LLLockViewController::presentedLock());
}

void AppTest::leaveAndComeBack() {
    auto& app = ui::Application::shared();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    driver.advance(0.5);
}

void AppTest::drawPattern(const std::shared_ptr<LLLockView>& grid, const std::string& numbers) {
    ASSERT_TRUE(grid);
    ASSERT_FALSE(numbers.empty());
    auto at = [&](char n) {
        const auto& circle = grid->buttonArray()[size_t(n - '1')];
        return grid->convertPointToView(circle->center(), driver.root().get());
    };
    int finger = driver.touchDown(at(numbers.front()));
    ASSERT_GE(finger, 0);
    for (char n : numbers.substr(1))
        driver.touchMove(finger, at(n));
    driver.touchUp(finger, at(numbers.back()));
    driver.settle();
}
