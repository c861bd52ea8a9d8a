// The shared tools of the shell: text-length guard, identity number check, amounts in ten
// thousands, the device-token text, the UI factory's no-data picture, the push callbacks, the code
// countdown, the list pager and the avatar address.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "BaseRequest.h"
#include "BaseViewController.h"
#include "BrevantoUITool.h"
#include "CodeCountdown.h"
#include "CommonTools.h"
#include "ListPager.h"
#include "QXUI/UIKitFactory.h"
#include "UserAvatar.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "services/FakePushService.h"
#include "ui/Application.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/UiDriver.h"

TEST(CommonTools, LengthGuardCountsUtf16AndLetsLineEndsThrough) {
    struct Case {
        const char* current;
        base::utf16::Range range;
        const char* replacement;
        bool allowed;
    };
    for (Case c : {Case{"123456", {6, 0}, "7", false}, Case{"123456", {2, 2}, "ab", true},
                   Case{"1234", {0, 4}, "abcdef", true}, Case{"12345", {5, 0}, "a\nbcdefgh", true},
                   Case{"12345", {4, 1}, "", true}, Case{"一二三四五", {5, 0}, "六", true},
                   Case{"一二三四五六", {6, 0}, "😀", false}, Case{"12345", {5, 0}, "😀", false}}) {
        EXPECT_EQ(CommonTools::textFitsLength(c.current, 6, c.range, c.replacement), c.allowed)
            << c.current << " + " << c.replacement;
    }
}

TEST(CommonTools, IdentityNumberCheckDigit) {
    EXPECT_TRUE(CommonTools::checkIdentityCardNo("11010519491231002X"));
    EXPECT_TRUE(CommonTools::checkIdentityCardNo("11010519491231002x"));
    EXPECT_TRUE(CommonTools::checkIdentityCardNo("440524188001010014"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo("440524188001010015"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo("4405241880010100A4"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo("44052418800101001"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo("4405241880010100141"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo("110105194912310"));
    EXPECT_FALSE(CommonTools::checkIdentityCardNo(""));
}

TEST(CommonTools, CutAndPinyin) {
    EXPECT_EQ(CommonTools::cutOldStr("a", 0, 2), "a");
    EXPECT_EQ(CommonTools::cutOldStr("一二三四", 1, 2), "二三");
    EXPECT_EQ(CommonTools::HanZiSwitchPinYinYeah("北京"), "bei jing");
    EXPECT_EQ(CommonTools::getCurrentData().size(), 14u);
}

TEST(BrevantoUITool, AmountsInTenThousands) {
    EXPECT_EQ(BrevantoUITool::stringToWanString("9999.99"), "9999.99");
    EXPECT_EQ(BrevantoUITool::stringToWanString("10000"), "1.00万");
    EXPECT_EQ(BrevantoUITool::stringToWanString("123456"), "12.35万");
    EXPECT_EQ(BrevantoUITool::stringToWanString("abc"), "abc");
    EXPECT_EQ(BrevantoUITool::stringToWanString(""), "");
    // Exact in fen, half up: a float would give 1.00万 and 12345679.00万 here.
    EXPECT_EQ(BrevantoUITool::stringToWanString("10050"), "1.01万");
    EXPECT_EQ(BrevantoUITool::stringToWanString("123456789012.34"), "12345678.90万");
    EXPECT_EQ(BrevantoUITool::stringToWanString("20000"), "2.00万");
}

TEST(UIKitFactory, NoDataPictureOnlyWithElementsAndButtonsWithoutImages) {
    auto parent = std::make_shared<ui::View>(gfx::Rect{0, 0, 100, 100});
    EXPECT_FALSE(UIKitFactory::bgImageViewWithNoData(base::Value::array(), {0, 0, 10, 10}, "x", parent));
    EXPECT_FALSE(UIKitFactory::bgImageViewWithNoData(base::Value(), {0, 0, 10, 10}, "x", parent));
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_TRUE(UIKitFactory::bgImageViewWithNoData(base::Value::array({1}), {0, 0, 10, 10}, "x", parent));
    EXPECT_EQ(parent->subviews().size(), 1u);

    auto button =
        UIKitFactory::createButtonWithFrame({0, 0, 50, 20}, "确定", "", "", gfx::Font::systemFont(14),
                                            gfx::Color::white(), gfx::Color::black(), parent);
    EXPECT_EQ(button->titleForState(ui::StateNormal), "确定");
    EXPECT_FALSE(button->imageForState(ui::StateNormal));
    EXPECT_FALSE(button->backgroundImageForState(ui::StateNormal));
    auto label = UIKitFactory::createLabelWithFrame({0, 0, 30, 20}, "一段很长很长很长的文字",
                                                    gfx::Font::systemFont(14), gfx::Color::black(),
                                                    gfx::TextAlignment::Left, parent);
    EXPECT_EQ(label->numberOfLines, 1);
    EXPECT_EQ(label->superview(), parent);
}

TEST(AppDelegate, DeviceTokenTextIsTheBareLowercaseDigits) {
    std::string bytes = {char(0x0a), char(0x1B), char(0xff), char(0x00), char(0x12), char(0x34)};
    EXPECT_EQ(AppDelegate::tokenDescription(bytes), "<0a1bff00 1234>");
    EXPECT_EQ(AppDelegate::tokenText("<0a1bff00 1234 5678>"), "0a1bff0012345678");
    EXPECT_EQ(AppDelegate::tokenText("<>"), "");
}

TEST(AppDelegate, RemoteNotificationsAndPushPayloads) {
    auto push = std::make_shared<services::FakePushService>();
    services::PushService::setShared(push);
    auto app = std::make_shared<AppDelegate>();
    auto& application = ui::Application::shared();
    application.reset();
    int posted = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        AppDelegate::kNotificationRemote, [&](const base::Notification&) { ++posted; });
    int completions = 0;
    auto complete = [&](ui::BackgroundFetchResult r) {
        EXPECT_EQ(r, ui::BackgroundFetchResult::NewData);
        ++completions;
    };
    application.applicationIconBadgeNumber = 3;
    app->didReceiveRemoteNotification(application, base::Value{{"aps", {{"sound", "x"}}}}, complete);
    EXPECT_EQ(application.applicationIconBadgeNumber, 3);
    app->didReceiveRemoteNotification(application, base::Value{{"other", 1}}, complete);
    EXPECT_EQ(posted, 0);
    app->didReceiveRemoteNotification(application, base::Value{{"aps", {{"alert", "hi"}}}}, complete);
    EXPECT_EQ(application.applicationIconBadgeNumber, 0);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(completions, 3);

    std::vector<std::string> lines;
    base::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    app->didReceivePayload("hello", "t1", "m1", false, "app");
    app->didReceivePayload(std::string("\xff\xfe", 2), "t2", "m2", true, "app");
    base::Log::setSink(nullptr);
    ASSERT_EQ(push->feedback().size(), 2u);
    EXPECT_EQ(push->feedback()[0].actionId, 90001);
    EXPECT_EQ(push->feedback()[1].taskId, "t2");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "taskId=t1,messageId:m1,payloadMs g:hello");
    EXPECT_EQ(lines[1], "taskId=t2,messageId:m2,payloadMs g:<离线消息>");

    app->didFailToRegisterForRemoteNotifications(application, "no network");
    EXPECT_FALSE(push->hasDeviceToken());
    app->didRegisterForRemoteNotifications(application, std::string("\x01\x02", 2));
    EXPECT_EQ(push->deviceToken(), "0102");
    lines.clear();
    base::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    app->didRegisterForRemoteNotifications(application, std::string("\xab\xcd\xef\x01\x23\x45\x67\x89", 8));
    base::Log::setSink(nullptr);
    EXPECT_EQ(push->deviceToken(), "abcdef0123456789");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(">>>[DeviceToken Success]:abcdef01…"), std::string::npos);
    EXPECT_EQ(lines[0].find("abcdef0123456789"), std::string::npos); // never the whole token
    app->performFetch(application, complete);
    EXPECT_EQ(push->resumeCount(), 1);
    application.reset();
}

namespace {

// What a code button was told, in order.
struct Shown {
    std::string text;
    bool touchable;
    bool operator==(const Shown&) const = default;
};

} // namespace

TEST(CodeCountdown, CountsDownInEitherStyleAndTakesTouchesAgainAtSixtyOneSeconds) {
    struct Case {
        CodeCountdown::Style style;
        const char* first;
        const char* second;
        const char* last;
    };
    for (Case c : {Case{CodeCountdown::Style::Seconds, "60S", "59S", "0S"},
                   Case{CodeCountdown::Style::ResendSeconds, "重发60s", "重发59s", "重发0s"}}) {
        testsupport::ManualClockScope clock;
        CodeCountdown countdown(c.style);
        std::vector<Shown> shown;
        countdown.onChange = [&](const std::string& text, bool touchable) {
            shown.push_back({text, touchable});
        };
        countdown.start();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.back(), (Shown{c.first, false}));
        base::RunLoop::main().advance(1);
        EXPECT_EQ(shown.back(), (Shown{c.second, false}));
        base::RunLoop::main().advance(59);
        EXPECT_EQ(shown.back(), (Shown{c.last, false}));
        EXPECT_TRUE(countdown.isRunning());
        base::RunLoop::main().advance(1);
        EXPECT_EQ(shown.back(), (Shown{"重发", true}));
        EXPECT_FALSE(countdown.isRunning());
        EXPECT_EQ(shown.size(), 62u);
        // Nothing ticks on after the end.
        base::RunLoop::main().advance(5);
        EXPECT_EQ(shown.size(), 62u);
    }
}

TEST(CodeCountdown, ARestartKeepsOneTimerAStopEndsAtOnceAndADestroyedCountdownLeavesNoTimer) {
    testsupport::ManualClockScope clock;
    std::vector<Shown> shown;
    {
        CodeCountdown countdown(CodeCountdown::Style::Seconds);
        countdown.onChange = [&](const std::string& text, bool touchable) {
            shown.push_back({text, touchable});
        };
        countdown.start();
        base::RunLoop::main().advance(10);
        EXPECT_EQ(countdown.count(), 50);
        countdown.start();
        EXPECT_EQ(shown.back(), (Shown{"60S", false}));
        shown.clear();
        base::RunLoop::main().advance(1);
        // One tick a second: the first timer is gone.
        EXPECT_EQ(shown, (std::vector<Shown>{{"59S", false}}));

        countdown.stop();
        EXPECT_EQ(shown.back(), (Shown{"重发", true}));
        EXPECT_EQ(countdown.text(), "重发");
        shown.clear();
        base::RunLoop::main().advance(5);
        EXPECT_TRUE(shown.empty());

        countdown.start();
        shown.clear();
    }
    // The countdown went with its owner while running: its timer is gone too.
    EXPECT_LT(base::RunLoop::main().nextDue(), 0);
    base::RunLoop::main().advance(5);
    EXPECT_TRUE(shown.empty());
}

// A reply counts only while no later load from page 1 (or a left list) replaced its own: a pull-down
// of its list replaces it the moment it begins (that pull reloads from page 1 itself); a failed next
// page is asked for again, unless a later pull-up already moved the page on.
TEST(ListPager, StaleRepliesAndFailedPages) {
    testsupport::ManualClockScope clock;
    ListPager pager("没有更多了");
    auto list = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, 480});
    int pulls = 0;
    auto header = pager.attachHeader(list, [&] {
        ++pulls;
        pager.restart();
    });
    pager.restart();
    EXPECT_EQ(pager.pageNum(), 1);
    const ListPager::Load first = pager.load();
    pager.pagesCounted(5); // as page 1's answer says
    EXPECT_TRUE(pager.isCurrent(first));
    ASSERT_TRUE(pager.advance());
    const ListPager::Load second = pager.load();
    EXPECT_EQ(second.page, 2);
    EXPECT_TRUE(pager.isCurrent(second));
    pager.failed(second);
    EXPECT_EQ(pager.pageNum(), 1);
    pager.failed(first); // page 1 failing leaves page 1
    EXPECT_EQ(pager.pageNum(), 1);

    // A pull-down starting: every load on its way is stale, and ending the refreshing of the list
    // (a stale reply doing so) leaves the pull to run.
    header->beginRefreshing();
    EXPECT_FALSE(pager.isCurrent(first));
    ListPager::endRefreshing(*list);
    EXPECT_TRUE(header->isRefreshing());
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay);
    EXPECT_EQ(pulls, 1);
    EXPECT_FALSE(pager.isCurrent(first));
    const ListPager::Load pulled = pager.load();
    EXPECT_TRUE(pager.isCurrent(pulled)); // the pull's own load from here on
    ListPager::endRefreshing(*list);
    EXPECT_FALSE(header->isRefreshing());

    EXPECT_EQ(pager.totalPage(), 0); // a load from page 1 counts the pages anew
    pager.pagesCounted(5);
    ASSERT_TRUE(pager.advance());
    ASSERT_TRUE(pager.advance());
    const ListPager::Load third = pager.load();
    EXPECT_EQ(third.page, 3);
    ASSERT_TRUE(pager.advance()); // a later pull-up went on meanwhile
    pager.failed(third);
    EXPECT_EQ(pager.pageNum(), 4);

    pager.supersede();
    EXPECT_FALSE(pager.isCurrent(third));
    EXPECT_EQ(pager.pageNum(), 4);
    const ListPager::Load kept = pager.load();
    pager.restart();
    EXPECT_FALSE(pager.isCurrent(kept));
    EXPECT_EQ(pager.pageNum(), 1);
    EXPECT_EQ(pager.totalPage(), 0);
}

// The generation alone decides, however far the pull-down's strip has slid in: a reply to the load
// before the pull lands while the header is still starting and is dropped; a reply to a load made
// after the pull began (a pull-up meanwhile, a reload by code) lands while it is starting and
// counts. A pull begun by code supersedes as one made by hand does.
TEST(ListPager, APullDownSupersedesAtOnceNotOnceItsStripIsIn) {
    testsupport::ManualClockScope clock;
    ListPager pager("没有更多了");
    auto list = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, 480});
    int pulls = 0;
    auto header = pager.attachHeader(list, [&] {
        ++pulls;
        pager.restart();
    });
    ASSERT_TRUE(header);
    EXPECT_EQ(ui::RefreshHeader::of(*list), header);
    // The app's strips ask as they start to slide in; the platform's own wait until they are in,
    // and the pager's rule holds however far the strip has slid in.
    header->actsAsItSlidesIn = false;

    pager.restart();
    pager.pagesCounted(3);
    ASSERT_TRUE(pager.advance());
    const ListPager::Load before = pager.load();
    header->beginRefreshing();
    ASSERT_TRUE(header->isStarting());
    EXPECT_FALSE(pager.isCurrent(before));
    const ListPager::Load during = pager.load();
    EXPECT_EQ(during.page, 2); // the page is the pull's action to reset
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay / 2);
    ASSERT_TRUE(header->isStarting());
    EXPECT_FALSE(pager.isCurrent(before));
    EXPECT_TRUE(pager.isCurrent(during));
    EXPECT_EQ(pulls, 0);
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay);
    EXPECT_EQ(pulls, 1);
    EXPECT_EQ(pager.pageNum(), 1);
    EXPECT_FALSE(pager.isCurrent(during)); // the pull's reload from page 1 replaced it

    // A strip that outlives its pager stops asking it.
    ListPager::cancelRefreshing(*list);
    {
        ListPager gone("");
        gone.attachHeader(list, [] {});
    }
    ui::RefreshHeader::of(*list)->beginRefreshing();
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay);
}

// A request's failure is told as a toast titled "提示", with the service's words or alone when it
// gave none; an answer dropped because its session ended is no news and shows nothing.
TEST(BaseScreen, AFailureIsToldUnlessItsAnswerWasDropped) {
    testsupport::ManualClockScope clock;
    struct Case {
        const char* name;
        int64_t code;
        std::string message;
        bool toast;
    } cases[] = {{"a refusal with words", 200, "余额不足", true},
                 {"a refusal without words", 200, "", true},
                 {"a failed transfer", 500, "未知错误", true},
                 {"an answer of an ended session", BaseRequest::kAnswerDropped, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<BaseViewController>();
        testsupport::UiDriver driver(screen->view());
        screen->showFailure(c.code, c.message);
        const auto huds = ui::ProgressHUD::allHUDsForView(*screen->view());
        ASSERT_EQ(huds.size(), c.toast ? 1u : 0u);
        if (!c.toast) continue;
        EXPECT_EQ(huds.front()->labelText(), "提示");
        EXPECT_EQ(huds.front()->detailsLabelText(), c.message);
    }
}

// A page's failure counts as its reply does: one that a pull-down superseded is dropped (no message,
// no page stepped back), and the pull's strip runs on until the pull's own reply ends it; the
// failure of the current load says so, steps its page back and ends the strip.
TEST(ListPager, TheFailureOfASupersededPageIsDropped) {
    testsupport::ManualClockScope clock;
    auto screen = std::make_shared<BaseViewController>();
    auto list = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 320, 480});
    screen->view()->addSubview(list);
    testsupport::UiDriver driver(screen->view());
    ListPager pager("没有更多了");
    auto header = pager.attachHeader(list, [&] { pager.restart(); });
    ASSERT_TRUE(header);
    const std::string failure = "网络不给力";

    pager.restart();
    pager.pagesCounted(5);
    ASSERT_TRUE(pager.advance()); // a pull-up asked for page 2
    const ListPager::Load stale = pager.load();
    header->beginRefreshing();
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay);
    ASSERT_TRUE(header->isRefreshing());
    ASSERT_FALSE(header->isStarting());
    pager.pagesCounted(5);
    ASSERT_TRUE(pager.advance()); // and after the pull's page 1, a pull-up asks for page 2 again
    const ListPager::Load current = pager.load();

    EXPECT_FALSE(pager.pageFailed(*screen, *list, stale, 200, failure));
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_FALSE(driver.hasText(failure));
    EXPECT_EQ(pager.pageNum(), 2);

    EXPECT_TRUE(pager.pageFailed(*screen, *list, current, 200, failure));
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_TRUE(driver.hasText(failure));
    EXPECT_EQ(pager.pageNum(), 1);
}

// A load from page 1 counts the pages anew. While its page 1 is on its way a pull-up asks for no
// page and says nothing, the pull-down running on; once page 1 failed there is no page to go on to,
// whatever the list before the reload had.
TEST(ListPager, AReloadCountsItsPagesAnew) {
    testsupport::ManualClockScope clock;
    auto screen = std::make_shared<BaseViewController>();
    auto list = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 480}, ui::TableViewStyle::Plain);
    screen->view()->addSubview(list);
    testsupport::UiDriver driver(screen->view());
    ListPager pager("没有更多了");
    auto header = pager.attachHeader(list, [&] { pager.restart(); });
    pager.restart();
    base::RecordList page, rows;
    ASSERT_TRUE(pager.pageLoaded(pager.load(), {{"pageInfo", {{"totalPage", 5}}}}, page, rows, *list));
    ASSERT_TRUE(pager.nextPage(*screen, *list));
    ASSERT_TRUE(pager.nextPage(*screen, *list));

    header->beginRefreshing();
    base::RunLoop::main().advance(ui::RefreshHeader::startDelay);
    const ListPager::Load reload = pager.load();
    EXPECT_EQ(reload.page, 1);
    EXPECT_FALSE(pager.nextPage(*screen, *list));
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_FALSE(driver.hasText("没有更多了"));
    EXPECT_EQ(pager.pageNum(), 1);

    ASSERT_TRUE(pager.pageFailed(*screen, *list, reload, 200, "网络不给力"));
    EXPECT_FALSE(pager.nextPage(*screen, *list));
    EXPECT_EQ(pager.pageNum(), 1);
    EXPECT_TRUE(driver.hasText("没有更多了"));
}

TEST(ListPager, AppendsOnlyTheDictionariesOfAList) {
    base::RecordList rows(base::Value::array({base::Value{{"id", "0"}}}));
    ListPager::appendRecords(
        rows, base::RecordList(base::Value::array({base::Value{{"id", "1"}}, "text", 3, nullptr,
                                                   base::Value::array(), base::Value{{"id", "2"}}})));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(base::text(rows[2], "id"), "2");
    for (const base::Value& notAList : {base::Value{{"id", "9"}}, base::Value("x"), base::Value()})
        ListPager::appendRecords(rows, base::RecordList(notAList));
    EXPECT_EQ(rows.size(), 3u);
}

TEST(UserAvatar, OnlyAPathOnTheServiceHostIsLoaded) {
    auto& settings = base::Settings::shared();
    settings.setOverride("serviceHost", "https://svc.example:8443");
    struct Case {
        const char* avatarImg;
        const char* address;
    };
    for (Case c : {Case{"/upload/head/7.jpg", "https://svc.example:8443/upload/head/7.jpg"},
                   Case{"/@other.example/7.jpg", "https://svc.example:8443/@other.example/7.jpg"},
                   Case{"", ""}, Case{"upload/7.jpg", ""}, Case{"//other.example/7.jpg", ""},
                   Case{"https://other.example/7.jpg", ""}, Case{"http://svc.example:8443/7.jpg", ""}}) {
        EXPECT_EQ(UserAvatar::address(c.avatarImg), c.address) << c.avatarImg;
    }
    settings.clearOverrides();
}

// How a page lands is the list's option: added to the rows or in their place (scrolled to the top
// for every page, or from the second on), dictionaries only or every item, and the page count read
// from the answer's "pageInfo" or beside the list. A page that came too late lands nowhere.
TEST(ListPager, APageLandsAsTheListsOptionsSay) {
    testsupport::ManualClockScope clock;
    using L = ListPager::Landing;
    using C = ListPager::PageCount;
    const base::Value inPageInfo = {{"pageInfo", {{"totalPage", 3}}}};
    const base::Value atTop = {{"totalPage", 3}};
    const struct {
        const char* name;
        ListPager::Options options;
        size_t rowsAfterTwoPages;
        bool topAfterFirst, topAfterSecond;
    } cases[] = {
        {"appends dictionaries", {}, 2, false, false},
        {"appends every item", {.keepsEveryItem = true}, 4, false, false},
        {"replaces, scrolled up",
         {.pageCount = C::AtTop, .landing = L::ReplaceAndScrollToTop},
         1,
         true,
         true},
        {"replaces, scrolled up past the first",
         {.pageCount = C::AtTop, .landing = L::ReplaceAndScrollToTopPastFirst, .keepsEveryItem = true},
         2,
         false,
         true},
        {"replaces in place", {.landing = L::Replace}, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListPager pager("没有更多了", c.options);
        auto table = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 320, 480}, ui::TableViewStyle::Plain);
        ui::TableView& list = *table;
        base::RecordList rows;
        const base::Value& answer = c.options.pageCount == C::AtTop ? atTop : inPageInfo;
        auto page = [] { return base::RecordList(base::Value::array({base::Value{{"id", "1"}}, "text"})); };
        const gfx::Point down{0, 40};

        pager.restart();
        list.setContentOffset(down);
        base::RecordList first = page();
        ASSERT_TRUE(pager.pageLoaded(pager.load(), answer, first, rows, list));
        EXPECT_EQ(pager.totalPage(), 3);
        EXPECT_EQ(list.contentOffset() == list.minContentOffset(), c.topAfterFirst);

        const ListPager::Load late = pager.load();
        ASSERT_TRUE(pager.advance());
        list.setContentOffset(down);
        base::RecordList second = page();
        ASSERT_TRUE(pager.pageLoaded(pager.load(), answer, second, rows, list));
        EXPECT_EQ(rows.size(), c.rowsAfterTwoPages);
        EXPECT_EQ(list.contentOffset() == list.minContentOffset(), c.topAfterSecond);

        pager.restart();
        base::RecordList stale = page();
        EXPECT_FALSE(pager.pageLoaded(late, answer, stale, rows, list));
        EXPECT_EQ(rows.size(), c.rowsAfterTwoPages);
    }
}
