#pragma once
// "分享给好友": the reward the user's invitations have earned ("你已获取…元奖励"), four buttons that
// share the invitation (the service's text, the user's code and the landing-page link) to WeChat
// moments, WeChat friends, Sina Weibo (through the sharing service's editor) or QQ friends, the
// rules page and, from the bar, the invitation records. An invitation is never shared without the
// user's code: until the summary has brought it, a share button says "分享失败" and asks again.
#include <cstdint>
#include <memory>
#include <string>

#include "Intent.h"
#include "SecondLevelViewController.h"
#include "base/Value.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class MyShareVC : public SecondLevelViewController {
public:
    MyShareVC();
    ~MyShareVC() override;

    // Where a share button shares the invitation.
    enum class Target { Moments, Friends, Weibo, QQ };

    // The invitation summary ("paramsMap"): an empty dictionary until it has arrived.
    base::Value dicInvite = base::Value::object();

    std::shared_ptr<ui::Label> lblGetReward;
    std::shared_ptr<ui::Button> btnLookAtDetail;
    // The share buttons, left to right.
    std::shared_ptr<ui::Button> btnMoments;
    std::shared_ptr<ui::Button> btnFriends;
    std::shared_ptr<ui::Button> btnWeibo;
    std::shared_ptr<ui::Button> btnQQ;

    void setUpView();
    void requestGetRedPacketData();
    // Shares the invitation to `target`.
    void btnClickInvite(Target target);
    // The rules page.
    void btnClickLookAtDetail();
    // The invitation records.
    void btnClickInviteList();

protected:
    void viewDidLoad() override;

private:
    // "你已获取%@元奖励" with the figure in red 22-point type.
    void showReward(const std::string& figure);
    // The invitation summary: one request at a time.
    std::shared_ptr<Intent> summary_ = std::make_shared<Intent>(Intent::Kind::Again);
};
