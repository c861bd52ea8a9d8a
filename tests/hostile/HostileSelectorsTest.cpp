// Style selectors whose combinators the engine matched by backtracking: a rule `span div div … div p`
// over nested divs made it try every way of placing the divs among a paragraph's ancestors (443
// bytes, 19 s of CPU; each level more, 3.7 times that), and `span ~ p ~ p …` every way among its
// earlier siblings. The web view's elements keep what each part of a selector gave, and count the
// steps their combinators take against a budget a page; a selector whose matching runs past it
// goes, and the page is built again without the rules that ran over. Each case asserts the steps
// taken, the rules kept or refused, and what the page shows (rules hide or show text), never time;
// honest pages look exactly as the engine's own matching drew them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Service.h"
#include "app/AppTestFixture.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "service/HostileBodies.h"
#include "ui/UiDriver.h"
#include "web/HtmlBounds.h"
#include "web/HtmlView.h"

using testsupport::repeat;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A page shown in a web view of the phone's width and tall enough for the pages here, matched by
// the view (or by the engine itself), and its drawing.
struct Shown {
    std::shared_ptr<web::HtmlView> view;
    std::string png;
};

Shown show(const std::string& page, bool engine = false) {
    Shown s{std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 2400}), {}};
    s.view->setEngineMatching(engine);
    s.view->loadHTMLString(page, "");
    EXPECT_TRUE(testsupport::landPage(*s.view));
    gfx::Image image(375, 2400, 1.0);
    {
        gfx::Canvas canvas(image);
        s.view->draw(canvas, s.view->bounds());
    }
    s.png = image.pngData();
    return s;
}

bool shows(const Shown& s, const std::string& text) {
    return s.view->visibleText().find(text) != std::string::npos;
}

const size_t kBudget = web::HtmlBounds{}.combinatorSteps;

} // namespace

// The stand-in's pages, and pages that use every combinator, the pseudo-classes and elements the
// engine knows, lists (whose items the engine makes itself), tables and text between elements,
// drawn with the engine's own matching and with the view's: the same pixels and text, for a few
// thousand steps at most.
TEST(PageSelectors, HonestPagesLookAsTheEnginesOwnMatchingDrewThem) {
    std::vector<std::pair<std::string, std::string>> pages;
    for (const auto& entry : std::filesystem::directory_iterator(service::defaultWebDir() + "/pages"))
        if (entry.path().extension() == ".html")
            pages.emplace_back(entry.path().filename(), readFile(entry.path()));
    std::sort(pages.begin(), pages.end());
    ASSERT_GE(pages.size(), 10u);
    // Every tag the engine has a class of its own for, with the attributes those classes read.
    const std::string body =
        "<body bgcolor=#fafafa><div id=main class=\"card wide\"><h1>标题</h1> 文字 <p "
        "class=lead>第一段<span>甲</span></p>"
        "<p>第二段 <a href=\"https://example.com/a\">链接</a> <a href=\"b/c.html\">相对</a></p><!-- 注释 "
        "--><p class=x>第三段</p>"
        "<ul><li>一<ul><li>一之一</li><li>一之二</li></ul></li><li>二</li><li class=last>三</li></ul>"
        "<ol><li>only</li></ol><table border=1 cellspacing=3><tr><th>表头</th><td bgcolor=#eee "
        "width=60>格一</td>"
        "<td>格二</td></tr><tr bgcolor=#ccc valign=top><td>格三</td><td colspan=2>格四</td></tr></table><p "
        "align=right>右<br>行<br>行</p>"
        "<div align=center><font color=red size=5>字</font><img width=40 height=20></div>"
        "<div><div><div><span>深处</span><p>深段</p></div></div></div><h2>小标题</h2><p>尾段</p></div></"
        "body>";
    const std::vector<std::string> sheets = {
        "div p{color:#c00} div > p{margin:2px} h1 + p{font-size:20px} h1 ~ p{line-height:2}"
        "ul li a{color:green} ul > li:first-child{color:blue} li li{font-weight:bold} a:link{color:#090}",
        "li:nth-child(2n+1){color:#0a0} li:last-child{color:#a0a} li:only-child{font-size:22px}"
        "p:not(.x){padding-left:4px} td:first-of-type{background:#eee} td:last-of-type{color:red}"
        "tr:nth-of-type(2) td{border:1px solid #000} p:first-child{color:#888}",
        "p::before{content:\"前\"} .lead::after{content:\"后\"} [href^=https]{color:#f60} a:hover{color:red}"
        "#main .lead ~ .x{font-size:12px} .card.wide > h2 + p{color:#06c} * + *{margin-top:1px} body "
        "*{letter-spacing:0}",
        "span div div p{color:red} div div div span{color:#090} div ~ h2 ~ p{color:#00c} ul ul ~ "
        "li{color:#777}"
        "body > div > div > div > div p{font-size:30px} li + li + li{color:#c0c} :first-child + "
        "*{color:#0cc}",
    };
    for (size_t k = 0; k < sheets.size(); ++k)
        pages.emplace_back("combinators " + std::to_string(k),
                           "<html><head><title>页</title><link rel=stylesheet href=a.css><base "
                           "href=\"https://example.com/\">"
                           "<style>" +
                               sheets[k] + "</style></head>" + body + "</html>");
    for (const auto& [name, page] : pages) {
        SCOPED_TRACE(name);
        const Shown engine = show(page, true);
        const Shown matched = show(page);
        EXPECT_EQ(matched.view->visibleText(), engine.view->visibleText());
        EXPECT_EQ(matched.view->elementCount(), engine.view->elementCount());
        EXPECT_EQ(matched.view->links(), engine.view->links());
        EXPECT_TRUE(matched.png == engine.png);
        EXPECT_FALSE(matched.view->matchingWork().ranOver);
        EXPECT_EQ(matched.view->rulesRefused(), 0u);
        EXPECT_LE(matched.view->matchingWork().steps, 5000u);
        // The view's own matching was at work on the pages with combinators.
        if (name.starts_with("combinators")) EXPECT_GT(matched.view->matchingWork().steps, 0u);
    }
}

// Chains of combinators over the elements that make the engine backtrack the most, each page a few
// hundred bytes to a few kilobytes: the steps taken grow with elements × parts (the engine's with
// the ways of placing the parts), and stay within the budget; past it the selectors go and the
// page shows without them. A rule without combinators (`.note`, hiding a note) is kept whatever
// the others cost, and the page's text shows.
TEST(PageSelectors, CombinatorChainsTakeStepsWithinTheBudget) {
    struct Row {
        const char* name;
        std::string sheet;
        std::string body;
        size_t stepsAtMost;
        bool ranOver;
    };
    const std::string note = "<p class=note>注</p>";
    const std::vector<Row> rows = {
        {"12 divs in a rule, 24 nested (the engine: 19 s)", "span" + repeat(" div", 12) + " p{display:none}",
         repeat("<div>", 24) + "<p>正文</p>" + repeat("</div>", 24), 2000, false},
        {"40 divs in a rule, 100 nested", "span" + repeat(" div", 40) + " p{display:none}",
         repeat("<div>", 100) + "<p>正文</p>" + repeat("</div>", 100), 20000, false},
        {"the sibling form: 12 in a rule over 24 (the engine: 0.74 s)",
         "span" + repeat(" ~ p", 12) + "{display:none}", repeat("<p>正文</p>", 24), 3000, false},
        {"80 siblings in a rule over 80", "span" + repeat(" ~ p", 80) + "{display:none}",
         repeat("<p>正文</p>", 80), 40000, false},
        {"adjacent and child chains",
         "span" + repeat(" + p", 60) + "," + "span" + repeat(" > div", 60) + " p{display:none}",
         repeat("<p>正文</p>", 60) + repeat("<div>", 60) + "<p>正文</p>" + repeat("</div>", 60), 20000,
         false},
        {"chains through list items, which the engine makes itself",
         "span" + repeat(" li", 20) + " p{display:none} span" + repeat(" ~ li", 20) + "{display:none}",
         repeat("<ul><li>正文", 24) + "<p>正文</p>" + repeat("</li></ul>", 24) + "<ul>" +
             repeat("<li>正文</li>", 24) + "</ul>",
         20000, false},
        {"descendants and siblings mixed", "span" + repeat(" div ~ div", 10) + " p{display:none}",
         repeat("<div><div></div><div></div>", 20) + "<p>正文</p>" + repeat("</div>", 20), 20000, false},
        {"long chains over the deepest nesting, many of them",
         repeat("span" + repeat(" div", 240) + " p{display:none}", 6),
         repeat("<div>", 190) + "<p>正文</p>" + repeat("</div>", 190), kBudget, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string page = "<html><head><style>.note{display:none}" + row.sheet +
                                 "</style></head><body>" + note + row.body + "</body></html>";
        const Shown s = show(page);
        const web::PageMatchingWork& work = s.view->matchingWork();
        EXPECT_LE(work.steps, row.stepsAtMost);
        EXPECT_LE(work.steps, kBudget);
        EXPECT_EQ(s.view->rulesRefused() > 0, row.ranOver);
        EXPECT_TRUE(shows(s, "正文"));
        EXPECT_FALSE(shows(s, "注"));
    }
}

// A page past the budget is drawn without the rules that ran over — also where they had matched
// before the budget was spent — and with every other rule: the first paragraph's rule (`div p`)
// matched it, then ran over on a later one, and goes from both; the note's rule stays.
TEST(PageSelectors, RulesThatRanOverGoFromTheWholePage) {
    const std::string heavy = repeat("span" + repeat(" div", 240) + " p{color:red}", 6);
    const std::string page = "<html><head><style>.note{display:none} div p{display:none}" + heavy +
                             "</style></head><body><p class=note>注</p><div><p>早段</p></div>" +
                             repeat("<div>", 190) + "<p>深段</p>" + repeat("</div>", 190) +
                             "<div><p>晚段</p></div></body></html>";
    const Shown s = show(page);
    EXPECT_GE(s.view->rulesRefused(), 2u);
    EXPECT_LE(s.view->matchingWork().steps, kBudget);
    EXPECT_FALSE(s.view->matchingWork().ranOver); // the last build, without them
    EXPECT_TRUE(shows(s, "早段"));
    EXPECT_TRUE(shows(s, "深段"));
    EXPECT_TRUE(shows(s, "晚段"));
    EXPECT_FALSE(shows(s, "注"));
    // The same page within a budget it does not reach: its rules all apply.
    const std::string light =
        "<html><head><style>.note{display:none} div p{display:none}" +
        repeat("span" + repeat(" div", 24) + " p{color:red}", 2) +
        "</style></head><body><p class=note>注</p><div><p>早段</p></div><div><p>晚段</p></div>"
        "<p>外段</p></body></html>";
    const Shown kept = show(light);
    EXPECT_EQ(kept.view->rulesRefused(), 0u);
    EXPECT_FALSE(shows(kept, "早段"));
    EXPECT_FALSE(shows(kept, "晚段"));
    EXPECT_TRUE(shows(kept, "外段"));
}

// A tap follows the link drawn under the finger, on a page whose build took many steps: the page is
// not styled anew for it, and the selectors keep every rule.
TEST(PageSelectors, ATapFollowsTheLinkWithoutStylingThePageAnew) {
    testsupport::ManualClockScope clock;
    const std::string page =
        "<html><head><style>a:hover{color:red}" + repeat("span" + repeat(" div", 100) + " a{color:blue}", 5) +
        "</style></head><body style=\"margin:0\">" + repeat("<div>", 120) +
        "<a style=\"display:block;height:600px\" href=\"https://127.0.0.1:1/a\">链接</a>" +
        repeat("</div>", 120) + "</body></html>";
    auto view = std::make_shared<web::HtmlView>(gfx::Rect{0, 0, 375, 600});
    view->loadHTMLString(page, "");
    ASSERT_TRUE(testsupport::landPage(*view));
    const size_t built = view->matchingWork().steps;
    ASSERT_GT(built, kBudget / 2);
    ASSERT_EQ(view->rulesRefused(), 0u);
    auto screen = std::make_shared<ui::View>(gfx::Rect{0, 0, 375, 600});
    screen->addSubview(view);
    testsupport::UiDriver local(screen);
    ASSERT_TRUE(local.tapAt({187, 300}));
    local.advance(0);
    EXPECT_EQ(view->matchingWork().steps, built);
    EXPECT_EQ(view->rulesRefused(), 0u);
    EXPECT_TRUE(view->canGoBack()); // the link was followed
    view->stopLoading();
}
