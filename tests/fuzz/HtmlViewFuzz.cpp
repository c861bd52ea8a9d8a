// The web view's page over server pages and message bodies: the HTML laid out by the page engine
// at the phone's width as the page helper lays it out, its answer written and read back as it
// crosses to the app (the same answer), and replayed on a canvas as the view draws it, its links
// looked up where a finger lands. Inputs run to a few hundred kilobytes (scripts/fuzz), enough for
// pages nested thousands of levels deep, which the engine bounds before litehtml builds its tree.
// The input is also read as an answer of the helper: a reading of any bytes ends, whole or refused.
//
// Input: the page's HTML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "web/PageDrawing.h"
#include "web/PageEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string_view input = fuzz::text(data, size);
    (void)web::PageAnswer::decode(input);

    web::PageRequest request;
    request.html = std::make_shared<const std::string>(input);
    request.baseURL = "https://127.0.0.1:1/pages/";
    request.width = request.clientWidth = 375;
    request.clientHeight = 603;
    const std::string sent = web::layOutPage(request).encode();
    auto answer = web::PageAnswer::decode(sent);
    if (!answer || answer->encode() != sent) std::abort();

    web::PageDrawing drawing(std::make_shared<const web::PageAnswer>(std::move(*answer)));
    gfx::Image image(375, 603, 1.0);
    {
        gfx::Canvas canvas(image);
        web::HtmlDrawWork work;
        work.shownPixels = 375 * 603;
        work.backgroundBudget = work.shownPixels * web::HtmlDrawWork::kBackgroundPixelsPerShown;
        drawing.draw(canvas, {0, 0, 375, 603}, {}, work);
        if (work.backgroundPixels > work.backgroundBudget) std::abort();
    }
    for (int32_t y = 0; y < 603; y += 67)
        (void)drawing.linkAt(187, y);
    return 0;
}
