// The message centre as the demo user reads it: opened from the My tab's message button, paged,
// filtered, marked read, a message opened; and the announcement list that opens the message page.
#include "app/AppTestFixture.h"

#include <string>
#include <vector>

#include "BaseViewController.h"
#include "LLLockViewController.h"
#include "MessageDetailVC.h"
#include "MessageListCell.h"
#include "MessageListVC.h"
#include "MyVC.h"
#include "QXTools/Category/Calculate.h"
#include "WebAnnouncementVC.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Screen.h"
#include "web/HtmlView.h"

namespace {

constexpr const char* kList = "/appUserAccount/myMessages.app";
constexpr const char* kDetail = "/appUserAccount/getMessageById.app";
constexpr const char* kMarkRead = "/appUserAccount/setmyMessages.app";

// Fixture that counts each "readMsg" notification posted during a test in readMsgPosts, and adds
// helpers to open the message list, wait for list answers and read the page and filter fields of
// the list requests the test service recorded.
class MessageCentreTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The token is kept for the whole test; while it is held, each "readMsg" post raises
        // readMsgPosts by one.
        readMsg_ = base::NotificationCenter::defaultCenter().addObserver(
            "readMsg", [this](const base::Notification&) { ++readMsgPosts; });
    }
    void TearDown() override {
        readMsg_ = {};
        AppTest::TearDown();
    }

    // Logs the demo user in, passes the gesture prompt and taps the message button of the My tab.
    std::shared_ptr<MessageListVC> openMessages() {
        launch();
        loginSkippingGesturePrompt();
        auto my = topAs<MyVC>();
        // EXPECT rather than ASSERT, as gtest's fatal assertions only compile in functions
        // returning void; a failure here reaches the test as a null list, which the test then
        // asserts on.
        EXPECT_TRUE(my && driver.tap(my->btnRight));
        auto list = waitForTop<MessageListVC>();
        EXPECT_TRUE(list);
        if (list) {
            // The first answer is awaited here, so every test starts with page 1 loaded and
            // neither refresh control running.
            EXPECT_TRUE(waitForAnswer(1));
        }
        return list;
    }
    // Lets the clock run until `count` list requests were answered and the refresh ended.
    bool waitForAnswer(size_t count) {
        // Waits for the refresh controls to stop as well as for the request count, so the rows are
        // read only after the answer was handled; the count test is >=, so an extra request does
        // not make the wait fail.
        return advanceUntil(0.5, [&] {
            auto list = topAs<MessageListVC>();
            return service->requests(kList).size() >= count && list && !list->refreshHeader->isRefreshing() &&
                   !list->refreshFooter->isRefreshing();
        });
    }
    // Filters of every list request in the order they were sent, so back() is the latest one.
    std::vector<std::string> sentFilters() const {
        std::vector<std::string> out;
        for (const auto& r : service->requests(kList))
            out.push_back(r.field("messageStatus"));
        return out;
    }
    std::vector<std::string> sentPages() const {
        std::vector<std::string> out;
        for (const auto& r : service->requests(kList))
            out.push_back(r.field("pageNum"));
        return out;
    }
    // Counts section 0 only.
    size_t rows(const std::shared_ptr<MessageListVC>& list) const {
        return size_t(list->tbvMessage->numberOfRowsInSection(0));
    }
    bool toastShowing(const std::string& text) const {
        // Matches only a HUD that is showing and whose details text equals the text exactly.
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing() && hud->detailsLabelText() == text) return true;
        return false;
    }
    void pullUp(const std::shared_ptr<MessageListVC>& list) {
        // Scrolls to the bottom first so that the upward drag of 120 points pulls the footer and
        // asks for the next page.
        auto& table = *list->tbvMessage;
        table.setContentOffset(table.maxContentOffset());
        driver.pull(table, -120);
    }
    // The bar button of the top screen (an image, no title).
    std::shared_ptr<ui::View> rightBarButton() {
        auto items = topScreen()->navigationItem().rightBarButtonItems();
        // Takes the last right item, or null when the bar has none.
        return items.empty() ? nullptr : items.back()->customView();
    }

    int readMsgPosts{0};

private:
    base::NotificationCenter::Token readMsg_;
};

TEST_F(MessageCentreTest, OpensOnTheFirstPageOfAllMessagesAndFiltersByReadStatus) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "消息中心");
    // One request, though the list both loads with its view and refreshes as it appears.
    auto sent = service->requests(kList);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("pageNum"), "1");
    EXPECT_EQ(sent[0].field("numPerPage"), "8");
    // The field must be sent, only empty, which is what the 全部 tab sends in the loop below.
    EXPECT_TRUE(sent[0].form.count("messageStatus"));
    EXPECT_EQ(sent[0].field("messageStatus"), "");
    // Eight rows, the numPerPage sent above.
    EXPECT_EQ(rows(list), 8u);
    for (const char* text : {"全部", "未读", "已读", "安全提醒", "立即查看"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    // The card shows the text as it came, without markup.
    EXPECT_TRUE(driver.hasText("平台工作人员不会以任何理由向您索取密码和验证码，请谨防诈骗。"));
    shot("message-list");

    // A tab's text, the messageStatus its request must carry and the rows its answer yields.
    struct Filter {
        const char* tab;
        const char* status;
        size_t rows;
    };
    // The demo user has 4 unread and 6 read messages.
    for (Filter f : {Filter{"未读", "0", 4}, Filter{"已读", "1", 6}, Filter{"全部", "", 8}}) {
        SCOPED_TRACE(f.tab);
        size_t before = service->requests(kList).size();
        ASSERT_TRUE(driver.tapText(f.tab));
        ASSERT_TRUE(waitForAnswer(before + 1));
        // Each tap costs exactly one request, and each starts again at page 1.
        EXPECT_EQ(service->requests(kList).size(), before + 1);
        EXPECT_EQ(sentFilters().back(), f.status);
        EXPECT_EQ(sentPages().back(), "1");
        EXPECT_EQ(rows(list), f.rows);
    }
}

TEST_F(MessageCentreTest, PagesUpAndSaysSoAtTheLastPageAFailedPageIsAskedForAgain) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    // The fault answers code "1" once only (times = 1), so the first page-2 request fails and the
    // next one gets the real page.
    service->setFault(kList, [] {
        auto f = service::Fault::withBody(R"({"code":"1","message":"服务暂时不可用"})");
        f.times = 1;
        return f;
    }());
    pullUp(list);
    ASSERT_TRUE(waitForAnswer(2));
    EXPECT_EQ(sentPages(), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(toastShowing("服务暂时不可用"));
    // The failed page adds no rows.
    EXPECT_EQ(rows(list), 8u);

    // The same page again, then nothing more to ask for.
    driver.advance(1.6);
    pullUp(list);
    ASSERT_TRUE(waitForAnswer(3));
    // After a failure the page number is not moved on: page 2 is asked for again.
    EXPECT_EQ(sentPages(), (std::vector<std::string>{"1", "2", "2"}));
    // 8 + 2: page 2 holds the last two of the demo user's ten messages (4 unread + 6 read), so row
    // 9 is the last one.
    EXPECT_EQ(rows(list), 10u);
    EXPECT_EQ(base::text(list->arrData[9], "messageTitle"), "充值到账通知");

    driver.advance(1.6);
    // A third pull at the last page sends no request, shows the toast and ends the footer.
    pullUp(list);
    driver.advance(0.5);
    EXPECT_TRUE(toastShowing("没有更多了"));
    EXPECT_EQ(service->requests(kList).size(), 3u);
    EXPECT_FALSE(list->refreshFooter->isRefreshing());

    // A pull-down starts again from page 1.
    driver.advance(1.6);
    // Scrolls to the top so that the downward drag of 120 points pulls the header.
    list->tbvMessage->setContentOffset(list->tbvMessage->minContentOffset());
    driver.pull(*list->tbvMessage, 120);
    ASSERT_TRUE(waitForAnswer(4));
    EXPECT_EQ(sentPages().back(), "1");
    // Eight again: page 1 replaces the ten rows rather than adding to them.
    EXPECT_EQ(rows(list), 8u);
}

TEST_F(MessageCentreTest, AFilterChosenDuringARefreshLoadsAtOnceAndTheOlderAnswerIsDropped) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    // The next list answer is slow (all messages); the user pulls down and, while it is on its way,
    // picks 未读.
    service->setFault(kList, [] {
        // Two messages the demo list does not start with, delayed one second, once; if the late
        // answer were applied, their titles would show.
        auto f = service::Fault::withBody(
            R"({"code":"0","message":"","result":{"list":[)"
            R"({"id":"M1001","messageTitle":"充值到账通知","messageContent":"已到账","messageSendDateTime":""},)"
            R"({"id":"M1002","messageTitle":"投资成功通知","messageContent":"已成功","messageSendDateTime":""}],)"
            R"("pageInfo":{"totalPage":"1"}}})");
        f.delaySeconds = 1.0;
        f.times = 1;
        return f;
    }());
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        driver.pull(*list->tbvMessage, 120);
        // Request 2 is the pull-down, sent with no filter.
        ASSERT_TRUE(advanceUntil(0.5, [&] { return service->requests(kList).size() == 2; }));
        ASSERT_TRUE(list->refreshHeader->isRefreshing());
        ASSERT_TRUE(driver.tapText("未读"));
        // The tap sends its request at once, though the pull-down is still out.
        ASSERT_TRUE(waitFor([&] { return service->requests(kList).size() == 3; }));
    }
    // Load, pull-down, 未读 tab.
    EXPECT_EQ(sentFilters(), (std::vector<std::string>{"", "", "0"}));
    // Both answers arrive; the list is the unread one.
    ASSERT_TRUE(waitFor([&] { return !list->refreshHeader->isRefreshing(); }));
    // The late answer lands; it changes nothing.
    ASSERT_TRUE(landAnswers());
    driver.settle();
    // The four unread rows stay after the late all-messages answer lands.
    EXPECT_EQ(rows(list), 4u);
    EXPECT_FALSE(driver.hasText("充值到账通知"));
    EXPECT_FALSE(driver.hasText("投资成功通知"));
}

TEST_F(MessageCentreTest, MarkingAllReadAndOpeningAMessageBothTellTheMyPage) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    // Baseline, so the refresh of the My page is seen as a rise in this count.
    size_t accountLoads = service->requests("/appUserAccount/accountIndex.app").size();

    auto mark = rightBarButton();
    ASSERT_TRUE(mark);
    ASSERT_TRUE(driver.tap(mark));
    ASSERT_TRUE(waitFor([&] { return service->requests(kMarkRead).size() == 1; }));
    EXPECT_EQ(service->requests(kMarkRead)[0].field("messageStatus"), "0");
    // Marking reloads the list from page 1 and posts readMsg once.
    ASSERT_TRUE(waitForAnswer(2));
    EXPECT_EQ(readMsgPosts, 1);
    EXPECT_EQ(sentPages().back(), "1");
    // The My page beneath refreshes its account data.
    ASSERT_TRUE(advanceUntil(
        0.5, [&] { return service->requests("/appUserAccount/accountIndex.app").size() > accountLoads; }));
    ASSERT_TRUE(driver.tapText("未读"));
    ASSERT_TRUE(waitForAnswer(3));
    // Nothing is unread after marking all.
    EXPECT_EQ(rows(list), 0u);

    // A message: the detail asks for it by its id, shows its HTML and tells the My page.
    ASSERT_TRUE(driver.tapText("全部"));
    ASSERT_TRUE(waitForAnswer(4));
    int upgrade = -1;
    // Finds the row of message M1005 in the loaded data; upgrade stays -1 when it is absent, which
    // the next assert catches.
    for (size_t i = 0; i < list->arrData.size(); ++i)
        if (base::text(list->arrData[i], "id") == "M1005") upgrade = int(i);
    ASSERT_GE(upgrade, 0);
    // Scrolls the row into view so its cell exists before it is tapped by its text.
    driver.scrollToRow(*list->tbvMessage, {0, upgrade});
    ASSERT_TRUE(driver.tapText("平台系统升级公告"));
    auto detail = waitForTop<MessageDetailVC>();
    ASSERT_TRUE(detail);
    // Opening a message posts readMsg a second time.
    ASSERT_TRUE(waitFor([&] { return readMsgPosts == 2; }));
    ASSERT_EQ(service->requests(kDetail).size(), 1u);
    EXPECT_EQ(service->requests(kDetail)[0].field("messageId"), "M1005");
    EXPECT_EQ(detail->title(), "消息详情");
    EXPECT_EQ(detail->lblTitle->text, "平台系统升级公告");
    EXPECT_FALSE(detail->lblDate->text.empty());
    ASSERT_TRUE(testsupport::landPage(*detail->wvMessage));
    std::string shown = detail->wvMessage->visibleText();
    // The HTML is rendered: its text is found and no raw tag is shown.
    EXPECT_NE(shown.find("0:00至6:00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("账户资金安全不受影响"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("<li>"), std::string::npos);
    driver.advance(0.5);
    shot("message-detail");

    // Back on the list, it loads page 1 again.
    size_t before = service->requests(kList).size();
    // Going back loads page 1 again.
    detail->popVC();
    ASSERT_TRUE(waitForTop<MessageListVC>());
    ASSERT_TRUE(waitForAnswer(before + 1));
    EXPECT_EQ(sentPages().back(), "1");
}

TEST_F(MessageCentreTest, ACardIsAsHighAsItsTextUpTo185) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    double width = ui::Screen::main().width;
    // Measures the content with the 14-point system font in the card width less 30, at most 170
    // high.
    auto textHeight = [&](const std::string& text) {
        return Calculate::sizeWithFontCustom(text, gfx::Font::systemFont(14), gfx::Size{width - 30, 170})
            .height;
    };
    bool sawLong = false, sawShort = false;
    for (int row = 0; row < int(rows(list)); ++row) {
        const auto& message = list->arrData[size_t(row)];
        double h = textHeight(base::text(message, "messageContent"));
        double rowHeight = list->tbvMessage->rectForRowAtIndexPath({0, row}).height();
        auto cell =
            std::dynamic_pointer_cast<MessageListCell>(driver.scrollToRow(*list->tbvMessage, {0, row}));
        ASSERT_TRUE(cell);
        driver.settle();
        // The two branches meet at 75: h = 75 gives a row of 185 and a label of 80 on both sides;
        // a short text with h = 40 gives a row of 150 and a label of 45.
        if (h > 75) {
            sawLong = true;
            EXPECT_EQ(rowHeight, 185) << base::text(message, "messageTitle");
            EXPECT_EQ(cell->lblContent->frame().height(), 80);
        } else {
            sawShort = true;
            EXPECT_EQ(rowHeight, h + 110) << base::text(message, "messageTitle");
            EXPECT_EQ(cell->lblContent->frame().height(), h + 5);
        }
        // The card stands 5 points into its row and ends 5 before the next.
        EXPECT_EQ(cell->frame().height(), rowHeight - 10);
    }
    // The demo messages must cover both branches.
    EXPECT_TRUE(sawLong);
    EXPECT_TRUE(sawShort);
}

TEST_F(MessageCentreTest, AFailedDetailShowsTheMessageAndPostsNothing) {
    auto list = openMessages();
    ASSERT_TRUE(list);
    service->setFault(kDetail, service::Fault::withBody(R"({"code":"1","message":"消息不存在"})"));
    // Tapping a card's title opens its detail screen.
    ASSERT_TRUE(driver.tapText("安全提醒"));
    // The refusal's toast shows for a while once the screen is in.
    auto detail = waitForTop<MessageDetailVC>(0.5);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitFor([&] { return toastShowing("消息不存在"); }));
    // A refused detail posts nothing and leaves the title empty.
    EXPECT_EQ(readMsgPosts, 0);
    EXPECT_EQ(detail->lblTitle->text, "");
}

TEST_F(MessageCentreTest, TheAnnouncementListShowsTenCardsAndOpensAnEmptyMessagePageWithoutAsking) {
    launch();
    auto home = std::dynamic_pointer_cast<BaseViewController>(topScreen());
    ASSERT_TRUE(home);
    auto announcements = std::make_shared<WebAnnouncementVC>();
    // Pushed directly, as no menu in the test reaches this screen.
    home->qxPushViewController(announcements, false);
    driver.advance(0.5);
    ASSERT_EQ(topAs<WebAnnouncementVC>(), announcements);
    EXPECT_EQ(announcements->title(), "网站公告");
    EXPECT_FALSE(announcements->refreshHeader->isRefreshing());

    auto& table = *announcements->tbvAnnouncement;
    // Ten sections, each holding one card of height 200.
    EXPECT_EQ(table.numberOfSections(), 10);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 200);
    // The first header is 14.5 high; later ones, such as section 3, are 7.
    EXPECT_EQ(table.rectForHeaderInSection(0).height(), 14.5);
    EXPECT_EQ(table.rectForHeaderInSection(3).height(), 7);
    EXPECT_TRUE(driver.hasText("立即查看"));
    shot("announcements");

    // Pulling either way only ends the control.
    driver.pull(table, 120);
    driver.advance(0.5);
    EXPECT_FALSE(announcements->refreshHeader->isRefreshing());
    EXPECT_EQ(table.numberOfSections(), 10);

    // A card opens the detail screen without a message id, so no detail is asked for and nothing
    // is posted.
    ASSERT_TRUE(driver.tapRow(table, {2, 0}));
    auto detail = waitForTop<MessageDetailVC>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "消息详情");
    driver.advance(1.0);
    EXPECT_TRUE(service->requests(kDetail).empty());
    EXPECT_EQ(readMsgPosts, 0);
}

} // namespace

// A text cut to the lines its card holds begins as close under the date as a short text does.
TEST(MessageCardTest, ACutTextBeginsAsCloseUnderItsDateAsAShortOne) {
    testsupport::ManualClockScope clock;
    // Twelve copies of the sentence make a text past the 75-point limit, as asserted below; the
    // single sentence stays within it.
    const std::string sentence = "平台工作人员不会以任何理由向您索取密码和验证码";
    std::string cut;
    for (int i = 0; i < 12; ++i)
        cut += sentence + "，";
    // Where the first line of the text is drawn, in points below the top of the card.
    auto firstLine = [&](const std::string& text) {
        const base::Value message = {{"messageTitle", "安全提醒"},
                                     {"messageSendDateTime", "2026-12-01 10:00"},
                                     {"messageContent", text}};
        auto cell = std::make_shared<MessageListCell>(ui::TableViewCellStyle::Default,
                                                      MessageListCell::kReuseIdentifier);
        // The cell is sized by rowHeightFor, the same height the list gives a row.
        cell->setFrame({0, 0, ui::Screen::main().width, MessageListCell::rowHeightFor(message)});
        cell->setConfigMessageListCellWith(message, {0, 0});
        cell->layoutIfNeeded();
        // The label's top in cell coordinates, where the scan for ink starts.
        const double top = cell->lblContent->convertPointToView({0, 0}, cell.get()).y;
        testsupport::UiDriver local(cell);
        // Rendered at scale 2, so pixel rows are divided by 2 to return points; the scan skips 30
        // pixels at each side and takes the first dark (red below 0.6), mostly opaque pixel, or -1
        // when there is none.
        auto image = local.render(2);
        for (int y = int(top * 2); y < image->height(); ++y)
            for (int x = 30; x < image->width() - 30; ++x)
                if (image->pixel(x, y).r < 0.6 && image->pixel(x, y).a > 0.5) return y / 2.0;
        return -1.0;
    };
    ASSERT_GT(MessageListCell::contentHeightOf({{"messageContent", cut}}), 75);
    ASSERT_LE(MessageListCell::contentHeightOf({{"messageContent", sentence}}), 75);
    const double shortText = firstLine(sentence);
    ASSERT_GT(shortText, 0);
    // The cut text's first line must start within half a point of the short one.
    EXPECT_NEAR(firstLine(cut), shortText, 0.5);
}
