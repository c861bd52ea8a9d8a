/*
 * Builds the settings screen and handles its buttons. viewDidLoad lays out the rows with
 * buildLayout before setUpView. setUpView then fills the cache button's title, styles the log-out
 * button and disables the switches, all through the weak pointers that buildLayout filled. The
 * cache button asks through an alert, and only its confirming answer clears the image loader's
 * disk cache and rereads the size. The log-out button hands the request to the logout Intent.
 */
#include "SetVC.h"

#include <cstdio>

#include "CommonTools.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "UserManager.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/ImageLoader.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/View.h"

std::string SetVC::cacheSizeText() {
    // Bytes to megabytes: 5,242,880 bytes give 5.0, written as "5.00M".
    double megabytes = double(net::ImageLoader::shared().diskCacheSize()) / 1024.0 / 1024.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0.2fM", megabytes);
    return buffer;
}

void SetVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    buildLayout();
    // setUpView locks the weak pointers that buildLayout fills, so it must run after it; in the
    // other order every lock is empty and nothing is styled.
    setUpView();
}

// Three white rows (two switches and the cache) and the log-out button below them.
void SetVC::buildLayout() {
    auto root = view();
    double width = ui::Screen::main().width;
    // Each row is 44 points high with a 0.5-point line at its foot. The rows at 15 and 59 touch,
    // the cache row at 113 leaves a 10-point gap, and the log-out button sits at 187.
    auto row = [&](double y, const std::string& title) {
        auto line = UIKitFactory::createViewWithFrame(gfx::Rect{0, y, width, 44}, gfx::Color::white(), root);
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 0, 160, 44}, title, gfx::Font::systemFont(15),
                                           theme::kTextDark, gfx::TextAlignment::Left, line);
        UIKitFactory::createViewWithFrame(gfx::Rect{0, 43.5, width, 0.5}, theme::kLine, line);
        return line;
    };
    auto tipRow = row(15, "新消息通知");
    // x = width - 66 with width 51 ends 15 points from the right edge, and y 6.5 centres the
    // 31-point switch in the 44-point row.
    auto tip = std::make_shared<ui::Switch>(gfx::Rect{width - 66, 6.5, 51, 31});
    tip->setOn(true);
    tipRow->addSubview(tip);
    switchTip = tip;

    auto updateRow = row(59, "自动更新");
    auto update = std::make_shared<ui::Switch>(gfx::Rect{width - 66, 6.5, 51, 31});
    update->setOn(true);
    updateRow->addSubview(update);
    switchUpdate = update;

    auto cacheRow = row(113, "清除缓存");
    auto clear = UIKitFactory::createButtonWithFrame(gfx::Rect{width - 135, 0, 120, 44}, "", "", "",
                                                     gfx::Font::systemFont(15), theme::kTextLight,
                                                     gfx::Color::clear(), cacheRow);
    clear->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    // The button actions hold the screen weakly, so the views do not keep it alive, and a tap
    // after it is gone does nothing.
    std::weak_ptr<SetVC> weak = weakSelf<SetVC>();
    clear->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickClearCache();
        },
        ui::TouchUpInside);
    btnClearCache = clear;

    auto logout = UIKitFactory::createButtonWithFrame(gfx::Rect{15, 187, width - 30, 44}, "退出登录", "", "",
                                                      gfx::Font::systemFont(17), gfx::Color::white(),
                                                      gfx::Color::clear(), root);
    logout->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickLoginOut();
        },
        ui::TouchUpInside);
    btnLoginOut = logout;
}

void SetVC::setUpView() {
    setTitle("设置");
    baseSetup(BackButtonPop);
    if (auto clear = btnClearCache.lock()) clear->setTitle(cacheSizeText(), ui::StateNormal);
    if (auto logout = btnLoginOut.lock()) CommonTools::setBtnAppearanceWithBtn(logout);
    for (const auto& weakSwitch : {switchTip, switchUpdate}) {
        if (auto s = weakSwitch.lock()) {
            s->userInteractionEnabled = false;
            s->setAlpha(0.5);
        }
    }
}

void SetVC::btnClickClearCache() {
    std::weak_ptr<SetVC> weak = weakSelf<SetVC>();
    auto alert = ui::AlertView::create("", "是否清楚缓存？", {}, "取消", {"确定"});
    alert->onClick = [weak](ui::AlertView&, int index) {
        if (auto self = weak.lock()) self->alertViewClickedButtonAtIndex(index);
    };
    alert->show();
}

void SetVC::alertViewClickedButtonAtIndex(int64_t buttonIndex) {
    // Only index 1 clears the disk; every other index returns and leaves the cache as it is.
    if (buttonIndex != 1) return;
    std::weak_ptr<SetVC> weak = weakSelf<SetVC>();
    net::ImageLoader::shared().clearDisk([weak] {
        auto self = weak.lock();
        if (!self) return;
        // The size is read in clearDisk's completion, so the title shows what is left after the
        // clearing.
        if (auto clear = self->btnClearCache.lock()) clear->setTitle(cacheSizeText(), ui::StateNormal);
    });
}

void SetVC::btnClickLoginOut() {
    base::Log::line("退出");
    requestLoginOutData();
}

void SetVC::requestLoginOutData() {
    // Back on the My page two seconds later.
    loggingOut_->go(*this, roads::kLogout, NoFields{},
                    {.end = {.after = 2.0,
                             .run =
                                 [weak = weakSelf<SetVC>()] {
                                     if (auto s = weak.lock()) s->popToRoot();
                                 }},
                     .accepted = [](base::Value&, IntentReading&) {
                         auto& defaults = base::UserDefaults::standard();
                         defaults.setObject("userInfo", "");
                         UserManager::sharedUserManager().logout();
                         // The stored user information is emptied and the user manager logged out
                         // before the defaults are written out.
                         defaults.synchronize();
                     }});
}

void SetVC::switchTipChangeStatus() {
    base::Log::line("改变新消息状态");
}

void SetVC::switchUpdateChangeStatus() {
    base::Log::line("改变更新状态");
}
