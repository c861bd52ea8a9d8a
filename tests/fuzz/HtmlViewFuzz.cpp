// The in-app web view over server pages and message bodies: the HTML laid out by litehtml at the
// phone's width, drawn, and read back (visible text, links). Inputs run to a few hundred
// kilobytes (scripts/fuzz), enough for pages nested thousands of levels deep, which the view
// bounds before litehtml builds its tree.
//
// No request leaves the process: the transfer engine is stopped before the first input, so the
// images and links a page names are never fetched.
//
// Input: the page's HTML.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "HtmlView.h"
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
    // One view shows every input in turn, as the web screen shows page after page (a new view per
    // input would spend its time setting up fonts).
    static std::shared_ptr<HtmlView> view = std::make_shared<HtmlView>(gfx::Rect{0, 0, 375, 603});
    view->loadHTMLString(std::string(fuzz::text(data, size)), "https://127.0.0.1:1/pages/");
    (void)view->visibleText();
    (void)view->links();
    gfx::Image image(375, 603, 1.0);
    {
        gfx::Canvas canvas(image);
        view->draw(canvas, view->bounds());
    }
    // The image requests the page started end here, refused by the stopped transfer engine.
    while (base::RunLoop::main().runOnce()) {
    }
    return 0;
}
