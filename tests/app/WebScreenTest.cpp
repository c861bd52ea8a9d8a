// The in-app web screen: pages from the service with the request layer's cookies, links followed
// inside the screen with a history the back button walks, http/https only, and the HTML drawn:
// headings, lists, tables and images.
#include "app/AppTestFixture.h"

#include "CommonWebVC.h"
#include "MoreVC.h"
#include "ScriptRunner.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "net/CookieStore.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/HostileBodies.h"
#include "service/PlainListener.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Renderer.h"
#include "web/HtmlView.h"

namespace {

std::shared_ptr<CommonWebVC> openWeb(AppTest* /*t*/, testsupport::UiDriver& driver,
                                     const std::shared_ptr<ui::NavigationController>& nav,
                                     const std::function<void(CommonWebVC&)>& configure) {
    auto web = std::make_shared<CommonWebVC>();
    configure(*web);
    auto root = std::dynamic_pointer_cast<BaseViewController>(nav->topViewController());
    root->qxPushViewController(web, false);
    driver.advance(0.5);
    return web;
}

} // namespace

TEST_F(AppTest, WebScreenFollowsLinksInsideThePageAndGoesBackBeforeLeaving) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    auto nav = selectedStack();
    const std::string base = service->baseUrl();
    auto web = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("关于我们");
        w.setStrWebUrl("/appIndex/toAboutUs.app");
    });
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_EQ(web->wvMainWeb->currentURL(), base + "/appIndex/toAboutUs.app");
    EXPECT_FALSE(web->wvMainWeb->canGoBack());

    // A page with links of several kinds, shown as a followed link would show it.
    web->wvMainWeb->loadHTMLString(
        "<h1>帮助</h1><ul><li><a href=\"/appcontent/save.app\">安全保障</a></li>"
        "<li><a href=\"javascript:alert(1)\">脚本</a></li><li><a href=\"tel:4001234567\">电话</a></li></ul>",
        base + "/help/");
    ASSERT_TRUE(testsupport::landPage(*web->wvMainWeb));
    EXPECT_EQ(web->wvMainWeb->links(), (std::vector<std::string>{base + "/appcontent/save.app",
                                                                 "javascript:alert(1)", "tel:4001234567"}));
    service->clearRequests();
    ASSERT_TRUE(web->wvMainWeb->followLinkWithText("脚本"));
    ASSERT_TRUE(web->wvMainWeb->followLinkWithText("电话"));
    driver.settle();
    EXPECT_FALSE(web->wvMainWeb->isLoading());
    ASSERT_TRUE(web->wvMainWeb->followLinkWithText("安全保障"));
    driver.settle();
    EXPECT_TRUE(web->wvMainWeb->isLoading());
    EXPECT_TRUE(web->progressHud->isShowing());
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_FALSE(web->progressHud->isShowing() && web->progressHud->superview());
    EXPECT_EQ(service->requests("/appcontent/save.app").size(), 1u);
    EXPECT_TRUE(web->wvMainWeb->canGoBack());

    // Back goes to the earlier page first; only then does it leave the screen.
    web->popVC();
    driver.settle();
    ASSERT_TRUE(testsupport::landPage(*web->wvMainWeb));
    EXPECT_EQ(nav->topViewController(), web);
    EXPECT_NE(web->wvMainWeb->visibleText().find("帮助"), std::string::npos);
    web->popVC();
    driver.advance(1.0);
    EXPECT_NE(nav->topViewController(), web);
}

// A web page on its way is a request in flight to a scenario, as pictures are to its screenshots:
// `wait-for-request` finds it, and a screenshot waits for the page (the app's clock staying where
// it is). A page a moment late used to leave the spinner or the page in the picture, as the
// machine's speed had it.
TEST_F(AppTest, AWebPageOnItsWayIsARequestInFlightForScenarios) {
    launch();
    ASSERT_TRUE(landAnswers());
    auto nav = selectedStack();
    service->setFault("/appIndex/toAboutUs.app", service::Fault::delay(0.5));
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("关于我们");
    web->setStrWebUrl("/appIndex/toAboutUs.app");
    std::dynamic_pointer_cast<BaseViewController>(nav->topViewController())->qxPushViewController(web, false);
    driver.settle();
    ASSERT_TRUE(web->wvMainWeb->isLoading());
    EXPECT_EQ(net::HttpClient::unansweredRequests(), 1u);
    EXPECT_EQ(net::ImageLoader::picturesInFlight(), 1u);

    const double before = base::RunLoop::main().now();
    sim::ScriptRunner runner(std::string(BREVANTO_SHOTS_DIR) + "/app");
    std::string error;
    ASSERT_TRUE(runner.run("wait-for-request\nscreenshot web-page-landed\n", error)) << error;
    EXPECT_FALSE(web->wvMainWeb->isLoading());
    EXPECT_NE(web->wvMainWeb->visibleText(), "");
    EXPECT_EQ(base::RunLoop::main().now(), before);
    // Shown, the page is no longer counted.
    driver.settle();
    EXPECT_EQ(net::HttpClient::unansweredRequests(), 0u);
    EXPECT_EQ(net::ImageLoader::picturesInFlight(), 0u);
}

TEST_F(AppTest, WebScreenLoadsAFullAddressOnceAndRefusesOtherSchemes) {
    launch();
    auto nav = selectedStack();
    const std::string base = service->baseUrl();
    auto web = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("首页");
        w.setStrWebUrl("/appcontent/product.app");
        w.setStrAbsoluteUrl(base + "/appcontent/save.app");
    });
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_EQ(service->requests("/appcontent/save.app").size(), 1u);
    EXPECT_TRUE(service->requests("/appcontent/product.app").empty());
    EXPECT_EQ(web->title(), "首页");

    auto file = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("x");
        w.setStrAbsoluteUrl("file:///etc/passwd");
    });
    driver.settle();
    EXPECT_FALSE(file->wvMainWeb->isLoading());
    EXPECT_TRUE(file->wvMainWeb->visibleText().empty());
}

TEST_F(AppTest, WebPagesCarryTheServiceCookies) {
    launch();
    net::CookieStore::shared().setCookie(service->baseUrl() + "/",
                                         "JSESSIONID=web-test; Path=/; Secure; HttpOnly");
    auto nav = selectedStack();
    auto web = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("常见问题");
        w.setStrWebUrl("/appcontent/toContent/appcjwt.app");
    });
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    auto requests = service->requests("/appcontent/toContent/appcjwt.app");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].header("Cookie").find("JSESSIONID=web-test"), std::string::npos);
    net::CookieStore::shared().clearAll();
}

// A page the service moves elsewhere on itself still opens, with its cookies; a move to plain http
// is not followed and nothing reaches that address.
TEST_F(AppTest, WebPagesFollowRedirectsWithinTheServiceOverHttpsOnly) {
    testsupport::PlainListener plain;
    launch();
    net::CookieStore::shared().setCookie(service->baseUrl() + "/",
                                         "JSESSIONID=web-test; Path=/; Secure; HttpOnly");
    service->setFault("/appIndex/toAboutUs.app", service::Fault::redirectTo("/appcontent/save.app", 302));
    auto nav = selectedStack();
    auto web = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("关于我们");
        w.setStrWebUrl("/appIndex/toAboutUs.app");
    });
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_EQ(web->wvMainWeb->currentURL(), service->baseUrl() + "/appcontent/save.app");
    auto moved = service->requests("/appcontent/save.app");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(moved[0].header("Cookie").find("JSESSIONID=web-test"), std::string::npos);
    EXPECT_FALSE(web->wvMainWeb->visibleText().empty());

    service->setFault("/appcontent/save.app",
                      service::Fault::redirectTo(plain.baseUrl() + "/appcontent/save.app", 301));
    auto down = openWeb(this, driver, nav, [&](CommonWebVC& w) {
        w.setStrTitle("安全保障");
        w.setStrWebUrl("/appcontent/save.app");
    });
    ASSERT_TRUE(waitFor([&] { return !down->wvMainWeb->isLoading(); }));
    EXPECT_TRUE(down->wvMainWeb->visibleText().empty());
    EXPECT_EQ(plain.connections(), 0);
    net::CookieStore::shared().clearAll();
}

TEST_F(AppTest, WebViewDrawsHeadingsListsTablesAndImages) {
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 603});
    const std::string base = service->baseUrl();
    view->loadHTMLString(
        "<h2>收益说明</h2><p>年化<b>8.5%</b>，按月付息。</p><ol><li>第一步</li><li>第二步</li></ol>"
        "<table border=\"1\"><tr><th>期限</th><th>收益</th></tr><tr><td>3个月</td><td>212.50</td></tr>"
        "</table><img src=\"/images/banner_safety.png\" width=\"300\" height=\"120\">"
        "<script>document.write('不该出现')</script>",
        base + "/");
    ASSERT_TRUE(testsupport::landPage(*view));
    std::string text = view->visibleText();
    for (const char* part : {"收益说明", "8.5%", "第二步", "期限", "212.50"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("不该出现"), std::string::npos);
    ASSERT_TRUE(waitFor([&] { return !service->requests("/images/banner_safety.png").empty(); }));
    ASSERT_TRUE(testsupport::landPage(*view));
    EXPECT_GT(view->contentSize().height, 200);

    testsupport::UiDriver local(view);
    auto image = local.render();
    ASSERT_TRUE(image);
    // Something is drawn near the top (the heading) and the page is not blank.
    int dark = 0;
    for (int y = 0; y < image->height(); y += 4)
        for (int x = 0; x < image->width(); x += 4)
            if (image->pixel(x, y).r < 0.5 && image->pixel(x, y).a > 0.5) ++dark;
    EXPECT_GT(dark, 50);
    local.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/web.png");
}

// A background picture is drawn a tile at a time while its tiles are few, and as one repeating
// pattern past that (a picture of one pixel over a box): either way the box is covered as its style
// asks (repeated both ways, along one side, or once), and nothing outside what it asks.
TEST_F(AppTest, BackgroundTilesCoverWhatTheirBoxAsksWhetherDrawnOneByOneOrAsAPattern) {
    service->setFault("/tile.png", service::Fault::withBody(testsupport::onePixelPng(), "image/png"));
    const gfx::Color blue = gfx::Color::rgb(19, 184, 245);
    struct Case {
        const char* name;
        double width, height; // of the box, at the page's origin
        std::string style;
        gfx::Rect covered; // on the page
        size_t tiles;      // drawn: one a tile, one for a pattern
    };
    const std::vector<Case> cases = {
        {"pixels repeated both ways", 300, 300, "", {0, 0, 300, 300}, 1},
        {"tiles repeated both ways", 300, 300, "background-size:30px 30px", {0, 0, 300, 300}, 100},
        {"pixels along the top of a wide box",
         2000,
         300,
         "background-size:1px 50px;background-repeat:repeat-x",
         {0, 0, 2000, 50},
         1},
        {"pixels down the left of a wide box",
         2000,
         6000,
         "background-size:50px 1px;background-repeat:repeat-y",
         {0, 0, 50, 6000},
         1},
        {"one tile", 300, 300, "background-size:50px 50px;background-repeat:no-repeat", {0, 0, 50, 50}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 400});
        view->loadHTMLString("<body style=\"margin:0\"><div style=\"width:" + std::to_string(int(c.width)) +
                                 "px;height:" + std::to_string(int(c.height)) +
                                 "px;background-image:url(/tile.png);" + c.style + "\"></div></body>",
                             service->baseUrl() + "/");
        ASSERT_TRUE(waitFor([&] {
            return net::ImageLoader::shared().cachedImage(service->baseUrl() + "/tile.png") != nullptr;
        }));
        ASSERT_TRUE(testsupport::landPage(*view));
        testsupport::UiDriver local(view);
        auto image = local.render();
        ASSERT_TRUE(image);
        EXPECT_EQ(view->lastDrawWork().tiles, c.tiles);
        local.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/web-background-tiles-" +
                         std::to_string(&c - cases.data()) + ".png");
        // A page wider than the view is shown scaled to its width.
        const double scale = std::min(1.0, 375 / c.width);
        const gfx::Rect covered{c.covered.x() * scale, c.covered.y() * scale, c.covered.width() * scale,
                                c.covered.height() * scale};
        size_t wrong = 0;
        for (int y = 1; y < image->height(); y += 3)
            for (int x = 1; x < image->width(); x += 3) {
                const gfx::Point p{x / 2.0, y / 2.0};
                const bool inside = covered.insetBy(1, 1).contains(p);
                const bool outside = !covered.insetBy(-1, -1).contains(p);
                if (!inside && !outside) continue;
                // Inside, the picture's blue; outside, anything else (the page's white, or nothing
                // below a scaled page).
                const gfx::Color seen = image->pixel(x, y);
                const bool isBlue = seen.a > 0.99 && std::abs(seen.r - blue.r) < 0.01 &&
                                    std::abs(seen.g - blue.g) < 0.01 && std::abs(seen.b - blue.b) < 0.01;
                if (isBlue != inside) ++wrong;
            }
        EXPECT_EQ(wrong, 0u);
    }
}

// Chinese text breaks between any two characters, but a line never begins with closing
// punctuation nor ends with opening punctuation: the character next to it goes along.
TEST(WebViewOnItsOwn, PunctuationStaysWithTheCharacterItBelongsTo) {
    testsupport::ManualClockScope clock;
    // Ten characters of 20 points fill a line of the 205-point page; lines are 30 points apart.
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 205, 200});
    const std::string style = "<p style=\"margin:0;font-size:20px;line-height:30px;color:#000\">";
    view->loadHTMLString("<body style=\"margin:0;background:#fff\">" + style +
                             "一二三四五六七八九十。甲乙</p>" + style + "一二三四五六七八九（十）乙</p>" +
                             style + "Tessavon平台 is open。</p></body>",
                         "");
    ASSERT_TRUE(testsupport::landPage(*view));
    testsupport::UiDriver local(view);
    auto image = local.render(2);
    ASSERT_TRUE(image);
    // Whether anything is drawn in the cell of character `column` on line `line` (in its upper
    // half only, when asked: a full stop or comma sits low in its cell).
    auto ink = [&](int line, int column, bool upperHalf = false) {
        int found = 0;
        for (int y = line * 60 + 8; y < line * 60 + (upperHalf ? 30 : 52); ++y)
            for (int x = column * 40 + 3; x < column * 40 + 37; ++x)
                if (image->pixel(x, y).r < 0.6 && image->pixel(x, y).a > 0.5) ++found;
        return found > 4;
    };
    // "十。" does not fit the first line: both go to the second, which begins with "十".
    for (int column = 0; column < 9; ++column)
        EXPECT_TRUE(ink(0, column)) << column;
    EXPECT_FALSE(ink(0, 9));
    EXPECT_TRUE(ink(1, 0, true));
    // "（" would end the first line of the second paragraph: it goes down with "十".
    EXPECT_TRUE(ink(2, 8));
    EXPECT_FALSE(ink(2, 9));
    EXPECT_TRUE(ink(3, 1, true));
    // The words of other scripts stay whole.
    EXPECT_NE(view->visibleText().find("Tessavon"), std::string::npos);
    std::error_code ec;
    std::filesystem::create_directories(BREVANTO_SHOTS_DIR, ec);
    if (!ec) local.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/web-line-breaks.png");
}

// A web page flicked glides on like every list; a finger that lands on a link while the page
// moves stops it and follows no link, and a tap on the page at rest does.
TEST(WebViewOnItsOwn, AFlickedPageGlidesOnAndAFingerOnItWhileItMovesFollowsNoLink) {
    testsupport::ManualClockScope clock;
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 600});
    // Links from edge to edge, one under another: wherever a finger lands, it is on a link.
    std::string html = "<body style=\"margin:0\">";
    for (int i = 0; i < 100; ++i)
        html += "<a style=\"display:block;height:60px\" href=\"https://127.0.0.1:1/" + std::to_string(i) +
                "\">第" + std::to_string(i) + "条</a>";
    view->loadHTMLString(html + "</body>", "");
    ASSERT_TRUE(testsupport::landPage(*view));
    ASSERT_GE(view->contentSize().height, 6000);
    auto screen = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 600});
    screen->addSubview(view);
    testsupport::UiDriver local(screen);
    local.swipe({187, 500}, {187, 300}, 10, 0.1);
    ASSERT_TRUE(view->isDecelerating());
    local.advance(0.2);
    const double moving = view->contentOffset().y;
    ASSERT_TRUE(local.tapAt({187, 300}));
    local.advance(1);
    EXPECT_FALSE(view->isDecelerating());
    EXPECT_GT(view->contentOffset().y, 200);
    EXPECT_GE(view->contentOffset().y, moving);
    EXPECT_FALSE(view->canGoBack());
    ASSERT_TRUE(local.tapAt({187, 300}));
    local.advance(0);
    EXPECT_TRUE(view->canGoBack());
    view->stopLoading();
}
