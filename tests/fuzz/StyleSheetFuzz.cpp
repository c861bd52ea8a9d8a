// A page's style sheet as a page author writes it: what reaches the engine (base::boundHtmlNesting:
// comments out, @media rules nested past the bound dropped, selectors counted against the budget),
// then the page laid out and drawn by the web view with the engine's own reading of the sheet.
// What the engine is given holds no comment for it to take out and no @media rule nested past the
// bound, whatever the sheet was.
//
// Input: the style sheet's text, placed in a <style> element of a small page, and again in a style
// attribute of its body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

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

    // One view shows every input in turn, as the web screen shows page after page.
    static std::shared_ptr<HtmlView> view = std::make_shared<HtmlView>(gfx::Rect{0, 0, 375, 603});
    view->loadHTMLString(page, "https://127.0.0.1:1/pages/");
    (void)view->visibleText();
    gfx::Image image(375, 603, 1.0);
    {
        gfx::Canvas canvas(image);
        view->draw(canvas, view->bounds());
    }
    while (base::RunLoop::main().runOnce()) {
    }
    return 0;
}
