/*
 * Builds the share-to-friends screen. It has a reward panel with the sum earned, a row of four
 * share targets, a button for the invitation rules, and a bar button that opens the invitation
 * list. The invitation summary from requestGetRedPacketData fills dicInvite, which both the reward
 * figure and every share rely on. A share needs the summary's "signUserId"; without it, the screen
 * asks for the summary again instead of sharing.
 */
#include "MyShareVC.h"

#include "AppImages.h"
#include "CommonWebVC.h"
#include "MyShareInviteListVC.h"
#include "QXTools/Category/Calculate.h"
#include "ShareLink.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "services/ShareService.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// One share target: its enum value, the member that keeps its button, and its identifier, icon and
// label.
struct ShareButton {
    MyShareVC::Target target;
    // A pointer to a MyShareVC member, so the loop can store each button into its own field.
    std::shared_ptr<ui::Button> MyShareVC::*button;
    const char* identifier;
    const char* image;
    const char* name;
};

const ShareButton kTargets[4] = {
    {MyShareVC::Target::Moments, &MyShareVC::btnMoments, "MyShareVC.btnMoments", "shareIcon1", "朋友圈"},
    {MyShareVC::Target::Friends, &MyShareVC::btnFriends, "MyShareVC.btnFriends", "shareIcon2", "微信好友"},
    {MyShareVC::Target::Weibo, &MyShareVC::btnWeibo, "MyShareVC.btnWeibo", "shareWeibo", "新浪微博"},
    {MyShareVC::Target::QQ, &MyShareVC::btnQQ, "MyShareVC.btnQQ", "shareQQ", "QQ好友"},
};

} // namespace

MyShareVC::MyShareVC() = default;
MyShareVC::~MyShareVC() = default;

void MyShareVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setUpView();
}

void MyShareVC::setUpView() {
    setTitle("分享给好友");
    baseSetup(BackButtonPop);
    auto weak = weakSelf<MyShareVC>();
    auto records = createRightUIBarButtonItemWithImage("", gfx::Rect{0, 0, 60, 30}, "邀请记录");
    records->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickInviteList();
        },
        ui::TouchUpInside);

    const double W = ui::Screen::main().bounds().width();

    // The reward: an envelope and the sum earned so far.
    auto rewardPanel = std::make_shared<ui::View>(gfx::Rect{0, 0, W, 170});
    rewardPanel->backgroundColor = gfx::Color::white();
    view()->addSubview(rewardPanel);
    auto envelope = std::make_shared<ui::ImageView>(gfx::Rect{W / 2 - 30, 25, 60, 60});
    envelope->image = AppImages::named("Red");
    rewardPanel->addSubview(envelope);
    lblGetReward = std::make_shared<ui::Label>(gfx::Rect{15, 100, W - 30, 40});
    lblGetReward->textAlignment = gfx::TextAlignment::Center;
    lblGetReward->textColor = theme::kTextDark;
    lblGetReward->font = gfx::Font::systemFont(15);
    rewardPanel->addSubview(lblGetReward);
    // Shows a zero figure until the summary answers.
    showReward("0.00");

    // The four targets in a row, each an icon over its name.
    auto sharePanel = std::make_shared<ui::View>(gfx::Rect{0, rewardPanel->frame().maxY() + 10, W, 110});
    sharePanel->backgroundColor = gfx::Color::white();
    view()->addSubview(sharePanel);
    const double column = W / 4;
    for (int i = 0; i < 4; ++i) {
        const ShareButton& target = kTargets[i];
        // Each 52-point icon is centred in its quarter of the width.
        auto button = ui::Button::create(gfx::Rect{column * i + (column - 52) / 2, 18, 52, 52});
        button->setBackgroundImage(AppImages::named(target.image), ui::StateNormal);
        // An icon without text: a scenario taps it by name.
        button->accessibilityIdentifier = target.identifier;
        button->addAction(
            [weak, which = target.target](ui::Control&) {
                if (auto self = weak.lock()) self->btnClickInvite(which);
            },
            ui::TouchUpInside);
        sharePanel->addSubview(button);
        // Stores the button in btnMoments, btnFriends, btnWeibo or btnQQ, as the table names.
        this->*target.button = button;
        auto name = std::make_shared<ui::Label>(gfx::Rect{column * i, 76, column, 18});
        name->setText(target.name);
        name->textAlignment = gfx::TextAlignment::Center;
        name->textColor = theme::kTextDark;
        name->font = gfx::Font::systemFont(13);
        sharePanel->addSubview(name);
    }

    btnLookAtDetail = ui::Button::create(gfx::Rect{15, sharePanel->frame().maxY() + 20, W - 30, 40});
    btnLookAtDetail->backgroundColor = gfx::Color::white();
    btnLookAtDetail->setTitle("查看邀请规则 >", ui::StateNormal);
    btnLookAtDetail->setTitleColor(theme::kBrandBlue, ui::StateNormal);
    btnLookAtDetail->titleLabel()->font = gfx::Font::systemFont(15);
    btnLookAtDetail->layer.cornerRadius = 5;
    btnLookAtDetail->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->btnClickLookAtDetail();
        },
        ui::TouchUpInside);
    view()->addSubview(btnLookAtDetail);

    requestGetRedPacketData();
}

void MyShareVC::showReward(const std::string& figure) {
    const std::string text = "你已获取" + figure + "元奖励";
    lblGetReward->setText(text);
    // The coloured range starts after the 4 characters of "你已获取" and leaves out the 3 of "元奖励", so
    // it covers exactly the figure. For example, "0.00" gives length 11 and range 4 to 7. An empty
    // figure gives an empty range.
    const size_t length = base::utf16::length(text);
    lblGetReward->addColor(gfx::Color::rgb(255, 11, 78), 4, length - 7);
    lblGetReward->addFont(gfx::Font::systemFont(22), 4, length - 7);
}

void MyShareVC::requestGetRedPacketData() {
    summary_->go(*this, roads::kInvitationSummary, NoFields{},
                 {.accepted = [weak = weakSelf<MyShareVC>()](base::Value& result, IntentReading&) {
                     auto self = weak.lock();
                     if (!self) return;
                     const base::Value& summary = base::entry(result, "paramsMap");
                     // A missing or non-dictionary "paramsMap" becomes an empty object, so later
                     // reads of dicInvite always see a dictionary.
                     self->dicInvite = base::isDictionary(summary) ? summary : base::Value::object();
                     // The total is written from its decimal text; a figure that is no number shows
                     // nothing.
                     std::string total = Calculate::stringToFormatCurrencyString(
                         base::text(self->dicInvite, "totleInviteMoney"));
                     // An empty figure leaves the text as "你已获取元奖励".
                     if (total.find_first_of("0123456789") == std::string::npos) total.clear();
                     self->showReward(total);
                 }});
}

void MyShareVC::btnClickInvite(Target target) {
    const std::string code = base::text(dicInvite, "signUserId");
    if (code.empty()) {
        // Shared without the code, the invitation would credit nobody.
        showMessage("分享失败");
        // Asks for the summary again, so a later tap may find the code.
        requestGetRedPacketData();
        return;
    }
    services::ShareContent content;
    content.text = base::text(dicInvite, "open_share_text") + "\n" + "您的邀请码为" + code;
    content.image = AppImages::named("shareIcon");
    content.url = ShareLink::linkWithBasePath(base::text(dicInvite, "basePath"), code);
    content.title = base::text(dicInvite, "open_share_title");
    content.type = 0;

    // The block keeps the screen alive until the share service reports a state.
    auto self = std::static_pointer_cast<MyShareVC>(sharedController());
    auto onState = [self](int state, const std::string&) {
        // Other states show no message.
        if (state == services::ShareSuccess)
            self->showMessage("分享成功!");
        else if (state == services::ShareFail)
            self->showMessage("分享失败");
        else if (state == services::ShareCancel)
            self->showMessage("分享已取消");
    };
    auto service = services::ShareService::shared();
    switch (target) {
    case Target::Moments:
        service->share(services::WechatTimeline, content, onState);
        break;
    case Target::Friends:
        service->share(services::WechatSession, content, onState);
        break;
    case Target::Weibo:
        // Weibo goes through the share editor instead of a direct share.
        service->showShareEditor(services::SinaWeibo, content, onState);
        break;
    case Target::QQ:
        service->share(services::QQFriend, content, onState);
        break;
    }
}

void MyShareVC::btnClickLookAtDetail() {
    auto web = std::make_shared<CommonWebVC>();
    web->setStrWebUrl("/appUserCorrelation/toInviteUserFriendInvite1.app");
    web->setStrTitle("邀请好友");
    qxPushViewController(web, true);
}

void MyShareVC::btnClickInviteList() {
    qxPushViewController(std::make_shared<MyShareInviteListVC>(), true);
}
