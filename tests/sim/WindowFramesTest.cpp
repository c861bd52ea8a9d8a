// The desktop window's frames with the app in it (SDL's dummy video driver: everything but the
// showing): after every step of a road through the tabs, a login with typing, a list dragged and
// pulled, a product pushed and popped, a share sheet with its toast over it, the window shows what
// a fresh render of the key window draws, though it draws a frame only when something said it
// changed — a view that changes what it draws without saying so leaves the window behind and fails
// here; drawing says nothing changed; at rest the window draws nothing; and a frame lays down
// about one window's area of pixels on every tab and on the My page.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "DesktopHost.h"
#include "ScriptRunner.h"
#include "app/AppTestFixture.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/CanvasStats.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "ui/Application.h"
#include "ui/Display.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/TouchRouter.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShots = fs::path(BREVANTO_SHOTS_DIR) / "window-frames";

class WindowFrames : public AppTest {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        AppTest::SetUp();
        host = std::make_unique<sim::DesktopHost>(2.0);
        std::string error;
        if (!host->open(error)) GTEST_SKIP() << error;
        // The window's clock tells the local time, whose minute turning is a change of its own:
        // these frames keep the fixed time, on the app's clock, where a rest of 10 s may cross a minute.
        ui::Application::shared().statusBarShowsLocalTime = false;
        runner =
            std::make_unique<sim::ScriptRunner>(kShots.string(), sim::ScreenCatalog{}, [this] { launch(); });
    }
    void TearDown() override {
        runner.reset();
        host.reset();
        AppTest::TearDown();
    }

    void step(const std::string& line) {
        std::string error;
        ASSERT_TRUE(runner->step(line, error)) << line << ": " << error;
    }

    // The window's frame, drawn only if something said it changed, against a fresh render of the
    // key window: the same pixels (the window's are opaque; its alpha is not compared).
    void expectWindowShowsWhatIsDrawn(const std::string& after) {
        host->drawFrame();
        auto window = ui::Application::shared().keyWindow();
        // Before the app launches there is nothing to show.
        if (!window) return;
        auto shown = host->readWindow();
        ASSERT_TRUE(shown) << after;
        auto drawn = ui::Renderer::render(*window, 2.0);
        ASSERT_EQ(shown->byteSize(), drawn->byteSize()) << after;
        size_t differing = 0;
        const unsigned char* a = shown->data();
        const unsigned char* b = drawn->data();
        for (size_t i = 0; i < drawn->byteSize(); i += 4)
            differing += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        if (differing != 0) {
            fs::create_directories(kShots);
            static int tmpN = 0;
            ++tmpN;
            shown->writePng((kShots / ("stale-window" + std::to_string(tmpN) + ".png")).string());
            drawn->writePng((kShots / ("fresh-render" + std::to_string(tmpN) + ".png")).string());
        }
        EXPECT_EQ(differing, 0u) << "after \"" << after << "\" the window shows an older picture (" << kShots
                                 << ")";
    }

    void play(const std::vector<std::string>& steps) {
        for (const std::string& line : steps) {
            step(line);
            if (HasFatalFailure()) return;
            expectWindowShowsWhatIsDrawn(line);
        }
    }

    // Frames drawn while the app's clock runs on for `seconds` with nothing done, in the window's
    // own frame steps.
    int framesWhileResting(double seconds) {
        // What is on its way lands first (pictures and answers come in real time, whatever the
        // app's clock does): a picture landing is a change, and its frame is drawn before resting.
        base::RunLoop::main().runUntil(
            [] {
                return net::ImageLoader::picturesInFlight() == 0 &&
                       net::HttpClient::unansweredRequests() == 0;
            },
            10);
        host->drawFrame();
        int frames = 0;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            base::RunLoop::main().advance(1.0 / 60);
            frames += host->drawFrame() ? 1 : 0;
            if (frames > 3) break;
        }
        return frames;
    }

    // Window areas of pixels one frame lays down, with what of them each kind of drawing laid.
    double windowAreasDrawn(const std::string& what) {
        gfx::CanvasStats::setCounting(true);
        host->drawFrame(true);
        const gfx::CanvasStats drawn = gfx::CanvasStats::now();
        gfx::CanvasStats::setCounting(false);
        const double area = 750.0 * 1334.0;
        std::printf(
            "%s: %.2f window areas a frame (fills %.2f, pictures %.2f, text %.2f, strokes %.2f, layers "
            "%.2f; %zu calls)\n",
            what.c_str(), drawn.total() / area, drawn.fillPixels / area, drawn.imagePixels / area,
            drawn.textPixels / area, drawn.strokePixels / area, drawn.layerPixels / area, drawn.calls);
        return drawn.total() / area;
    }

    std::unique_ptr<sim::DesktopHost> host;
    std::unique_ptr<sim::ScriptRunner> runner;
};

TEST_F(WindowFrames, EveryStepShowsWhatARenderDrawsThoughFramesAreDrawnOnlyOnChange) {
    // Kept masks are laid down to a level of a channel from how the shape was first drawn: off, a
    // frame depends only on what is drawn, and a fresh render matches it exactly.
    gfx::RasterCache::setKeeping(false);
    const size_t changesWhileDrawing = ui::Display::changesWhileDrawing();
    play({
        "default JSESSIONID null",
        "default UserToken null",
        "default gesture null",
        "default userInfo null",
        "wait 0.1",
        "wait 2",
        "expect 票链通-PL2612011期",
        "tap 投资",
        "wait 0.1",
        "wait 1.5",
        "drag 187,500 187,400 187,300",
        "wait 0.2",
        "wait 2",
        "pull down",
        "wait 0.3",
        "wait 2",
        "tap 新手专享-XS2612001期",
        "wait 0.15",
        "wait 1",
        "expect 剩余投标时间",
        "back",
        "wait 0.15",
        "wait 1",
        "tap 我的",
        "wait 0.2",
        "wait 1",
        "tap 登录",
        "wait 1",
        "tap 请输入手机号",
        "type 13800138000",
        "tap 请输入6～16位的登录密码",
        "type abc12345",
        "tap 登录",
        "wait 0.5",
        "wait 3",
        "expect 跳过>",
        "tap 跳过>",
        "wait 1",
        "tap 分享有好礼",
        "wait 0.2",
        "wait 1",
        "expect 微信好友",
        "tap @MyShareVC.btnFriends",
        "wait 0.1",
        "wait 0.4",
        "expect 分享成功!",
        "wait 2",
        "back",
        "wait 1",
        "tap 更多",
        "wait 1",
        "expect 关于我们",
        "background",
        "activate",
        "wait 1",
    });
    EXPECT_EQ(ui::Display::changesWhileDrawing(), changesWhileDrawing)
        << "a view changed what is drawn while it drew";
    gfx::RasterCache::setKeeping(true);
}

TEST_F(WindowFrames, AtRestTheWindowDrawsNothing) {
    step("default JSESSIONID null");
    step("default gesture \"0\"");
    step("default 13800138000 \"1\"");
    step("wait 2");
    step("tap 更多");
    step("wait 2");
    host->drawFrame();
    EXPECT_EQ(framesWhileResting(10), 0) << "the More tab";

    step("tap 我的");
    step("wait 1");
    step("tap 请输入手机号");
    step("type 13800138000");
    step("tap 请输入6～16位的登录密码");
    step("type abc12345");
    step("tap 登录");
    step("wait 4");
    step("expect 138****8000");
    host->drawFrame();
    EXPECT_EQ(framesWhileResting(10), 0) << "the My page";
}

TEST_F(WindowFrames, AFrameLaysDownAboutOneWindowAreaOnEveryTabAndTheMyPage) {
    step("default JSESSIONID null");
    step("default gesture \"0\"");
    step("default 13800138000 \"1\"");
    step("wait 2");
    for (const char* tab : {"首页", "投资", "更多"}) {
        step(std::string("tap ") + tab);
        step("wait 2");
        const double areas = windowAreasDrawn(tab);
        EXPECT_LE(areas, 1.3) << tab;
    }
    step("tap 我的");
    step("wait 1");
    step("tap 请输入手机号");
    step("type 13800138000");
    step("tap 请输入6～16位的登录密码");
    step("type abc12345");
    step("tap 登录");
    step("wait 4");
    step("expect 138****8000");
    const double areas = windowAreasDrawn("我的 (logged in)");
    EXPECT_LE(areas, 1.3) << "the My page";
}

// The home list with the banner at its top: the wheel turned over the banner, which only scrolls
// sideways, scrolls the list; the banner stays on its picture.
TEST_F(WindowFrames, TheWheelOverTheHomeBannerScrollsTheHomeList) {
    step("default JSESSIONID null");
    step("default gesture \"0\"");
    step("wait 2");
    step("expect 票链通-PL2612011期");
    auto window = ui::Application::shared().keyWindow();
    ASSERT_TRUE(window);
    // The banner: a paged strip wider than its view; the list: the scroller it sits in.
    std::shared_ptr<ui::ScrollView> banner, list;
    std::function<void(const std::shared_ptr<ui::View>&)> look = [&](const std::shared_ptr<ui::View>& v) {
        auto sv = std::dynamic_pointer_cast<ui::ScrollView>(v);
        if (!banner && sv && sv->pagingEnabled && sv->contentSize().width > sv->bounds().width() &&
            !v->isHidden())
            banner = sv;
        for (const auto& sub : v->subviews())
            look(sub);
    };
    look(window);
    ASSERT_TRUE(banner) << "no banner on the home page";
    for (ui::View* v = banner->superviewPtr(); v && !list; v = v->superviewPtr())
        if (auto* sv = dynamic_cast<ui::ScrollView*>(v)) list = sv->sharedAs<ui::ScrollView>();
    ASSERT_TRUE(list) << "the banner is in no list";
    const gfx::Point bannerAt = banner->contentOffset(), listAt = list->contentOffset();
    const gfx::Point centre = banner->convertPointToView(banner->bounds().center(), nullptr);
    for (int notch = 0; notch < 3; ++notch) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = host->windowId();
        e.wheel.y = -1; // towards the user
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = int(centre.x * host->scale());
        e.wheel.mouseY = int(centre.y * host->scale());
        SDL_PushEvent(&e);
    }
    host->pump(0);
    EXPECT_EQ(list->contentOffset().y, listAt.y + 3 * ui::TouchRouter::kWheelStep)
        << "the list did not scroll";
    EXPECT_EQ(banner->contentOffset(), bannerAt) << "the banner moved";
    host->drawFrame();
    fs::create_directories(kShots);
    ASSERT_TRUE(host->readWindow()->writePng((kShots / "wheel-over-banner.png").string()));
}

} // namespace
