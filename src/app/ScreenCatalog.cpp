// The screens a headless scenario may open by class name (the host's `open CLASS` step). It is an
// aid for scenarios only: nothing in the app opens a screen by its name. Each screen that can stand
// on its own (made with plain construction, configured by nothing else) has one line here.
#include "AppMain.h"

#include <functional>
#include <map>

#include "AboutUSVC.h"
#include "ChargeVC.h"
#include "CommonQuestionDetailInfoVC.h"
#include "CommonQuestionVC.h"
#include "CurrentVC.h"
#include "FeedBackVCViewController.h"
#include "HomeTransferOutVC.h"
#include "HomeTransferVC.h"
#include "IdeaInfoVC.h"
#include "LuckMoneyVC.h"
#include "MessageListVC.h"
#include "MyAddAddressVC.h"
#include "MyAddressVC.h"
#include "MyAssetsDetailVC.h"
#include "MyBankListVC.h"
#include "MyBindBankVC.h"
#include "MyEditAddressVC.h"
#include "MyGestureManageVC.h"
#include "MyInformationVC.h"
#include "MyInvestmentVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyModifyNewEmailVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "MyRechareVC.h"
#include "MySecuritySettingVC.h"
#include "MyShareInviteListVC.h"
#include "MyShareVC.h"
#include "MyWithdrawVC.h"
#include "RegisterVC.h"
#include "ResetPwdVC.h"
#include "SetVC.h"
#include "WebAnnouncementVC.h"

namespace {

using Maker = std::function<std::shared_ptr<ui::ViewController>()>;

// Each call of the returned maker builds a fresh T, so two opens of one name share nothing.
template <class T> Maker maker() {
    return [] { return std::static_pointer_cast<ui::ViewController>(std::make_shared<T>()); };
}

// A function-local static, built on the first lookup and kept for the process. Each key must be
// spelled exactly as the class it makes, since scenarios pass that class name.
const std::map<std::string, Maker>& catalog() {
    // Every screen listed is built with no constructor arguments (std::make_shared<T>()), so a
    // class without a default constructor cannot be listed here.
    static const std::map<std::string, Maker> screens{
        {"AboutUSVC", maker<AboutUSVC>()},
        {"ChargeVC", maker<ChargeVC>()},
        {"CommonQuestionDetailInfoVC", maker<CommonQuestionDetailInfoVC>()},
        {"CommonQuestionVC", maker<CommonQuestionVC>()},
        {"CurrentVC", maker<CurrentVC>()},
        {"FeedBackVCViewController", maker<FeedBackVCViewController>()},
        {"HomeTransferOutVC", maker<HomeTransferOutVC>()},
        {"HomeTransferVC", maker<HomeTransferVC>()},
        {"IdeaInfoVC", maker<IdeaInfoVC>()},
        {"LuckMoneyVC", maker<LuckMoneyVC>()},
        {"MessageListVC", maker<MessageListVC>()},
        {"MyAddAddressVC", maker<MyAddAddressVC>()},
        {"MyAddressVC", maker<MyAddressVC>()},
        {"MyAssetsDetailVC", maker<MyAssetsDetailVC>()},
        {"MyBankListVC", maker<MyBankListVC>()},
        {"MyBindBankVC", maker<MyBindBankVC>()},
        {"MyEditAddressVC", maker<MyEditAddressVC>()},
        {"MyGestureManageVC", maker<MyGestureManageVC>()},
        {"MyInformationVC", maker<MyInformationVC>()},
        {"MyInvestmentVC", maker<MyInvestmentVC>()},
        {"MyLuckyMoneyVC", maker<MyLuckyMoneyVC>()},
        {"MyModifyNewEmailVC", maker<MyModifyNewEmailVC>()},
        {"MyRealNameCertificationVC", maker<MyRealNameCertificationVC>()},
        {"MyRealNameUpCardImageVC", maker<MyRealNameUpCardImageVC>()},
        {"MyRechareVC", maker<MyRechareVC>()},
        {"MySecuritySettingVC", maker<MySecuritySettingVC>()},
        {"MyShareInviteListVC", maker<MyShareInviteListVC>()},
        {"MyShareVC", maker<MyShareVC>()},
        {"MyWithdrawVC", maker<MyWithdrawVC>()},
        {"RegisterVC", maker<RegisterVC>()},
        {"ResetPwdVC", maker<ResetPwdVC>()},
        {"SetVC", maker<SetVC>()},
        {"WebAnnouncementVC", maker<WebAnnouncementVC>()},
    };
    return screens;
}

} // namespace

// An exact, case-sensitive lookup. "SetVC" yields a new SetVC on each call, while "setvc" or a
// screen absent from the table yields nullptr and builds nothing.
std::shared_ptr<ui::ViewController> brevantoMakeScreen(const std::string& className) {
    auto it = catalog().find(className);
    return it == catalog().end() ? nullptr : it->second();
}

// The map already keeps its keys in std::string order, so no sort is needed: "AboutUSVC" comes
// first and "WebAnnouncementVC" last.
std::vector<std::string> brevantoScreenNames() {
    std::vector<std::string> names;
    // Only the names are copied; the makers stay in the table.
    for (const auto& [name, make] : catalog())
        names.push_back(name);
    return names;
}
