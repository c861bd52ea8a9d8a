// A page's style sheet as a page author writes it: what reaches the engine (web::boundHtmlNesting:
// comments out, @media rules nested past the bound dropped, selectors counted against the budget),
// then the page laid out and drawn by the page engine with the engine's own reading of the sheet.
// What the engine is given holds no comment for it to take out and no @media rule nested past the
// bound, whatever the sheet was. The page's own matching of the selectors (answers kept, steps
// counted) draws the small page exactly as the engine's own matching does, whenever it stays within
// its budget; over a page made for the engine's backtracking (elements nested deep, long runs of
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
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "web/HtmlBounds.h"
#include "web/PageDrawing.h"
#include "web/PageEngine.h"

namespace {

web::PageAnswer laidOut(const std::string& page, bool engineElements) {
    web::PageRequest request;
    request.html = std::make_shared<const std::string>(page);
    request.baseURL = "https://127.0.0.1:1/pages/";
    request.width = request.clientWidth = 375;
    request.clientHeight = 603;
    request.engineElements = engineElements;
    return web::layOutPage(request);
}

// The pixels of the page's first screen, as the view draws them.
std::string drawn(const web::PageAnswer& answer) {
    web::PageDrawing drawing(std::make_shared<const web::PageAnswer>(answer));
    gfx::Image image(375, 603, 1.0);
    {
        gfx::Canvas canvas(image);
        web::HtmlDrawWork work;
        work.backgroundBudget = 375 * 603 * web::HtmlDrawWork::kBackgroundPixelsPerShown;
        drawing.draw(canvas, {0, 0, 375, 603}, {}, work);
    }
    return std::string(reinterpret_cast<const char*>(image.data()), size_t(image.stride()) * 603);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string sheet(fuzz::text(data, size));
    std::string attribute = sheet;
    for (char& c : attribute)
        if (c == '"' || c == '<' || c == '>') c = ' ';
    const std::string page =
        "<html><head><style>" + sheet + "</style></head><body style=\"" + attribute +
        "\"><h1 class=\"title\">标题</h1><p id=\"a\">正文<span>文字</span></p><ul><li>一</li>"
        "<li>二</li></ul><table><tr><td>格</td></tr></table></body></html>";

    const web::HtmlBounds bounds;
    web::HtmlWork work;
    const std::string given = web::boundHtmlNesting(page, bounds, &work);
    if (work.ruleNesting > bounds.ruleNesting) std::abort();
    if (!work.stylesDropped) {
        const size_t open = given.find("<style>");
        const size_t close = given.find("</style>", open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos &&
            given.substr(open, close - open).find("/*") != std::string::npos)
            std::abort();
    }

    // The page matched as the engine's pages are, and (when no rule was refused) as the engine
    // itself matches, without a budget: the small page's tree is shallow and narrow, which bounds
    // the engine's backtracking.
    const web::PageAnswer matched = laidOut(page, false);
    if (matched.matching.steps > bounds.combinatorSteps) std::abort();
    if (matched.rulesRefused == 0) {
        const web::PageAnswer engine = laidOut(page, true);
        if (engine.text != matched.text || engine.elements != matched.elements ||
            drawn(engine) != drawn(matched))
            std::abort();
    }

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
    const web::PageAnswer deep =
        laidOut("<html><head><style>" + sheet + "</style></head><body>" + deepBody + "</body></html>", false);
    (void)drawn(deep);
    if (deep.matching.steps > bounds.combinatorSteps) std::abort();
    return 0;
}
