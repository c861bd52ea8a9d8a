// A page's style sheet as a page author writes it: what reaches the engine (base::boundHtmlNesting:
// comments out, @media rules nested past the bound dropped, selectors counted against the budget),
// then the page laid out and drawn by the web view with the engine's own reading of the sheet.
// What the engine is given holds no comment for it to take out and no @media rule nested past the
// bound, whatever the sheet was. The view's matching of the selectors (answers kept, steps counted)
// draws the small page exactly as the engine's own matching does, whenever it stays within its
// budget; over a page made for the engine's backtracking (elements nested deep, long runs of
// siblings, list items the engine makes itself) it takes no more steps than the budget.
//
// Input: the style sheet's text, placed in a <style> element of a small page, and again in a style
// attribute of its body; then in a <style> element of the deep page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "HtmlView.h"
#include "base/Html.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool offline = [] {
        fuzz::quietLog();
        net::HttpClient::shutdown();
        return true;
    }();
    (void)offline;
    const std::string sheet(fuzz::text(data, size));
    std::string attribute = sheet;
    for (char& c : attribute)
        if (c == '"' || c == '<' || c == '>') c = ' ';
    const std::string page =
        "<html><head><style>" + sheet + "</style></head><body style=\"" + attribute +
        "\"><h1 class=\"title\">标题</h1><p id=\"a\">正文<span>文字</span></p><ul><li>一</li>"
        "<li>二</li></ul><table><tr><td>格</td></tr></table></body></html>";

    const base::HtmlBounds bounds;
    base::HtmlWork work;
    const std::string given = base::boundHtmlNesting(page, bounds, &work);
    if (work.ruleNesting > bounds.ruleNesting) std::abort();
    if (!work.stylesDropped) {
        const size_t open = given.find("<style>");
        const size_t close = given.find("</style>", open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos &&
            given.substr(open, close - open).find("/*") != std::string::npos)
            std::abort();
    }

    // Views show every input in turn, as the web screen shows page after page: one matches as the
    // view does, one as the engine does (without a budget: the small page's tree is shallow and
    // narrow, which bounds the engine's backtracking), one has the deep page.
    static std::shared_ptr<HtmlView> view = std::make_shared<HtmlView>(gfx::Rect{0, 0, 375, 603});
    static std::shared_ptr<HtmlView> engine = [] {
        auto v = std::make_shared<HtmlView>(gfx::Rect{0, 0, 375, 603});
        v->setEngineMatching(true);
        return v;
    }();
    const auto drawn = [](HtmlView& v) {
        gfx::Image image(375, 603, 1.0);
        {
            gfx::Canvas canvas(image);
            v.draw(canvas, v.bounds());
        }
        return std::string(reinterpret_cast<const char*>(image.data()), size_t(image.stride()) * 603);
    };
    view->loadHTMLString(page, "https://127.0.0.1:1/pages/");
    const std::string matched = drawn(*view);
    if (view->matchingWork().steps > bounds.combinatorSteps) std::abort();
    if (view->rulesRefused() == 0) {
        engine->loadHTMLString(page, "https://127.0.0.1:1/pages/");
        if (engine->visibleText() != view->visibleText() || engine->elementCount() != view->elementCount() ||
            drawn(*engine) != matched)
            std::abort();
    }

    static std::shared_ptr<HtmlView> deep = std::make_shared<HtmlView>(gfx::Rect{0, 0, 375, 603});
    static const std::string deepBody = [] {
        std::string b;
        for (int i = 0; i < 24; ++i)
            b += "<div class=d><span>层</span>";
        b += "<p id=t>底</p>";
        for (int i = 0; i < 24; ++i)
            b += "</div>";
        for (int i = 0; i < 24; ++i)
            b += "<p class=s>段</p>";
        for (int i = 0; i < 12; ++i)
            b += "<ul><li>项";
        for (int i = 0; i < 12; ++i)
            b += "</li></ul>";
        return b;
    }();
    deep->loadHTMLString("<html><head><style>" + sheet + "</style></head><body>" + deepBody +
                             "</body></html>",
                         "https://127.0.0.1:1/pages/");
    (void)drawn(*deep);
    if (deep->matchingWork().steps > bounds.combinatorSteps) std::abort();
    while (base::RunLoop::main().runOnce()) {
    }
    return 0;
}
