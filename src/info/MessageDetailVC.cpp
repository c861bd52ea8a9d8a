/*
 * Builds the message page from the top down: the title, the date and a 1-point line, then the HTML
 * view in the rest of the screen. It asks for the message at once. A successful answer posts
 * "readMsg" and then fills all three views, and a failure goes to showFailure. Each request takes
 * its ticket from content_, so only the newest ask lands. Both callbacks hold the controller
 * strongly, so an answer that comes after the user has left still reaches these views.
 */
#include "MessageDetailVC.h"

#include "AccountRequest.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/NotificationCenter.h"
#include "ui/Screen.h"
#include "web/HtmlView.h"

namespace {

// The web view spans the screen; the text starts at x 15 with the title and date above it.
const std::string kBodyStyle = "<style>body { margin: 8px 15px; }</style>";

} // namespace

void MessageDetailVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MessageDetailVC::setUpView() {
    setTitle("消息详情");
    baseSetup(BackButtonPop);
    auto& screen = ui::Screen::main();
    auto root = view();
    // The labels start at x 15 and are the screen width less 30, which leaves 15 points on each
    // side. This matches the 15px side margins that kBodyStyle gives the HTML body.
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 15, screen.width - 30, 21}, "",
                                                  gfx::Font::systemFont(15), theme::kTextDark,
                                                  gfx::TextAlignment::Left, root);
    lblDate = UIKitFactory::createLabelWithFrame(
        gfx::Rect{15, lblTitle->frame().maxY(), screen.width - 30, 21}, "", gfx::Font::systemFont(12),
        theme::kTextDark, gfx::TextAlignment::Left, root);
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, lblDate->frame().maxY(), screen.width - 20, 1},
                                              theme::kLine, root);
    // The web view starts 10 points below the line. The title runs from 15 to 36, the date from 36
    // to 57 and the line from 57 to 58, so top is 68.
    double top = vLine->frame().maxY() + 10;
    // The view reaches down to 64 points above the screen's bottom. On a screen 667 high that
    // gives 667 - 64 - 68 = 535.
    wvMessage = std::make_shared<web::HtmlView>(gfx::Rect{0, top, screen.width, screen.height - 64 - top});
    root->addSubview(wvMessage);
    requestMessageData();
    root->backgroundColor = gfx::Color::white();
}

void MessageDetailVC::requestMessageData() {
    if (messageId.empty()) return;
    // A strong pointer is captured rather than a weak one, so the controller lives for as long as
    // the request keeps its callbacks.
    auto self = std::static_pointer_cast<MessageDetailVC>(sharedController());
    AccountRequest(content_.ask())
        .getMyMessageContentWithDict(
            base::Value{{"messageId", messageId}},
            [self](const base::Value& result) {
                base::NotificationCenter::defaultCenter().post("readMsg");
                // The style is put before the server's HTML so its margins apply to the body. The
                // base URL is left empty.
                self->wvMessage->loadHTMLString(kBodyStyle + base::text(result, "messageContent"), "");
                self->lblDate->setText(base::text(result, "messageSendDateTime"));
                self->lblTitle->setText(base::text(result, "messageTitle"));
            },
            [self](int64_t code, const std::string& message) { self->showFailure(code, message); });
}
