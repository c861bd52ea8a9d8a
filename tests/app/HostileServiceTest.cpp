// The app against a broken or hostile service, as a person meets it: answers nested far too deep,
// lists of two hundred thousand items, a refusal of five megabytes, fields of the wrong type, a
// login redirected away from the service, certificates the app does not trust.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "app/AppTestFixture.h"

#include "CommonWebVC.h"
#include "HomeBidDetailCell.h"
#include "HomeVC.h"
#include "InvestCell.h"
#include "LoginVC.h"
#include "MyVC.h"
#include "QXUI/QXCircleProgressView.h"
#include "QXUI/QXProgressView.h"
#include "WCRedCicle.h"
#include "YieldChartView.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/PlainListener.h"
#include "service/SwappedTypes.h"
#include "tls/TestCertificates.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "web/HtmlView.h"

#include <zlib.h>

namespace {

// An answer of the service's envelope whose `key` holds arrays nested `depth` levels deep.
std::string deepAnswer(const std::string& key, int depth) {
    return R"({"code":"0","message":"","result":{")" + key + "\":" + std::string(size_t(depth), '[') +
           std::string(size_t(depth), ']') + "}}";
}

constexpr int kHostileDepth = 40000; // 80 KB of brackets

// The service's own answer of `path` for a call without a session.
base::Value realAnswer(testsupport::TestService& service, const std::string& path) {
    base::Value body;
    service.service().withApi([&](service::Api& api) {
        service::Call call;
        call.path = path;
        body = api.endpoints.at(path).handle(call).body;
    });
    return body;
}

// The envelope of `answer` with its result's values swapped (the code and message stay).
std::string withSwappedResult(base::Value answer, bool containers) {
    base::Value& result = answer["result"];
    if (result.is_object()) {
        for (auto it = result.begin(); it != result.end(); ++it)
            it.value() = testsupport::swapTypes(it.value(), containers);
    }
    return answer.dump();
}

} // namespace

// A refusal whose message runs to five megabytes froze the app for seconds while the toast laid
// it out, and no toast was seen. The toast shows the message's beginning at once.
TEST_F(AppTest, ARefusalOfFiveMegabytesShowsItsBeginningInTheToast) {
    const std::string loginPath = "/appUserCorrelation/login.app";
    const std::string start = "用户名或密码错误";
    service::Fault refusal =
        service::Fault::withBody(R"({"code":"1","message":")" + start + std::string(5u << 20, 'x') + "\"}");
    refusal.times = 1;
    service->setFault(loginPath, refusal);
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], testsupport::TestService::kDemoPhone);
    driver.type(fields[1], testsupport::TestService::kDemoPassword);
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    ASSERT_TRUE(advanceUntil(0.1, [&] { return driver.findTextContaining(start) != nullptr; }));
    const std::string shown = testsupport::UiDriver::textOf(*driver.findTextContaining(start));
    EXPECT_EQ(shown.rfind(start, 0), 0u);
    EXPECT_TRUE(shown.ends_with("…")) << shown.size();
    EXPECT_LE(base::utf16::length(shown), 101u);
    EXPECT_TRUE(topAs<LoginVC>());
    driver.advance(0.5);
    shot("login-refusal-of-five-megabytes");
    // The toast goes; what was typed stays, and the next attempt logs in.
    driver.advance(1.5);
    EXPECT_EQ(driver.findTextContaining(start), nullptr);
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    EXPECT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
}

// Two hundred thousand banners and as many products in one answer: the home page takes them and
// shows the first rows; the table lays out only what is on screen.
TEST_F(AppTest, AHomePageOfTwoHundredThousandProductsShowsItsFirstRows) {
    const std::string path = "/appIndex/getBanner.app";
    base::Value answer = realAnswer(*service, path);
    base::Value& result = answer["result"];
    ASSERT_TRUE(result["latestBorrow"].is_array() && !result["latestBorrow"].empty());
    // Only what a row shows, so that the answer stays near 20 MB.
    base::Value product = base::Value::object();
    for (const char* key : {"borrowEid", "borrowTitle", "rate", "isday", "borrowTimeLimit", "borrowSum",
                            "tenderProgressRate", "borrowStatus"})
        product[key] = result["latestBorrow"][0][key];
    const base::Value banner = {{"bannerUrl", ""}};
    const std::string title = base::text(product, "borrowTitle");
    ASSERT_FALSE(title.empty());
    base::Value products = base::Value::array();
    base::Value banners = base::Value::array();
    for (int i = 0; i < 200000; ++i) {
        products.push_back(product);
        banners.push_back(banner);
    }
    result["latestBorrow"] = std::move(products);
    result["bannerList"] = std::move(banners);
    service->setFault(path, service::Fault::withBody(answer.dump()));
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining(title) != nullptr; }));
    EXPECT_TRUE(topAs<HomeVC>());
    shot("home-two-hundred-thousand-products");
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    EXPECT_LT(driver.findAll<ui::TableViewCell>().size(), 50u);
}

// Every value of the home page's and the My page's answers swapped to another type: nothing
// crashes, the screens stay, and the next proper answer fills them again.
TEST_F(AppTest, AnswersWithEveryFieldOfTheWrongTypeLeaveTheScreensStanding) {
    const std::string homePath = "/appIndex/getBanner.app";
    const std::string accountPath = "/appUserAccount/accountIndex.app";
    const base::Value home = realAnswer(*service, homePath);
    // The page on screen pulled down, and `path` answered with `answer`'s values swapped.
    auto reloadSwapped = [&](const std::string& path, const base::Value& answer, bool containers) {
        service->setFault(path, service::Fault::withBody(withSwappedResult(answer, containers)));
        auto table = driver.find<ui::TableView>();
        ASSERT_TRUE(table);
        driver.advance(3.0); // the last pull's strip has gone
        service->clearRequests();
        driver.pull(*table, 200);
        EXPECT_TRUE(advanceUntil(1.0, [&] { return !service->requests(path).empty(); }));
        driver.advance(0.5);
    };
    launch();
    loginSkippingGesturePrompt();
    ASSERT_TRUE(topAs<MyVC>());
    base::Value account;
    service->service().withApi([&](service::Api& api) {
        service::Call call;
        call.path = accountPath;
        call.user = api.store.user(testsupport::TestService::kDemoPhone);
        account = api.endpoints.at(accountPath).handle(call).body;
    });
    for (bool containers : {false, true}) {
        SCOPED_TRACE(containers ? "objects and lists swapped" : "texts, numbers and the rest swapped");
        reloadSwapped(accountPath, account, containers);
        if (HasFatalFailure()) return;
        shot(containers ? "my-containers-swapped" : "my-values-swapped");
        // A phone number of another type is another user to the gesture prompt, which may ask again.
        if (driver.hasText("跳过>")) {
            driver.tapText("跳过>");
            driver.advance(1.0);
        }
        EXPECT_TRUE(topAs<MyVC>());
    }
    service->clearFaults();
    ASSERT_TRUE(driver.tapText("首页"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return topAs<HomeVC>() != nullptr; }));
    for (bool containers : {false, true}) {
        SCOPED_TRACE(containers ? "objects and lists swapped" : "texts, numbers and the rest swapped");
        reloadSwapped(homePath, home, containers);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(topAs<HomeVC>());
        shot(containers ? "home-containers-swapped" : "home-values-swapped");
    }
    service->clearFaults();
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    driver.advance(3.0);
    driver.pull(*table, 200);
    EXPECT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
}

// Copying a list nested tens of thousands of levels deep overflows the stack; such an answer is
// malformed, and the home tab says so as it does for any other malformed answer.
TEST_F(AppTest, AHomePageAnswerNestedTooDeepIsShownAsAMalformedAnswer) {
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
    auto home = topAs<HomeVC>();
    ASSERT_TRUE(home);
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    for (const auto& body :
         {service::Fault::malformedBody().body.value(), deepAnswer("bannerList", kHostileDepth)}) {
        SCOPED_TRACE(body.substr(0, 60));
        driver.advance(3.0);
        service->setFault("/appIndex/getBanner.app", service::Fault::withBody(body));
        driver.pull(*table, 200);
        ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("服务器返回的数据格式有误"); }));
        EXPECT_EQ(topAs<HomeVC>(), home);
        driver.advance(0.5); // the toast has zoomed in
        shot("home-deep-answer");
    }
    // The next answer that is fine fills the page again.
    service->clearFaults();
    driver.advance(3.0);
    driver.pull(*table, 200);
    EXPECT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
}

// Writing the account record into the defaults overflowed the stack, and the indented file grew with
// the square of the depth. The record is refused; the defaults file keeps its size.
TEST_F(AppTest, AnAccountRecordNestedTooDeepIsRefusedAndTheDefaultsFileStaysSmall) {
    service->setFault("/appUserAccount/accountIndex.app",
                      service::Fault::withBody(deepAnswer("userIndex", kHostileDepth)));
    launch();
    loginAsDemoUser();
    ASSERT_TRUE(advanceUntil(1.5, [&] { return topAs<MyVC>() != nullptr; }));
    driver.advance(2.0); // the first load's toast has gone
    auto table = driver.find<ui::TableView>();
    ASSERT_TRUE(table);
    driver.pull(*table, 200);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("服务器返回的数据格式有误"); }));
    EXPECT_GE(service->requests("/appUserAccount/accountIndex.app").size(), 2u);
    EXPECT_TRUE(base::UserDefaults::standard().objectForKey("userInfo").is_null());
    EXPECT_FALSE(defaultsText("JSESSIONID").empty());
    EXPECT_LT(std::filesystem::file_size(dataDir / "defaults.json"), 4096u);
}

// The login's form holds the enciphered password, which works as the password, and the stored
// token goes along as a header: a redirect to plain http or to another host gets neither, and the
// person sees that the login failed.
TEST_F(AppTest, ALoginRedirectedAwayFromTheServiceSendsNothingThereAndFails) {
    const std::string loginPath = "/appUserCorrelation/login.app";
    testsupport::PlainListener plain;
    base::UserDefaults::standard().setObject("UserToken", "T-stored-token");
    const std::string otherHost = "https://localhost:" + std::to_string(service->port());
    struct Case {
        int status;
        std::string to;
    };
    const std::vector<Case> cases = {
        {302, plain.baseUrl() + loginPath},
        {307, plain.baseUrl() + loginPath},
        {307, otherHost + loginPath}, // the form would go along: not followed
        {302, otherHost + loginPath}, // followed as a bare GET, which the service refuses
    };
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(advanceUntil(1.0, [&] { return topAs<LoginVC>() != nullptr; }));
    auto fields = driver.findAll<ui::TextField>();
    ASSERT_GE(fields.size(), 2u);
    driver.type(fields[0], testsupport::TestService::kDemoPhone);
    driver.type(fields[1], testsupport::TestService::kDemoPassword);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " to " + c.to);
        service->clearRequests();
        service::Fault redirect = service::Fault::redirectTo(c.to, c.status);
        redirect.times = 1;
        service->setFault(loginPath, redirect);
        ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
        ASSERT_TRUE(advanceUntil(0.1, [&] { return driver.hasText("提示"); }));
        EXPECT_TRUE(driver.hasText("服务器返回了错误的状态"));
        EXPECT_TRUE(topAs<LoginVC>());
        EXPECT_TRUE(defaultsText("JSESSIONID").empty());
        EXPECT_EQ(plain.connections(), 0);
        for (const auto& r : service->requests()) {
            if (r.header("Host").rfind("localhost", 0) != 0) continue;
            EXPECT_EQ(r.method, "GET");
            EXPECT_TRUE(r.form.empty());
            EXPECT_FALSE(r.hasHeader("token"));
            EXPECT_FALSE(r.hasHeader("deviceId"));
        }
        driver.advance(0.5);
        shot("login-redirected");
        driver.advance(1.5); // the toast leaves
    }
    // Without the redirect the same screen logs in.
    service->clearFaults();
    ASSERT_TRUE(driver.tap(driver.findAllText("登录").front()));
    EXPECT_TRUE(waitFor([&] { return !defaultsText("JSESSIONID").empty(); }));
}

// A service whose certificate the app does not trust — from another authority, expired, or for
// another host name: the home tab says the secure connection failed, as other failed requests are
// shown, and nothing reaches the service.
TEST_F(AppTest, AnUntrustedCertificateIsShownOnTheHomeTab) {
    auto& certs = testsupport::TestCertificates::shared();
    struct Case {
        const char* name;
        std::string caFile;
        std::string certFile;
        const char* shot;
    };
    const std::vector<Case> cases = {
        {"another CA", certs.strangerCaFile(), certs.certFile(), "home-untrusted-certificate"},
        {"expired", certs.caFile(), certs.expiredCertFile(), "home-expired-certificate"},
        {"another host", certs.caFile(), certs.otherHostCertFile(), "home-certificate-for-another-host"},
    };
    bool launched = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service =
            std::make_unique<testsupport::TestService>([&](service::Options& o) { o.certFile = c.certFile; });
        base::Settings::shared().setOverride("serviceHost", service->baseUrl());
        base::Settings::shared().setOverride("caFile", c.caFile);
        if (!launched) {
            launch();
            launched = true;
        } else {
            auto table = driver.find<ui::TableView>();
            ASSERT_TRUE(table);
            driver.advance(3.0);
            driver.pull(*table, 200);
        }
        ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText("无法建立安全连接"); }));
        EXPECT_TRUE(topAs<HomeVC>());
        driver.advance(0.5);
        shot(c.shot);
        // The toast goes like any other.
        driver.advance(1.5);
        EXPECT_FALSE(driver.hasText("无法建立安全连接"));
        EXPECT_TRUE(service->requests().empty());
    }
}

namespace {

// How far round the arcs of `path` go, in turns (0 for no arc).
double turns(const gfx::Path& path) {
    double sweep = 0;
    for (const auto& e : path.elements())
        if (e.op == gfx::Path::Op::Arc) sweep += std::abs(e.end - e.start);
    return sweep / (2 * std::numbers::pi);
}

// Progress figures a hostile answer may carry, as the service's text and as the fraction a ring gets.
const std::vector<std::string> kWildProgress = {"1000000", "1e10", "18446744073709551615",
                                                "-250",    "nan",  "inf"};

} // namespace

// "tenderProgressRate" "1000000" made the invest tab's ring stroke ten thousand turns: cairo looped
// for minutes past a gigabyte. Every ring and bar draws its figure clamped to its range, and a
// figure that is not a number draws nothing.
TEST_F(AppTest, ProgressFiguresOutOfRangeAreDrawnWithinTheirRingsAndBars) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double figure;
        double turns; // of the rings
        double bar;   // share of the bar drawn
    };
    for (const Case c : {Case{1e4, 1, 1}, Case{inf, 1, 1}, Case{-2.5, 0, 0}, Case{-inf, 0, 0},
                         Case{nan, 0, 0}, Case{0.25, 0.25, 0.25}}) {
        SCOPED_TRACE(c.figure);
        WCRedCicle red(gfx::Rect{0, 0, 50, 50});
        red.showRedCircleWithPercent(c.figure, "");
        EXPECT_NEAR(turns(red.redPath), c.turns, 1e-9);
        EXPECT_EQ(red.centerLabel->text,
                  std::isnan(c.figure) ? "" : std::to_string(int(c.turns * 100)) + "%");
        QXCircleProgressView ring(gfx::Rect{0, 0, 100, 100});
        ring.setProgress(c.figure);
        EXPECT_NEAR(turns(ring.progressLayer()->path), c.turns, 1e-9);
        QXProgressView bar(gfx::Rect{0, 0, 200, 8});
        bar.setProgress(c.figure);
        EXPECT_EQ(bar.progressLayer()->hidden, c.bar == 0);
        EXPECT_DOUBLE_EQ(bar.progressLayer()->path.elements().back().p0.x, 4 + 200 * c.bar);
        YieldChartView chart(gfx::Rect{0, 0, 300, 150});
        chart.values = {1, c.figure, 2};
        const gfx::Point p = chart.pointAt(1);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, chart.height());
    }

    // The invest tab and the home page with every row's figure out of range: drawn at once.
    auto wild = [](const char* listKey, const char* outer) {
        return service::Fault::rewritten([=](const base::Value& answer) {
            base::Value out = answer;
            base::Value& list = outer ? out["result"][outer] : out["result"][listKey];
            size_t i = 0;
            for (auto& row : list)
                row["tenderProgressRate"] = kWildProgress[i++ % kWildProgress.size()];
            return out;
        });
    };
    service->setFault("/appIndex/getBanner.app", wild("latestBorrow", nullptr));
    service->setFault("/appBorrowTender/getTenderBorrows.app", wild("tenderBorrows", nullptr));
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return !driver.findAll<HomeBidDetailCell>().empty(); }));
    for (const auto& row : driver.findAll<HomeBidDetailCell>())
        EXPECT_LE(turns(row->vCircle->redPath), 1 + 1e-9);
    driver.advance(1.0);
    shot("home-wild-progress");
    ASSERT_TRUE(driver.tapText("投资"));
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findAll<InvestCell>().size() >= 3; }));
    for (const auto& row : driver.findAll<InvestCell>())
        EXPECT_LE(turns(row->circle->redPath), 1 + 1e-9);
    driver.advance(1.0);
    shot("invest-wild-progress");
}

namespace {

// A PNG of `width` × `height` one-bit pixels, all black: a few kilobytes that decode to four bytes
// a pixel.
std::string bombPng(uint32_t width, uint32_t height) {
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& type, const std::string& data) {
        std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be32(uint32_t(data.size())) + body + be32(uint32_t(crc));
    };
    const std::string header = be32(width) + be32(height) + std::string{1, 0, 0, 0, 0}; // 1 bit, grey
    std::string raw(size_t(height) * (1 + (width + 7) / 8), '\0');
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 9);
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) +
           chunk("IEND", "");
}

} // namespace

// A banner of 6000 × 6000 pixels in a few kilobytes was decoded on the main thread to 144 MB, kept
// in memory without bound and on disk, and decoded again at every launch. Pictures past what a
// phone screen needs are refused before decoding (the placeholder stays), one found on disk is
// dropped, and the memory cache keeps to its bound.
TEST_F(AppTest, PictureBombsAreRefusedBeforeDecodingAndNeverKept) {
    const std::string bomb = bombPng(6000, 6000);
    ASSERT_LT(bomb.size(), 64u * 1024);
    ASSERT_EQ(gfx::Image::readHeader(bomb, gfx::Image::kMaxPixels), gfx::Image::Header::Fits);
    ASSERT_EQ(gfx::Image::readHeader(bomb, gfx::Image::kMaxScreenPixels), gfx::Image::Header::TooLarge);
    const std::string base = service->baseUrl();
    const std::string hostile = base + "/images/banner_invite.png";
    const std::string kept = base + "/images/banner_safety.png";
    const std::string healthy = base + "/images/banner_newcomer.png";
    service->setFault("/images/banner_invite.png", service::Fault::withBody(bomb, "image/png"));
    // A refused picture left in the disk cache by an earlier version, and one longer in bytes than a
    // picture may be (its padding alone would not stop the decoder).
    const auto folder = base::Paths::cachesDir() / "images";
    ASSERT_TRUE(base::Paths::writeFileAtomically(folder / net::ImageLoader::cacheFileName(kept), bomb));
    const std::string padded = gfx::Image(12, 7).pngData() + std::string(net::kMaxPictureBytes, '\0');
    ASSERT_TRUE(base::Paths::writeFileAtomically(folder / net::ImageLoader::cacheFileName(healthy), padded));
    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    launch();
    ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
    driver.advance(1.0);
    ASSERT_TRUE(landAnswers());
    EXPECT_EQ(net::ImageLoader::picturesInFlight(), 0u);
    auto& loader = net::ImageLoader::shared();
    EXPECT_TRUE(loader.cachedImage(healthy));
    EXPECT_FALSE(loader.cachedImage(hostile));
    EXPECT_LE(loader.memoryBytes(), loader.memoryLimit());
    EXPECT_FALSE(std::filesystem::exists(folder / net::ImageLoader::cacheFileName(hostile)));
    // The one found on disk was dropped and fetched anew from the service.
    EXPECT_TRUE(loader.cachedImage(kept));
    EXPECT_FALSE(service->requests("/images/banner_safety.png").empty());
    EXPECT_TRUE(std::filesystem::exists(folder / net::ImageLoader::cacheFileName(healthy)));
    EXPECT_LT(std::filesystem::file_size(folder / net::ImageLoader::cacheFileName(healthy)),
              net::kMaxPictureBytes);
    EXPECT_FALSE(service->requests("/images/banner_newcomer.png").empty());
    // The bomb was refused for its size before any decoding, and said so.
    base::Log::setSink(nullptr);
    EXPECT_GE(
        std::count(lines.begin(), lines.end(), "image: refused a picture past the size a phone screen needs"),
        1)
        << ::testing::PrintToString(lines);
    EXPECT_TRUE(topAs<HomeVC>());
    shot("home-picture-bomb");
}

// The memory cache holds pictures up to its bound in bytes, dropping the least recently used.
TEST_F(AppTest, TheMemoryCacheOfPicturesKeepsToItsBoundLeastRecentlyUsedFirst) {
    auto& loader = net::ImageLoader::shared();
    const size_t banner = [&] {
        std::shared_ptr<gfx::Image> image;
        loader.load(service->baseUrl() + "/images/banner_newcomer.png",
                    [&](std::shared_ptr<gfx::Image> i) { image = std::move(i); });
        EXPECT_TRUE(waitFor([&] { return image != nullptr; }));
        return image ? image->byteSize() : 0;
    }();
    ASSERT_GT(banner, 0u);
    loader.clearMemory();
    loader.setMemoryLimit(banner * 2 + banner / 2); // room for two
    const std::string base = service->baseUrl() + "/images/";
    auto load = [&](const char* name) {
        bool done = false;
        loader.load(base + name, [&](std::shared_ptr<gfx::Image>) { done = true; });
        EXPECT_TRUE(waitFor([&] { return done; })) << name;
    };
    load("banner_newcomer.png");
    load("banner_invite.png");
    load("banner_newcomer.png"); // used again: now the most recent
    load("banner_safety.png");
    EXPECT_TRUE(loader.cachedImage(base + "banner_newcomer.png"));
    EXPECT_FALSE(loader.cachedImage(base + "banner_invite.png"));
    EXPECT_TRUE(loader.cachedImage(base + "banner_safety.png"));
    EXPECT_LE(loader.memoryBytes(), loader.memoryLimit());
    loader.setMemoryLimit(net::ImageLoader::kMemoryLimit);
}

namespace {

// `body` as the page of the web screen's address, opened from the More tab.
std::shared_ptr<CommonWebVC> openPage(const std::shared_ptr<ui::NavigationController>& nav,
                                      testsupport::UiDriver& driver, const std::string& path) {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("关于我们");
    web->setStrWebUrl(path);
    auto root = std::dynamic_pointer_cast<BaseViewController>(nav->topViewController());
    root->qxPushViewController(web, false);
    driver.advance(0.5);
    return web;
}

} // namespace

// A message body or a page of <table><tr><td> repeated 8,000 times overflowed the stack in the HTML
// engine, and <b> 25,000 times took 45 s and gigabytes. Nesting is bounded before the engine sees
// it: the page shows its text.
TEST_F(AppTest, DeeplyNestedPagesShowWhatTheyCan) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"tables", "<p>表格开头</p>" + repeat("<table><tr><td>", 8000) + "表格深处"},
        {"bold", "<p>加粗开头</p>" + repeat("<b>", 25000) + "加粗深处"},
        {"divs", repeat("<div>", 20000) + "层层深处" + repeat("</div>", 20000) + "<p>之后的段落</p>"},
        // Tables nested by styles: each level doubled the layout's time.
        {"styled-cells",
         "<style>b{display:table-cell}</style><p>样式开头</p>" + repeat("<b>", 20) + "样式深处"},
    };
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service->setFault("/appIndex/toAboutUs.app", service::Fault::withBody(c.html, "text/html"));
        auto web = openPage(selectedStack(), driver, "/appIndex/toAboutUs.app");
        ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
        driver.advance(0.5);
        const std::string text = web->wvMainWeb->visibleText();
        for (const char* part : {"开头", "深处", "之后"}) {
            if (c.html.find(part) != std::string::npos) {
                EXPECT_NE(text.find(part), std::string::npos) << part;
            }
        }
        shot(std::string("web-deep-") + c.name);
        web->wvMainWeb->loadHTMLString(c.html, "");
        ASSERT_TRUE(testsupport::landPage(*web->wvMainWeb));
        EXPECT_NE(web->wvMainWeb->visibleText().find("深处"), std::string::npos);
        selectedStack()->popViewController(false);
        driver.advance(0.5);
    }
}

// A 60 MB page sent as a few hundred kilobytes of gzip loaded after half a minute with 400 MB
// resident. Pages are bounded as they are decoded: the screen says the answer was too large.
TEST_F(AppTest, APageTooLargeWhenUnpackedFailsWithTheSizeMessage) {
    const std::string page =
        "<p>太大的页面</p><!--" + std::string(net::kMaxPageBytes + (1u << 20), 'x') + "-->";
    service->setFault("/appIndex/toAboutUs.app", service::Fault::withBody(page, "text/html"));
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    auto web = openPage(selectedStack(), driver, "/appIndex/toAboutUs.app");
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    driver.settle();
    EXPECT_TRUE(driver.hasText("服务器返回的数据过大"));
    EXPECT_EQ(web->wvMainWeb->visibleText().find("太大的页面"), std::string::npos);
    driver.advance(0.5);
    shot("web-page-too-large");
    // A page within the bound loads as before.
    service->clearFaults();
    driver.advance(2.0);
    web->wvMainWeb->loadURL(service->baseUrl() + "/appIndex/toAboutUs.app");
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_FALSE(web->wvMainWeb->visibleText().empty());
}

// Pictures named with plain http inside a page of the HTTPS service were fetched over plain http.
// A page that did not come over plain http loads its pictures over https only.
TEST_F(AppTest, PagesOfTheServiceLoadNoPictureOverPlainHttp) {
    testsupport::PlainListener plain;
    const std::string page = "<p>图片</p><img src=\"" + plain.baseUrl() +
                             "/a.png\"><img src=\"/images/bank_cmb.png\">"
                             "<div style=\"background-image:url(" +
                             plain.baseUrl() + "/b.png)\">背景</div>";
    service->setFault("/appIndex/toAboutUs.app", service::Fault::withBody(page, "text/html"));
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    service->clearRequests();
    auto web = openPage(selectedStack(), driver, "/appIndex/toAboutUs.app");
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    driver.advance(1.0);
    ASSERT_TRUE(waitFor([&] { return !service->requests("/images/bank_cmb.png").empty(); }));
    // The same for a message body, which has no address of its own.
    web->wvMainWeb->loadHTMLString(page, "");
    driver.advance(1.0);
    EXPECT_EQ(plain.connections(), 0);
}
