// Hostile-cost cases of pages and answers, as a hostile service sends them and a person meets
// them: table cells spanning billions of columns, pages inside the 4 MB limit that ask for hundreds
// of thousands of elements, tens of thousands of table rows or thousands of style rules over
// thousands of elements, and list answers of millions of tiny items; then the main thread's work
// per item (below): titles of megabytes or of a million combining marks, records padded with a
// million numbers, pages of tiny tiles, of nested @media rules or of comments. Each asserts the
// bound or the refusal by the work done (elements built, cells, selectors, the cost of an answer's
// tree counted from its items, graphemes laid out, fields decoded, tiles and pixels drawn, rules
// kept), never by time, and that nothing else is lost: the page's beginning, the message's title,
// the list's other pages, the other tabs, a title's own text. (The stand-in's own rows, for its
// clients, are in tests/service/HostileClientTests.cpp.)
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppTestFixture.h"

#include "BaseViewController.h"
#include "CommonWebVC.h"
#include "FilterInvestmentVC.h"
#include "HomeVC.h"
#include "InvestCell.h"
#include "InvestMoreInfoVC.h"
#include "InvestVC.h"
#include "InvestmentDetailVC.h"
#include "LuckMoneyVC.h"
#include "MessageDetailVC.h"
#include "MessageListVC.h"
#include "MyAddressVC.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyShareInviteListVC.h"
#include "MyTradeRecordListVC.h"
#include "SelectLuckyMoneyVC.h"
#include "base/Record.h"
#include "base/Sanitizers.h"
#include "base/Settings.h"
#include "base/Value.h"
#include "gfx/TextBounds.h"
#include "net/HttpClient.h"
#include "process/RunProgram.h"
#include "service/HostileBodies.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"
#include "web/HtmlBounds.h"
#include "web/HtmlView.h"
#include "web/PageHelper.h"
#include "web/PageWire.h"

using testsupport::repeat;

namespace {

// The text of the first element `tag` of bounded HTML (start tag included), "" when none.
std::string firstTag(const std::string& html, const std::string& tag) {
    const size_t at = html.find("<" + tag);
    return at == std::string::npos ? "" : html.substr(at, html.find('>', at) + 1 - at);
}

const std::string kTooLarge = "服务器返回的数据过大";

// A figure of this process's /proc/self/status ("VmRSS": resident now, "VmHWM": its peak), in MiB.
double residentMiB(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
    return 0;
}

// Starts the kernel's count of the peak resident size afresh.
void resetResidentPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

// A 79-byte page with a table cell spanning two billion columns ended the app (the engine
// allocated every column). Spans are clamped as the HTML standard says, and written back as plain
// numbers, before the engine reads them; only cells keep them.
TEST(HostilePages, TableSpansAreClampedAsTheStandardSays) {
    struct Case {
        const char* name;
        std::string tag;     // the start tag as the page has it
        std::string bounded; // as the engine gets it
    };
    const std::vector<Case> cases = {
        {"two billion columns", "<td colspan=2000000000>", R"(<td colspan="1000">)"},
        {"two billion rows", "<td rowspan=\"2000000000\">", R"(<td rowspan="65534">)"},
        {"more digits than any integer", "<th colspan='99999999999999999999999999'>",
         R"(<th colspan="1000">)"},
        {"a span at the bound", "<td colspan=1000 rowspan=65534>", R"(<td colspan="1000" rowspan="65534">)"},
        {"zero", "<td colspan=0 rowspan=0>", R"(<td colspan="1" rowspan="1">)"},
        {"no number", "<td colspan=wide rowspan>", R"(<td colspan="1" rowspan="1">)"},
        {"white space, a sign and a tail", "<td colspan=\" +12px\">", R"(<td colspan="12">)"},
        {"upper case", "<TD COLSPAN=3000000000>", R"(<TD colspan="1000">)"},
        {"not a cell", "<div colspan=2000000000 rowspan=9 class=a>", "<div   class=a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = "<table><tr>" + c.tag + "x</table>";
        const std::string bounded = web::boundHtmlNesting(page);
        const std::string tag =
            c.tag.starts_with("<div") ? firstTag(bounded, "div") : bounded.substr(11, c.bounded.size());
        EXPECT_EQ(tag, c.bounded) << bounded;
    }
    // The page itself: shown, its grid as wide as the clamp allows.
    const std::string page =
        "<table><tr><td colspan=2000000000>跨越二十亿列</td><td rowspan=2000000000>x</table>";
    ASSERT_LE(page.size(), 100u);
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 600});
    view->loadHTMLString(page, "");
    ASSERT_TRUE(testsupport::landPage(*view));
    EXPECT_NE(view->visibleText().find("跨越二十亿列"), std::string::npos);
    web::HtmlWork work;
    web::boundHtmlNesting(page, {}, &work);
    EXPECT_EQ(work.gridCells, web::kMaxColumnSpan + 1);
    EXPECT_FALSE(work.cut);
}

namespace {

class HostileContent : public AppTest {
protected:
    // `body` as the page of the web screen's address, opened from the More tab, loaded.
    std::shared_ptr<CommonWebVC> openPage(const std::string& body) {
        service->setFault(kPage, service::Fault::withBody(body, "text/html"));
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("关于我们");
        web->setStrWebUrl(kPage);
        auto root = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        root->qxPushViewController(web, false);
        driver.advance(0.5);
        EXPECT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }, 60));
        driver.settle();
        return web;
    }
    static constexpr const char* kPage = "/appIndex/toAboutUs.app";
};

} // namespace

// Pages inside the 4 MB limit held the main thread for 10-14 s and took 400-600 MB: a few hundred
// thousand inline elements, tens of thousands of table rows, a Chinese text of a million
// characters (the engine makes an element of each), a grid of millions of cells. The engine now
// gets what fits in its budget of elements and grid cells: past its share, a tag is dropped and its
// text stays; past the budget, the text is cut. The page's beginning shows, and the screen says the
// page was too large. Thousands of style rules over thousands of elements take the page's styles
// away instead: all of its text shows. Each page's work is counted in the elements the engine built.
TEST_F(HostileContent, PagesPastTheirBudgetOfWorkShowWhatFitsAndSaySo) {
    const web::HtmlBounds budget;
    struct Case {
        const char* name;
        std::string page;
        bool endShown; // the text at the page's end is shown (else cut)
        bool told;     // the screen says the page was too large
        bool unstyled; // shown without its styles
    };
    std::string rules = "<style>.hidden { display: none }";
    for (int i = 0; i < 3000; ++i)
        rules += ".rule" + std::to_string(i) + " span { color: red }";
    rules += "</style>";
    const std::string wideRow = "<tr>" + repeat("<td colspan=1000>宽</td>", 40) + "</tr>";
    const std::vector<Case> cases = {
        {"inline elements", "<p>开头</p>" + repeat("<span>字</span>", 250000) + "<p>结尾</p>", false, true,
         false},
        {"table rows", "<p>开头</p><table>" + repeat("<tr><td>行</td></tr>", 40000) + "</table><p>结尾</p>",
         false, true, false},
        {"a million characters", "<p>开头" + repeat("字", 1300000) + "结尾</p>", false, true, false},
        {"forty thousand columns over five hundred rows",
         "<p>开头</p><table>" + wideRow + repeat("<tr><td>行</td></tr>", 500) + "</table><p>结尾</p>", true,
         true, false},
        {"styles that may make rows of cells",
         "<style>td { display: table-row }</style><p>开头</p><table><tr><td colspan=1000>宽</td></tr><tr>" +
             repeat("<td>格</td>", 100) + "</tr></table><p>结尾</p>",
         true, true, false},
        {"rules over elements",
         rules + "<p>开头</p>" + repeat("<span class=rule1>a</span>", 2500) + "<p class=hidden>结尾</p>",
         true, false, true},
        {"a selector of thousands of compounds",
         "<style>p { color: #666 } body" + repeat(" > b", 3000) +
             " { color: red }</style><p>开头</p><p>结尾</p>",
         true, false, true},
        {"a style sheet ending in a selector",
         "<style>h1 { color: #13b8f5 } start" + repeat("<b>", 3000) + "</style><p>开头</p><p>结尾</p>", true,
         false, true},
    };
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.page.size(), net::kMaxPageBytes);
        web::HtmlWork work;
        web::boundHtmlNesting(c.page, {}, &work);
        EXPECT_EQ(work.cut, !c.endShown);
        EXPECT_EQ(work.cut || work.tagsDropped, c.told);
        EXPECT_EQ(work.stylesDropped, c.unstyled);
        EXPECT_LE(work.elements, budget.elements);
        EXPECT_LE(work.gridCells, budget.gridCells);
        if (c.unstyled)
            EXPECT_TRUE(work.selectors * work.elements > budget.selectorMatches ||
                        work.longestSelector > budget.selectorLength);

        auto web = openPage(c.page);
        const std::string text = web->wvMainWeb->visibleText();
        EXPECT_NE(text.find("开头"), std::string::npos);
        EXPECT_EQ(text.find("结尾") != std::string::npos, c.endShown);
        // The elements the engine built stay within the budget (each counts at least one).
        EXPECT_LE(web->wvMainWeb->elementCount(), budget.elements + 10);
        EXPECT_EQ(driver.hasText(kTooLarge), c.told);
        shot(std::string("hostile-page-") + std::to_string(&c - cases.data()));
        selectedStack()->popViewController(false);
        driver.advance(2.5);
    }
    // A page within the budgets loads as before, whole and without the message.
    auto web = openPage("<p>开头</p>" + repeat("<span>字</span>", 1000) + "<p>结尾</p>");
    EXPECT_NE(web->wvMainWeb->visibleText().find("结尾"), std::string::npos);
    EXPECT_FALSE(driver.hasText(kTooLarge));
}

namespace {

// Pages within every budget the page engine counts whose cost is of a kind none of them counts: each
// once held the main thread for seconds to minutes, or took gigabytes and ended the app.
struct CostlyPage {
    const char* name;
    std::string page;
    // What ends it: its CPU time, or (with a memory limit set low) its memory.
    web::PageEnd end;
};

std::vector<CostlyPage> costlyPages() {
    std::string attributes = "<p";
    for (int i = 0; i < 50000; ++i)
        attributes += " a" + std::to_string(i) + "=1";
    std::string properties;
    for (int i = 0; i < 20000; ++i)
        properties += "a" + std::to_string(i) + ":1;";
    std::string notSelectors = "<style>";
    for (int i = 0; i < 100; ++i)
        notSelectors += ":not(." + repeat("n", 994) + std::to_string(i % 10) + "){color:red}";
    return {
        // The engine copies the rule's properties into the style of every element it matches.
        {"one rule of 20,000 properties over 200 elements",
         "<style>p{" + properties + "}</style>" + repeat("<p>段</p>", 200), web::PageEnd::MemoryLimit},
        // The parser checks each attribute against all before it.
        {"50,000 attributes on one tag", attributes + ">属性</p>", web::PageEnd::CpuLimit},
        {"a million classes on one element, 100 rules of 300 parts",
         "<style>" + repeat(repeat(".a", 300) + "{color:red}", 100) + "</style><p class=\"" +
             repeat("a ", 1000000) + "\">类</p>",
         web::PageEnd::CpuLimit},
        // The argument is read again at every element.
        {"100 :not() of 1,000 characters over 4,000 elements",
         notSelectors + "</style>" + repeat("<i>x</i>", 4000), web::PageEnd::CpuLimit},
        {"4,900 small floats in a block of 300 pixels",
         "<div style=\"width:300px\">" +
             repeat("<div style=\"float:left;width:100px;height:1px\"></div>", 4900) + "</div>",
         web::PageEnd::CpuLimit},
    };
}

} // namespace

// Each of these pages is laid out by the page helper until it reaches the limit the kernel holds
// it to (CPU time lowered here, so that the helper is ended at once; memory, for the page that
// grows it, lowered too): the page is not shown, the screen says it was too large, and the screen
// keeps its title and its back road; the next page shows as before. The app's own resident memory
// grows by less than 64 MB while the page is on its way, and by less than 16 MB once it is left (not
// under the sanitizer, whose runtime keeps what is freed a while on purpose).
TEST_F(HostileContent, PagesPastTheHelpersLimitsAreNotShownAndLoseNothingElse) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    auto nav = selectedStack();
    auto& settings = base::Settings::shared();
    const std::vector<CostlyPage> pages = costlyPages();
    for (const auto& c : pages) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.page.size(), net::kMaxPageBytes);
        const bool memory = c.end == web::PageEnd::MemoryLimit;
        settings.setOverride("pageCpuSeconds", memory ? 3.0 : 0.3);
        settings.setOverride("pageMemoryMB", memory ? 16 : 512);
        const double resident = residentMiB("VmRSS");
        resetResidentPeak();
        auto web = openPage(c.page);
        if (!BREVANTO_ASAN) EXPECT_LT(residentMiB("VmHWM") - resident, 64);
        // Under the sanitizer, whose runtime holds the address space, memory ends the page as the
        // runtime ends a process past its bound, or its CPU time does first.
        if (BREVANTO_ASAN && memory)
            EXPECT_NE(web->wvMainWeb->pageEnd(), web::PageEnd::Shown);
        else
            EXPECT_EQ(web->wvMainWeb->pageEnd(), c.end);
        // Ended at its CPU time, not at the kernel's whole seconds after it.
        if (c.end == web::PageEnd::CpuLimit) {
            EXPECT_GE(web::PageHelper::shared().lastPageCpuSeconds(), 0.25);
            EXPECT_LT(web::PageHelper::shared().lastPageCpuSeconds(), 0.7);
        }
        EXPECT_TRUE(web->wvMainWeb->visibleText().empty());
        EXPECT_EQ(web->wvMainWeb->failureMessage(), kTooLarge);
        EXPECT_TRUE(driver.hasText(kTooLarge));
        EXPECT_TRUE(driver.hasText("关于我们"));
        EXPECT_FALSE(web->progressHud->isShowing() && web->progressHud->superview());
        shot("hostile-page-work-" + std::to_string(&c - pages.data()));
        web->popVC();
        driver.advance(2.5);
        EXPECT_NE(nav->topViewController(), web);
        web.reset();
        if (!BREVANTO_ASAN) EXPECT_LT(residentMiB("VmRSS") - resident, 16);
    }
    settings.setOverride("pageCpuSeconds", 3.0);
    auto web = openPage("<p>开头</p><p>结尾</p>");
    EXPECT_EQ(web->wvMainWeb->pageEnd(), web::PageEnd::Shown);
    EXPECT_NE(web->wvMainWeb->visibleText().find("结尾"), std::string::npos);
    EXPECT_FALSE(driver.hasText(kTooLarge));
}

// A page left while the helper works on it ends the helper there: the next page does not wait for
// the one nobody looks at (whose CPU time, here, would run for half a minute).
TEST_F(HostileContent, APageLeftWhileItIsLaidOutEndsItsWork) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    base::Settings::shared().setOverride("pageCpuSeconds", 30.0);
    base::Settings::shared().setOverride("pageSeconds", 60.0);
    // Floats each wider than their block: each one placed below all the others.
    const std::string floats = "<div style=\"width:300px\">" +
                               repeat("<div style=\"float:left;width:301px;height:1px\"></div>", 4900) +
                               "</div>";
    service->setFault(kPage, service::Fault::withBody(floats, "text/html"));
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("关于我们");
    web->setStrWebUrl(kPage);
    std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController())
        ->qxPushViewController(web, false);
    // The page came, and the helper is at work on it.
    ASSERT_TRUE(waitFor([&] { return web::PageHelper::shared().pageAtWork(); }));
    ASSERT_TRUE(web->wvMainWeb->isLoading());
    // Left: the screen goes with its stack (the clock moving on while the page is still on its way).
    {
        const auto out = driver.whileAnswersAreOut();
        web->popVC();
        driver.advance(0.5);
    }
    std::weak_ptr<CommonWebVC> left = web;
    web.reset();
    ASSERT_TRUE(left.expired());
    service->clearFaults();
    auto next = std::make_shared<CommonWebVC>();
    next->setStrTitle("关于我们");
    next->setStrWebUrl(kPage);
    std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController())
        ->qxPushViewController(next, false);
    driver.settle();
    ASSERT_TRUE(waitFor([&] { return !next->wvMainWeb->isLoading(); }, 10));
    EXPECT_EQ(next->wvMainWeb->pageEnd(), web::PageEnd::Shown);
    EXPECT_FALSE(next->wvMainWeb->visibleText().empty());
}

// The limits the app holds the helper to from outside, each met by a helper that misbehaves so
// (a stand-in program named by the setting "pageHelper"): one that never answers is ended at the
// page's time, one that spins without a CPU-time timer of its own is ended by the kernel at the
// whole second past the page's CPU time, one that announces an answer past kMaxAnswerBytes is ended before a
// byte of it is read, one whose answer is not one is ended, and a helper that is not there is none. The page
// is not shown and says it was too large; the next page is laid out by the helper of the build, and a text
// longer than a page is given it as far as a page goes.
TEST(HostilePageHelpers, AHelperPastTheAppsLimitsIsEndedAndThePageNotShown) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("brevanto-helpers-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const auto program = [&](const std::string& name, const std::string& body) {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    };
    // Ready (an empty frame), then what each does with its page.
    const std::string ready = "printf '\\000\\000\\000\\000'; ";
    struct Case {
        const char* name;
        std::string helper;
        web::PageEnd end;
        double seconds{0.5}; // the page's time on the clock
    };
    const std::vector<Case> cases = {
        {"never answers", program("silent", ready + "exec sleep 60"), web::PageEnd::Deadline},
        {"spins", program("spins", ready + "while :; do :; done"), web::PageEnd::CpuLimit, 10},
        {"announces 2 GB", program("huge", ready + "printf '\\377\\377\\377\\177'; exec sleep 60"),
         web::PageEnd::AnswerTooLarge},
        {"answers what is no answer",
         program("garbled", ready + "printf '\\004\\000\\000\\000abcd'; exec sleep 60"),
         web::PageEnd::Failed},
        {"is not there", (dir / "missing").string(), web::PageEnd::NoHelper},
    };
    auto& settings = base::Settings::shared();
    settings.setOverride("pageCpuSeconds", 0.01);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setOverride("pageSeconds", c.seconds);
        settings.setOverride("pageHelper", c.helper);
        auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 600});
        view->loadHTMLString("<p>页面</p>", "");
        ASSERT_TRUE(testsupport::landPage(*view, 20));
        EXPECT_EQ(view->pageEnd(), c.end);
        EXPECT_TRUE(view->visibleText().empty());
        EXPECT_EQ(view->failureMessage(), kTooLarge);
    }
    settings.clearOverrides();
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 600});
    view->loadHTMLString("<p>页面</p>", "");
    ASSERT_TRUE(testsupport::landPage(*view));
    EXPECT_EQ(view->pageEnd(), web::PageEnd::Shown);
    EXPECT_NE(view->visibleText().find("页面"), std::string::npos);
    // A text longer than the helper reads (a message body of an answer may be) shows its
    // beginning, as far as a page goes, and says it was too large.
    view->loadHTMLString("<p>开头</p><!--" + std::string(9u << 20, 'x') + "--><p>结尾</p>", "");
    ASSERT_TRUE(testsupport::landPage(*view));
    EXPECT_EQ(view->pageEnd(), web::PageEnd::Shown);
    EXPECT_NE(view->visibleText().find("开头"), std::string::npos);
    EXPECT_EQ(view->visibleText().find("结尾"), std::string::npos);
    EXPECT_EQ(view->failureMessage(), kTooLarge);
    fs::remove_all(dir);
}

// The helper reads no request past the largest a page makes: one that says it is larger ends the
// helper before it makes room for it.
TEST(HostilePageHelpers, AHelperAskedToReadMoreThanAPageEndsUnread) {
    const std::string helper = web::PageHelper::helperPath();
    ASSERT_FALSE(helper.empty());
    const auto run = testsupport::runProgram(
        {"/bin/sh", "-c", "printf '\\377\\377\\377\\177' | '" + helper + "' > /dev/null"});
    EXPECT_EQ(run.status, web::wire::kExitBadRequest) << run.output;
}

// An answer of the helper whose drawing names a font, a text, a picture or a link it does not
// hold, or a step of no kind, is no answer: the app reads none of it (and draws none of it).
TEST(HostilePageHelpers, AnAnswerWhoseDrawingNamesWhatItDoesNotHoldIsRefused) {
    web::PageAnswer whole;
    whole.fonts.push_back({});
    whole.texts = "字";
    whole.pictures.push_back("https://127.0.0.1:1/a.png");
    whole.links.push_back({"https://127.0.0.1:1/b", "链接"});
    web::PageOp text;
    text.kind = web::PageOp::Kind::Text;
    text.textLength = 3;
    text.link = 0;
    web::PageOp background;
    background.kind = web::PageOp::Kind::Background;
    background.picture = 0;
    web::PageOp marker;
    marker.kind = web::PageOp::Kind::Marker;
    whole.ops = {text, background, marker};
    ASSERT_TRUE(web::PageAnswer::decode(whole.encode()));
    struct Case {
        const char* name;
        std::function<void(web::PageAnswer&)> change;
    };
    const std::vector<Case> cases = {
        {"a font past the fonts", [](web::PageAnswer& a) { a.ops[0].font = 1; }},
        {"a text past the texts", [](web::PageAnswer& a) { a.ops[0].textLength = 4; }},
        {"a text starting past the texts", [](web::PageAnswer& a) { a.ops[0].textAt = 0xFFFFFFFF; }},
        {"a link past the links", [](web::PageAnswer& a) { a.ops[0].link = 1; }},
        {"a link before the first", [](web::PageAnswer& a) { a.ops[0].link = -2; }},
        {"a picture past the pictures", [](web::PageAnswer& a) { a.ops[1].picture = 1; }},
        {"a repeat of no kind", [](web::PageAnswer& a) { a.ops[1].repeat = web::PageOp::Repeat(9); }},
        {"a marker of no shape", [](web::PageAnswer& a) { a.ops[2].shape = web::PageOp::MarkerShape(9); }},
        {"a step of no kind", [](web::PageAnswer& a) { a.ops[2].kind = web::PageOp::Kind(99); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        web::PageAnswer changed = whole;
        c.change(changed);
        EXPECT_FALSE(web::PageAnswer::decode(changed.encode()));
    }
    // Cut anywhere, it is no answer either; nor one that counts more fonts than its bytes hold
    // (nothing is made room for).
    const std::string bytes = whole.encode();
    for (size_t at = 0; at < bytes.size(); ++at)
        EXPECT_FALSE(web::PageAnswer::decode(std::string_view(bytes).substr(0, at))) << at;
    std::string manyFonts = bytes.substr(0, 12);
    manyFonts += std::string("\xF0\xFF\xFF\xFF", 4) + std::string(64, '\0');
    EXPECT_FALSE(web::PageAnswer::decode(manyFonts));
}

// A message whose body runs past the budget keeps its title and date and shows its body's
// beginning: nothing of the message is lost but what did not fit.
TEST_F(HostileContent, AMessageBodyPastItsBudgetKeepsItsTitleAndBeginning) {
    launch();
    loginSkippingGesturePrompt();
    service->setFault(
        "/appUserAccount/getMessageById.app", service::Fault::rewritten([](const service::Value& answer) {
            service::Value changed = answer;
            changed["result"] = {
                {"messageTitle", "很长的消息"},
                {"messageSendDateTime", "2026-01-02 10:00"},
                {"messageContent", "<p>消息开头</p>" + repeat("<b>字</b>", 200000) + "<p>消息结尾</p>"}};
            return changed;
        }));
    auto detail = std::make_shared<MessageDetailVC>();
    detail->messageId = "M1001";
    auto root = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
    root->qxPushViewController(detail, false);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return detail->lblTitle->text == "很长的消息"; }));
    EXPECT_EQ(detail->lblDate->text, "2026-01-02 10:00");
    ASSERT_TRUE(testsupport::landPage(*detail->wvMessage));
    const std::string text = detail->wvMessage->visibleText();
    EXPECT_NE(text.find("消息开头"), std::string::npos);
    EXPECT_EQ(text.find("消息结尾"), std::string::npos);
    EXPECT_LE(detail->wvMessage->elementCount(), web::HtmlBounds{}.elements + 10);
    EXPECT_EQ(detail->wvMessage->failureMessage(), kTooLarge);
}

namespace {

constexpr const char* kProductList = "/appBorrowTender/getTenderBorrows.app";

class HostileAnswers : public AppTest {
protected:
    std::shared_ptr<InvestVC> openInvestTab() {
        launch();
        EXPECT_TRUE(driver.tapText("投资"));
        std::shared_ptr<InvestVC> invest;
        EXPECT_TRUE(advanceUntil(0.5, [&] {
            invest = std::dynamic_pointer_cast<InvestVC>(selectedStack()->topViewController());
            return invest && rows(*invest) > 0;
        }));
        return invest;
    }
    static size_t rows(InvestVC& invest) { return size_t(invest.tbvMain->numberOfRowsInSection(0)); }
    void pullUp(InvestVC& invest) {
        auto& table = *invest.tbvMain;
        table.setContentOffset(table.maxContentOffset());
        driver.settle();
        driver.pull(table, -150);
    }
};

// The list page answer `records` stands in, with three pages in all.
std::string listPage(const std::string& records) {
    return R"({"code":"0","message":"","result":{"totalPage":"3","tenderBorrows":[)" + records + "]}}";
}

} // namespace

// A list answer of millions of tiny items (48 MB of "{}" became 1.37 GB resident) is refused by
// what its tree would cost, counted from its items before any of it is built: the list says the
// answer was too large and keeps its first page, the next pull asks for the page again, and the
// other tabs are as they were. A page of real records, as long, is taken.
TEST_F(HostileAnswers, AListAnswerOfMillionsOfTinyItemsIsRefusedAndTheListKeepsItsPages) {
    auto invest = openInvestTab();
    ASSERT_TRUE(invest);
    const size_t firstPage = rows(*invest);
    ASSERT_EQ(firstPage, 10u);
    const base::Value record = invest->arrDataSource[0];

    struct Case {
        const char* name;
        std::string answer;
        bool refused;
    };
    std::string tiny = "{}";
    tiny.reserve(3000000 * 3);
    for (int i = 1; i < 3000000; ++i)
        tiny += ",{}";
    std::string numbers = "0";
    numbers.reserve(5000000 * 2);
    for (int i = 1; i < 5000000; ++i)
        numbers += ",1";
    std::string real = record.dump();
    const std::string one = real;
    for (int i = 1; i < 20000; ++i)
        real += "," + one;
    // The list is read straight into records; what the rest of the answer would cost counts as well.
    const std::string beside = R"({"code":"0","message":"","result":{"totalPage":"3","other":[)" + tiny +
                               R"(],"tenderBorrows":[)" + one + "]}}";
    const std::vector<Case> cases = {
        {"three million empty records", listPage(tiny), true},
        {"three million empty items beside a record", beside, true},
        {"five million numbers", listPage(numbers), true},
        {"twenty thousand records", listPage(real), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is within the bytes an answer may have; its tree is past what they may cost,
        // or not.
        ASSERT_LT(c.answer.size(), net::kMaxAnswerBytes);
        const size_t cost = base::jsonShape(c.answer).treeBytes;
        EXPECT_EQ(cost > c.answer.size() * base::kMaxTreeBytesPerTextByte, c.refused)
            << cost / c.answer.size() << " bytes of tree per byte";
        service->setFault(kProductList, service::Fault::withBody(c.answer));
        driver.advance(2.5);
        pullUp(*invest);
        if (c.refused) {
            ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.hasText(kTooLarge); }));
            EXPECT_EQ(rows(*invest), firstPage);
            EXPECT_EQ(base::text(invest->arrDataSource[0], "borrowTitle"), base::text(record, "borrowTitle"));
        } else {
            ASSERT_TRUE(advanceUntil(0.5, [&] { return rows(*invest) == firstPage + 20000; }));
            EXPECT_FALSE(driver.hasText(kTooLarge));
        }
        service->clearFaults();
    }
    // The next pull asks for page 3 of the real list; the home tab still shows its products.
    driver.advance(2.5);
    pullUp(*invest);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return rows(*invest) > firstPage + 20000; }));
    ASSERT_TRUE(driver.tapText("首页"));
    driver.advance(0.5);
    auto home = std::dynamic_pointer_cast<HomeVC>(selectedStack()->topViewController());
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->arrDataSource.empty());
}

// ---- the main thread's work per item: labels, records, pages ------------------------------------
//
// A product title of 20 MB (or 1 MB in every title of a list) held the main thread for seconds and
// took most of a gigabyte; titles of a million combining marks held it for minutes; records padded
// with a million integers each were decoded whole for every row; a page of one pixel tiled over a
// large box, or over thousands of boxes, drew every tile; a page of nested @media rules took 1.4 GB;
// a title with a NUL showed only what came before it. Each row below loads its case as a person
// meets it and asserts the work the main thread was given for it, counted in what was done
// (graphemes laid out, fields decoded, tiles and pixels drawn, rules kept), never in time.

namespace {

const std::string kMark = "\xcc\x81"; // U+0301 COMBINING ACUTE ACCENT
constexpr const char* kPixel = "/hostile/pixel.png";

// The costs of hostile content, each loaded as a person meets it.
class HostileCosts : public HostileAnswers {
protected:
    // The list shown again with `records` as its first page, drawn: what the drawing laid out and
    // decoded is counted from the load on.
    void showRecords(InvestVC& invest, const base::Value& records) {
        service->setFault(
            kProductList,
            service::Fault::withBody(base::Value{
                {"code", "0"}, {"message", ""}, {"result", {{"totalPage", "1"}, {"tenderBorrows", records}}}}
                                         .dump()));
        invest.setUpDataSource();
        // Answers of tens of megabytes: they land first, with a bound on a hang generous for a busy
        // machine, before the clock moves.
        ASSERT_TRUE(waitFor([] { return net::HttpClient::unansweredRequests() == 0; }, 300));
        ASSERT_TRUE(advanceUntil(0.5, [&] { return invest.arrDataSource.size() == records.size(); }));
        service->clearFaults();
        gfx::TextWork::reset();
        base::RecordReads::reset();
        invest.tbvMain->reloadData();
        driver.render();
    }
    // `body` as the page of the web screen (the one-pixel picture at kPixel), loaded and drawn.
    std::shared_ptr<CommonWebVC> openPage(const std::string& body) {
        service->setFault(kPage, service::Fault::withBody(body, "text/html"));
        service->setFault(kPixel, service::Fault::withBody(testsupport::onePixelPng(), "image/png"));
        auto web = std::make_shared<CommonWebVC>();
        web->setStrTitle("关于我们");
        web->setStrWebUrl(kPage);
        auto root = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        root->qxPushViewController(web, false);
        driver.advance(0.5);
        EXPECT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }, 60));
        driver.settle();
        landAnswers();
        driver.settle();
        driver.render();
        return web;
    }
    static constexpr const char* kPage = "/appIndex/toAboutUs.app";
};

} // namespace

// Labels and records: each row changes the records of the invest tab's first page, draws the list
// and counts what its layouts were given (graphemes, bytes, code points of a grapheme) and what its
// rows decoded of their records. The titles keep their text: only what is laid out is cut.
TEST_F(HostileCosts, ListRowsLayOutAndDecodeNoMoreThanTheirBounds) {
    auto invest = openInvestTab();
    ASSERT_TRUE(invest);
    const base::Value page = invest->arrDataSource.toValue();
    ASSERT_GE(page.size(), 4u);
    const size_t fieldsShown = std::size(InvestCell::kFields);
    struct Row {
        const char* name;
        std::function<void(base::Value&, size_t)> change;
        size_t decodedBytesPerRow; // of its record, at most
        bool titleCut;             // the first title's layout ends in "…"
    };
    base::Value padding = base::Value::array();
    for (int k = 0; k < 1000000; ++k)
        padding.push_back(k % 10);
    const std::vector<Row> rows = {
        {"a product title of 20 MB",
         [](base::Value& r, size_t i) {
             if (i == 0) r["borrowTitle"] = repeat("稳健理财", 20 * 1024 * 1024 / 12);
         },
         21u << 20, true},
        {"1 MB in every title",
         [](base::Value& r, size_t) { r["borrowTitle"] = repeat("稳健理财", 1024 * 1024 / 12); }, 2u << 20,
         true},
        {"titles of a million combining marks",
         [](base::Value& r, size_t) { r["borrowTitle"] = "稳" + repeat(kMark, 1000000); }, 3u << 20, true},
        {"records padded with a million integers each",
         [&padding](base::Value& r, size_t) { r["padding"] = padding; }, 4096, false},
        // A record's title is read from its text in the answer: two bytes a tab or line break.
        {"titles of \"\\t\\n\" × 30,000",
         [](base::Value& r, size_t) { r["borrowTitle"] = repeat("\t\n", 30000); }, 256u << 10, false},
        {"titles ending in a newline flood (past what a layout reads: \"…\" follows)",
         [](base::Value& r, size_t) { r["borrowTitle"] = "优选计划" + repeat("\n", 100000); }, 256u << 10,
         true},
        {"a title with a NUL",
         [](base::Value& r, size_t i) {
             if (i == 0) r["borrowTitle"] = std::string("优选\0计划", 13);
         },
         4096, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        base::Value records = page;
        for (size_t i = 0; i < records.size(); ++i)
            row.change(records[i], i);
        showRecords(*invest, records);
        const auto shown = invest->tbvMain->indexPathsForVisibleRows();
        ASSERT_FALSE(shown.empty());
        // Laid out: every text within the bounds.
        const gfx::TextWork& laid = gfx::TextWork::now();
        EXPECT_LE(laid.mostGraphemes, gfx::TextBounds::graphemes);
        EXPECT_LE(laid.mostBytesRead, gfx::TextBounds::bytes);
        EXPECT_LE(laid.longestGrapheme, gfx::TextBounds::marks + 1);
        EXPECT_LE(laid.bytes, laid.texts * (gfx::TextBounds::bytes + 3));
        EXPECT_EQ(laid.cut > 0, row.titleCut);
        // Decoded: the fields each row shows, never the rest of its record.
        const base::RecordReads& decoded = base::RecordReads::now();
        EXPECT_LE(decoded.fieldsDecoded, shown.size() * fieldsShown);
        EXPECT_LE(decoded.bytesDecoded, shown.size() * row.decodedBytesPerRow);
        // The title keeps its text; what is drawn of it is what a bounded layout shows.
        auto cell =
            std::dynamic_pointer_cast<InvestCell>(invest->tbvMain->cellForRowAtIndexPath(shown.front()));
        ASSERT_TRUE(cell);
        auto title = cell->lblTitle.lock();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text.get(), base::text(records[shown.front().row], "borrowTitle"));
        // Laid out of it: what its one line shows (a megabyte or ten thousand graphemes before).
        const gfx::TextCut shows = gfx::textCutFor(title->textStyle(), title->width());
        EXPECT_LT(shows.graphemes, 1000u);
        EXPECT_LE(laid.mostGraphemes, shows.graphemes);
        EXPECT_LE(laid.graphemes, shown.size() * (shows.graphemes + 200));
        shot(std::string("hostile-costs-list-") + std::to_string(&row - rows.data()));
    }
    // The NUL's title shows what comes after it: drawn as the title without it is.
    auto cell =
        std::dynamic_pointer_cast<InvestCell>(invest->tbvMain->cellForRowAtIndexPath(ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    auto title = cell->lblTitle.lock();
    ASSERT_TRUE(title);
    ASSERT_EQ(title->text.get(), std::string("优选\0计划", 13));
    const auto withNul = ui::Renderer::render(*title);
    title->setText("优选计划");
    EXPECT_EQ(withNul->pngData(), ui::Renderer::render(*title)->pngData());
    // A title ending in a newline flood shows its name, on its line (and "…" for what follows past
    // what is read).
    for (const auto& [flood, shows] : {std::pair{repeat("\t\n", 30000), std::string(" ")},
                                       std::pair{repeat("\n", 100000), std::string(" …")}}) {
        title->setText("优选计划" + flood);
        const auto flooded = ui::Renderer::render(*title);
        title->setText("优选计划" + shows);
        EXPECT_EQ(flooded->pngData(), ui::Renderer::render(*title)->pngData());
    }
}

// A whole screen of hostile texts: every text of every record of the invest tab's list (titles,
// names, figures) past what a layout reads (72 KB of title), a flood of tabs and line breaks, or a
// text of marks. The frame lays
// its texts out within its own budget, each text within what its label shows; the list still shows
// its rows.
TEST_F(HostileCosts, AScreenOfHostileTextsLaysOutWithinItsFramesBudget) {
    auto invest = openInvestTab();
    ASSERT_TRUE(invest);
    base::Value records = invest->arrDataSource.toValue();
    const std::vector<std::string> hostile = {repeat("稳健理财", 6000), repeat("\t\n", 30000),
                                              "稳" + repeat(kMark, 30000)};
    size_t replaced = 0;
    for (auto& record : records)
        for (auto& [key, value] : record.items())
            if (value.is_string()) value = hostile[replaced++ % hostile.size()];
    ASSERT_GT(replaced, 20u);
    showRecords(*invest, records);
    EXPECT_FALSE(invest->tbvMain->indexPathsForVisibleRows().empty());
    const gfx::TextWork& laid = gfx::TextWork::now();
    EXPECT_GT(laid.texts, 20u);
    EXPECT_LE(laid.mostInFrame, gfx::TextBounds::frameGraphemes + gfx::TextBounds::graphemes +
                                    laid.squeezed * gfx::TextBounds::squeezed);
    EXPECT_LE(laid.mostGraphemes, gfx::TextBounds::graphemes);
    shot("hostile-costs-every-text");
}

// Pages: each row loads its page into the web screen and draws it, and counts the tiles and the
// pixels its backgrounds drew against the pixels the view shows, the @media rules kept, the
// comments left for the engine and the graphemes its words gave a layout. The page's text shows
// whatever its styles asked for.
TEST_F(HostileCosts, PagesDrawAndStyleNoMoreThanTheirBounds) {
    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    const std::string tiled = std::string("background:url(") + kPixel + ")";
    struct Row {
        const char* name;
        std::string page;
        size_t tilesAtMost;   // background pictures drawn: tiles one by one, or a box's as a pattern
        bool backgroundsLeft; // backgrounds left out past the budget of pixels
        size_t rulesKept;     // @media rules inside each other, deepest kept
        bool rulesDropped;
        bool stepsLeft{false}; // steps of the drawing left out past its budget
    };
    const size_t nesting = web::HtmlBounds{}.ruleNesting;
    const size_t layers = size_t(web::HtmlDrawWork::kBackgroundPixelsPerShown);
    const std::vector<Row> rows = {
        {"a 230-byte page whose background is one pixel, tiled",
         "<html><body style=\"margin:0\"><div style=\"width:4000px;height:4000px;" + tiled +
             "\"><p>页面文字</p></div></body></html>",
         1, false, 0, false},
        {"the same background on every element",
         "<html><head><style>div{height:400px;" + tiled + "}</style></head><body><p>页面文字</p>" +
             repeat("<div></div>", 100000) + "</body></html>",
         4, false, 0, false},
        {"boxes of that background stacked over each other",
         "<html><head><style>div{position:absolute;left:0;top:0;width:100%;height:2000px;" + tiled +
             "}</style></head><body><p>页面文字</p>" + repeat("<div></div>", 3000) + "</body></html>",
         layers, true, 0, false},
        {"a box of large tiles far taller than the screen",
         "<html><body style=\"margin:0\"><p>页面文字</p><div style=\"width:300px;height:20000px;" + tiled +
             ";background-size:100px 100px\"></div></body></html>",
         3 * 8, false, 0, false},
        {"a 120 KB page of nested @media rules",
         "<html><head><style>" + repeat("@media screen{", 8000) + "p{color:red}" + repeat("}", 8000) +
             "</style></head><body><p>页面文字</p></body></html>",
         0, false, nesting, true},
        {"@media rules nested as style sheets nest them",
         "<html><head><style>@media screen{@media (min-width:1px){p{color:red}}}"
         "</style></head><body><p>页面文字</p></body></html>",
         0, false, 2, false},
        {"a word of a million letters",
         "<html><body><p>页面文字</p><p>" + repeat("a", 1000000) + "</p></body></html>", 0, false, 0, false},
        {"a style rule of 30,000 comments",
         "<html><head><style>p{" + repeat("/**/", 30000) +
             "color:red}</style></head><body><p>页面文字</p></body></html>",
         0, false, 0, false},
        {"tens of thousands of texts its styles make, stacked over what shows",
         "<html><head><style>b{position:absolute;left:0;top:40px} b::before{content:\"" + repeat("字 ", 60) +
             "\"}</style></head><body><p>页面文字</p>" + repeat("<b></b>", 400) + "</body></html>",
         0, false, 0, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_LT(row.page.size(), net::kMaxPageBytes);
        web::HtmlWork work;
        const std::string bounded = web::boundHtmlNesting(row.page, {}, &work);
        EXPECT_EQ(work.ruleNesting, row.rulesKept);
        EXPECT_EQ(work.rulesDropped > 0, row.rulesDropped);
        EXPECT_LE(work.ruleNesting, nesting);
        // The engine is given no comment to take out.
        EXPECT_EQ(bounded.find("/*"), std::string::npos);

        gfx::TextWork::reset();
        auto web = openPage(row.page);
        EXPECT_NE(web->wvMainWeb->visibleText().find("页面文字"), std::string::npos);
        // Its words laid out within the budget of a label's text ("…" of a cut one aside).
        EXPECT_LE(gfx::TextWork::now().mostGraphemes, gfx::TextBounds::graphemes);
        EXPECT_LE(gfx::TextWork::now().mostBytesRead, gfx::TextBounds::bytes);
        EXPECT_LE(web->wvMainWeb->longestTextLaidOut(), gfx::TextBounds::graphemes + 1);
        const web::HtmlDrawWork& drawn = web->wvMainWeb->lastDrawWork();
        EXPECT_GT(drawn.shownPixels, 0);
        EXPECT_EQ(drawn.backgroundBudget, drawn.shownPixels * web::HtmlDrawWork::kBackgroundPixelsPerShown);
        EXPECT_LE(drawn.backgroundPixels, drawn.backgroundBudget);
        EXPECT_LE(drawn.tiles, row.tilesAtMost);
        EXPECT_EQ(drawn.tiles > 0, row.tilesAtMost > 0); // the picture came and was drawn
        EXPECT_EQ(drawn.backgroundsSkipped > 0, row.backgroundsLeft);
        EXPECT_LE(drawn.steps, web::PageDrawing::kMaxStepsDrawn);
        EXPECT_EQ(drawn.stepsSkipped > 0, row.stepsLeft);
        shot(std::string("hostile-costs-page-") + std::to_string(&row - rows.data()));
        selectedStack()->popViewController(false);
        driver.advance(2.5);
    }
}

// Every list screen's rows read their records as the invest tab's do: each record of each list
// padded with thirty thousand numbers (under a key before any a row reads, so that a row steps over
// it), the screen opened and drawn, and no row (nor the load that kept the records) decoded a record
// whole — that is, fewer bytes were decoded in all than one record's padding holds (five a number)
// — while rows stepped over paddings.
TEST_F(HostileCosts, EveryListScreensRowsDecodeOnlyTheFieldsTheyShow) {
    constexpr size_t kPadding = 30000;
    launch();
    loginSkippingGesturePrompt();
    const auto push = [this](const std::shared_ptr<ui::ViewController>& screen) {
        auto root = std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController());
        ASSERT_TRUE(root);
        root->qxPushViewController(screen, false);
    };
    struct Screen {
        const char* name;
        const char* path;
        std::function<void()> open;
    };
    const std::vector<Screen> screens = {
        {"home", "/appIndex/getBanner.app",
         [this] {
             ASSERT_TRUE(driver.tapText("首页"));
             driver.advance(0.5);
             auto home = std::dynamic_pointer_cast<HomeVC>(selectedStack()->topViewController());
             ASSERT_TRUE(home);
             home->refreshDataSource();
         }},
        {"products", kProductList,
         [this] {
             ASSERT_TRUE(driver.tapText("投资"));
             driver.advance(0.5);
             auto invest = std::dynamic_pointer_cast<InvestVC>(selectedStack()->topViewController());
             ASSERT_TRUE(invest);
             invest->setUpDataSource();
         }},
        {"transfers", "/appBorrowTender/appTransferList.app",
         [this] {
             ASSERT_TRUE(driver.tapText("投资"));
             driver.advance(0.5);
             ASSERT_TRUE(driver.tapText("转让"));
         }},
        {"a product's investments", "/appBorrowTender/getTenderBorrowRecord.app",
         [&] {
             ASSERT_TRUE(driver.tapText("投资"));
             driver.advance(0.5);
             auto more = std::make_shared<InvestMoreInfoVC>();
             more->borrowEid = "BV2612011";
             more->isProj = true;
             push(more);
             waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
             driver.advance(1.0);
             ASSERT_TRUE(driver.tapText("投资记录"));
         }},
        {"my investments", "/appUserAccount/inBidPage.app",
         [&] { push(std::make_shared<MyInvestmentVC>()); }},
        {"the repayment plan", "/appUserAccount/inRepayingDetail.app",
         [&] {
             auto plan = std::make_shared<InvestmentDetailVC>();
             plan->setTenderId("T20001");
             push(plan);
         }},
        {"trade records", "/appUserAccount/accountLog.app",
         [&] { push(std::make_shared<MyTradeRecordListVC>()); }},
        {"the product filter", "/appUserAccount/borrowConditions.app",
         [&] { push(std::make_shared<FilterInvestmentVC>()); }},
        {"my red envelopes", "/extension/redList.app", [&] { push(std::make_shared<MyLuckyMoneyVC>()); }},
        {"the envelope chooser", "/appBorrowTender/getRedList.app",
         [&] {
             auto chooser = std::make_shared<SelectLuckyMoneyVC>();
             chooser->borrowEid = "BV2612011";
             chooser->minMoney = "10000";
             push(chooser);
         }},
        {"the older envelope chooser", "/appBorrowTender/getRedList.app",
         [&] {
             auto chooser = std::make_shared<LuckMoneyVC>();
             chooser->borrowEid = "BV2612011";
             chooser->minMoney = "10000";
             push(chooser);
         }},
        {"invited friends", "/appUserAccount/inviteFriend.app",
         [&] { push(std::make_shared<MyShareInviteListVC>()); }},
        {"messages", "/appUserAccount/myMessages.app", [&] { push(std::make_shared<MessageListVC>()); }},
        {"addresses", "/appUserCenter/getUserPostaddresses.app",
         [&] { push(std::make_shared<MyAddressVC>()); }},
    };
    // Every dictionary in a list of the answer's result gets the padding.
    const auto padded = [](const service::Value& answer) {
        const std::function<void(service::Value&)> pad = [&pad](service::Value& v) {
            if (v.is_array()) {
                for (auto& e : v) {
                    if (e.is_object()) e["aPadding"] = service::Value(std::vector<int>(kPadding, 1234567));
                    pad(e);
                }
            } else if (v.is_object()) {
                for (auto& [key, e] : v.items())
                    if (key != "aPadding") pad(e);
            }
        };
        service::Value changed = answer;
        if (changed.contains("result")) pad(changed["result"]);
        return changed;
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        service->setFault(screen.path, service::Fault::rewritten(padded));
        base::RecordReads::reset();
        size_t requested = service->requests(screen.path).size();
        screen.open();
        ASSERT_TRUE(advanceUntil(0.5, [&] {
            return service->requests(screen.path).size() > requested &&
                   net::HttpClient::unansweredRequests() == 0;
        }));
        driver.advance(0.5);
        driver.render();
        // Rows were shown from the padded records, and none was decoded whole.
        bool rows = false;
        for (const auto& t : driver.findAll<ui::TableView>())
            rows = rows || !t->visibleCells().empty();
        EXPECT_TRUE(rows || std::string(screen.name) == "the product filter");
        EXPECT_LT(base::RecordReads::now().bytesDecoded, kPadding * 5);
        EXPECT_GE(base::RecordReads::now().bytesSkipped, kPadding * 5);
        service->clearFaults();
        shot(std::string("hostile-costs-padded-") + std::to_string(&screen - screens.data()));
        // Back to the tab's root.
        selectedStack()->popToRootViewController(false);
        driver.advance(2.5);
    }
}
