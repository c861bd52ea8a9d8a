#pragma once
// One message ("消息详情"): its title and date above its text, which the server sends as HTML and
// the app's HTML view shows (no scripts; only http/https links are followed). Loading it tells the
// rest of the app that a message was read ("readMsg"). Without a message identifier (the
// announcement list opens it so) the page stays empty and nothing is sent or posted.
#include <memory>
#include <string>

#include "SecondLevelViewController.h"
#include "base/NewestAsk.h"

namespace web {
class HtmlView;
}
namespace ui {
class Label;
class View;
} // namespace ui

class MessageDetailVC : public SecondLevelViewController {
public:
    // Set before the push.
    std::string messageId;

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblDate;
    std::shared_ptr<ui::View> vLine;
    std::shared_ptr<web::HtmlView> wvMessage;

    void requestMessageData();

protected:
    void viewDidLoad() override;
    void setUpView();
    // The message's loads: only the newest one lands.
    base::NewestAsk content_;
};
