/*
 * The "转入" screen wraps a HomeTransferView that fills its bounds. It routes each action the view
 * reports to a handler that writes one console line. It also adds a "转入说明" bar button that logs in
 * the same way.
 */
#include "HomeTransferVC.h"

#include "HomeTransferView.h"
#include "base/Log.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

void HomeTransferVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void HomeTransferVC::setUpView() {
    setTitle("转入");
    baseSetup(BackButtonPop);
    configNavigationRightItemAsInfo();
    vTransfer = HomeTransferView::initWithFrame(view()->bounds());
    // The view ignores the record it is given and sets a fixed balance line, so an empty Value is
    // enough.
    vTransfer->configViewWithDict(base::Value());
    std::weak_ptr<HomeTransferVC> weak = weakSelf<HomeTransferVC>();
    // Each reported action maps one-to-one to a handler. The weak capture lets the screen be
    // released while the view still holds the callback.
    vTransfer->actionBlock = [weak](HomeTransferView::Action action) {
        auto self = weak.lock();
        if (!self) return;
        switch (action) {
        case HomeTransferView::Action::Envelopes:
            self->luckyBag();
            break;
        case HomeTransferView::Action::Submit:
            self->submit();
            break;
        case HomeTransferView::Action::Protocol:
            self->protocolInfo();
            break;
        }
    };
    view()->addSubview(vTransfer);
}

void HomeTransferVC::configNavigationRightItemAsInfo() {
    const double w = ui::Screen::main().width;
    // This uses the same 320-based sizing as the transfer-out screen's info button.
    btnInfo = createRightUIBarButtonItemWithImage("", {0, 0, w * 55 / 320, w * 17 / 320}, "转入说明");
    btnInfo->titleLabel()->font = gfx::Font::systemFont(13);
    std::weak_ptr<HomeTransferVC> weak = weakSelf<HomeTransferVC>();
    btnInfo->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->transferinInfo();
        },
        ui::TouchUpInside);
}

void HomeTransferVC::transferinInfo() {
    base::Log::line("转入说明");
}

void HomeTransferVC::luckyBag() {
    base::Log::line("红包");
}

void HomeTransferVC::submit() {
    base::Log::line("支付");
}

void HomeTransferVC::protocolInfo() {
    base::Log::line("支付协议");
}
