/*
 * Builds the test drivers for the catalogue's sending roads. Each driver names the user it needs
 * and an `open` step that brings the app to the moment just before a request goes out. It also has
 * an `act` step that sends it, and an optional `again` step that sends it a second time. all()
 * builds them in hand order, and drivers() reorders them once into roads::all()'s order. It also
 * copies each driver's unknown-outcome text from unknownWords() by name and keeps the result in a
 * static. Every step works through Host: pushing screens, typing into fields, tapping buttons and
 * moving the app clock.
 */
#include "RoadDrivers.h"

#include <map>

#include <gtest/gtest.h>

#include "InputTradePwdVC.h"
#include "InvestConfirmVC.h"
#include "InvestConfirmView.h"
#include "LoginVC.h"
#include "MessageListVC.h"
#include "MyAddAddressVC.h"
#include "MyBindBankCell.h"
#include "MyBindBankVC.h"
#include "MyFillAddressCell.h"
#include "MyInformationVC.h"
#include "MyLuckyMoneyVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyUserNameVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "MyRechareVC.h"
#include "MyShareVC.h"
#include "MyWithdrawVC.h"
#include "NewPwdVC.h"
#include "ProfileCalculView.h"
#include "RegisterVC.h"
#include "RegisterView.h"
#include "SetVC.h"
#include "TelePhoneVerifyVC.h"
#include "WithDrawPhoneIndentifyVC.h"
#include "gfx/Image.h"
#include "service/TestService.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace roadsweep {
namespace {

using testsupport::TestService;

// The same transfer id is both sent to demoAnswer for its detail and set as the step's borrowEid,
// so the amount taken from that detail belongs to the transfer being bought.
constexpr const char* kTransfer = "TR26120101";

// An open step for roads that need only a fresh T on screen: it pushes one and lets it settle
// quietly.
template <class T> std::function<void(Host&)> settled() {
    return [](Host& t) {
        t.pushScreen(std::make_shared<T>());
        t.settleQuietly();
    };
}

// ---- identity ------------------------------------------------------------------------------------

void loginForm(Host& t) {
    // Fills the login form with the demo user's phone and password; the Login driver's act then
    // taps the login button.
    t.openLogin();
    auto login = t.top<LoginVC>();
    ASSERT_TRUE(login);
    t.type(login->tfUserName, TestService::kDemoPhone);
    t.type(login->tfPwd, TestService::kDemoPassword);
}

// The demo phone goes in as the invite code. awaitTop waits for the register screen, since it
// comes from a tap rather than a push. A failing ASSERT returns from this function only.
void registrationForm(Host& t) {
    t.openLogin();
    t.tapText("快速注册");
    auto reg = t.awaitTop<RegisterVC>();
    ASSERT_TRUE(reg);
    t.type(reg->vRegister->tfTele, "13700137000");
    t.type(reg->vRegister->tfLoginPwd, "qwe12345");
    t.type(reg->vRegister->tfVerifyPwd, "qwe12345");
    t.type(reg->vRegister->tfInviteCode, TestService::kDemoPhone);
}

// Taps only while the register screen is on top, so nothing is sent once the form has been left.
void registerTap(Host& t) {
    if (t.top<RegisterVC>()) t.tapText("注册账号");
}

// Pushes the reset screen with the demo phone set, as the reset's first step would. The screen
// asks for its code as it arrives, so this push alone sends.
void pushReset(Host& t) {
    auto reset = std::make_shared<NewPwdVC>();
    reset->mobile = TestService::kDemoPhone;
    t.pushScreen(reset);
}

// One screen class serves both passwords: `login` picks its title and strTypeVC, "login" or
// "trade".
void passwordCodeStep(Host& t, bool login) {
    auto step = std::make_shared<MyModifyVerificationEmailVC>();
    step->strNavtitle = login ? "修改登录密码" : "修改支付密码";
    step->strTypeVC = login ? "login" : "trade";
    step->strPhone = TestService::kDemoPhone;
    t.pushScreen(step);
}

// The email step is told apart by kEmailTitle as its title, with an address to verify.
void emailStep(Host& t) {
    auto step = std::make_shared<MyModifyVerificationEmailVC>();
    step->strNavtitle = MyModifyVerificationEmailVC::kEmailTitle;
    step->strEmail = "li@example.com";
    t.pushScreen(step);
}

void codeStepButton(Host& t) {
    // A no-op unless the code step is on top.
    if (auto step = t.top<MyModifyVerificationEmailVC>()) t.tap(step->btnCode);
}

void codeStepCommit(Host& t) {
    auto step = t.top<MyModifyVerificationEmailVC>();
    t.tap(step ? step->btnCommit : nullptr);
}

// The address form's rows 0, 2, 4 and 5 hold the receiver, the street, the phone number and the
// short name.
std::shared_ptr<ui::TextField> addressField(const std::shared_ptr<MyAddAddressVC>& form, int row) {
    // Cells are looked up in section 0. The result is nullptr when the row has no cell or its cell
    // is not a MyFillAddressCell.
    auto cell = std::dynamic_pointer_cast<MyFillAddressCell>(
        form->tbvAddress->cellForRowAtIndexPath(ui::IndexPath{0, row}));
    return cell ? cell->tfInput : nullptr;
}

void saveAddress(Host& t) {
    auto form = t.top<MyAddAddressVC>();
    t.tap(form ? form->btnSave : nullptr);
}

// The form of the demo user's first address.
void editForm(Host& t) {
    // isEdit with the first address as dicAddress makes the form edit an existing address. The
    // address list comes from the demo answer, and an empty or non-array list fails with the
    // answer dumped.
    auto form = std::make_shared<MyAddAddressVC>();
    form->isEdit = true;
    const base::Value list = t.demoAnswer("/appUserCenter/getUserPostaddresses.app", base::Value::object());
    const base::Value& addresses = base::entry(base::entry(list, "result"), "userPostaddresses");
    ASSERT_TRUE(base::isArray(addresses) && !addresses.empty()) << list.dump();
    form->dicAddress = addresses[0];
    t.pushScreen(form);
}

// ---- funds ---------------------------------------------------------------------------------------

void fillCardForm(Host& t) {
    auto form = t.top<MyBindBankVC>();
    // Both cells are checked before typing. The card number goes in section 0 row 0, and the new
    // user's phone in section 1 row 2.
    ASSERT_TRUE(form);
    auto cell = [&](int section, int row) {
        return std::dynamic_pointer_cast<MyBindBankCell>(
            form->tbvInformation->cellForRowAtIndexPath(ui::IndexPath{section, row}));
    };
    ASSERT_TRUE(cell(0, 0) && cell(1, 2));
    t.type(cell(0, 0)->tfInput, "6217000112345678901");
    t.type(cell(1, 2)->tfInput, TestService::kNewUserPhone);
}

// The two card drivers differ only in `tl`, which sets isTL. The new user is certified first, then
// the form is pushed and filled.
std::function<void(Host&)> cardForm(bool tl) {
    return [tl](Host& t) {
        t.certify();
        auto form = std::make_shared<MyBindBankVC>();
        form->isTL = tl;
        t.pushScreen(form);
        fillCardForm(t);
    };
}

void saveCard(Host& t) {
    auto form = t.top<MyBindBankVC>();
    t.tap(form ? form->btnSave : nullptr);
}

void openRecharge(Host& t) {
    // The screen settles before the amount is typed.
    t.pushScreen(std::make_shared<MyRechareVC>());
    t.settle();
    auto recharge = t.top<MyRechareVC>();
    ASSERT_TRUE(recharge);
    t.type(recharge->tfInput, "1000");
}

void rechargeCodeButton(Host& t) {
    auto recharge = t.top<MyRechareVC>();
    // btnCode is held weakly, so lock() gives nullptr once the button is gone.
    t.tap(recharge ? recharge->btnCode.lock() : nullptr);
}

// Both withdrawal drivers start from the phone step. An amount and the trade password are entered,
// the withdraw button is tapped, and one app second lets the step be pushed. The step must be on
// top afterwards.
void openWithdrawStep(Host& t) {
    t.pushScreen(std::make_shared<MyWithdrawVC>());
    t.settle();
    auto withdraw = t.top<MyWithdrawVC>();
    ASSERT_TRUE(withdraw);
    t.type(withdraw->tfInputMoney, "100");
    t.type(withdraw->tfInputTradePwd, TestService::kDemoTradePassword);
    t.tap(withdraw->btnWithDraw.lock());
    t.advance(1.0);
    ASSERT_TRUE(t.top<WithDrawPhoneIndentifyVC>());
}

void withdrawCodeButton(Host& t) {
    auto step = t.top<WithDrawPhoneIndentifyVC>();
    t.tap(step ? step->btnCode.lock() : nullptr);
}

void tradeStepCommit(Host& t) {
    auto step = t.top<InputTradePwdVC>();
    t.tap(step ? step->btnCommit.lock() : nullptr);
}

std::vector<Driver> all() {
    using roads::SendingRoad;
    // Builds one Driver. `path` indexes r.paths with at(), which throws when the road has fewer
    // paths. `again` stays nullptr for drivers with no second sending.
    auto road = [](const SendingRoad& r, std::string name, User user, std::function<void(Host&)> open,
                   std::function<void(Host&)> act, std::function<void(Host&)> again = nullptr,
                   size_t path = 0) {
        return Driver{.road = &r,
                      .name = std::move(name),
                      .path = r.paths.at(path),
                      .user = user,
                      .open = std::move(open),
                      .act = std::move(act),
                      .again = std::move(again)};
    };
    // The open step of drivers whose act itself pushes the screen that sends.
    auto nothing = [](Host&) {};
    std::vector<Driver> d;

    // ---- identity ------------------------------------------------------------------------------
    d.push_back(road(roads::kLogin, "Login", User::None, loginForm, [](Host& t) {
        auto login = t.top<LoginVC>();
        t.tap(login ? login->btnLogin.lock() : nullptr);
    }));
    d.push_back(road(roads::kLogout, "Logout", User::Demo, settled<SetVC>(), [](Host& t) {
        auto settings = t.top<SetVC>();
        t.tap(settings ? settings->btnLoginOut.lock() : nullptr);
    }));
    // The register tap is the act: it sends the number check.
    d.push_back(road(roads::kRegistrationNumberCheck, "RegistrationNumberCheck", User::None, registrationForm,
                     registerTap));
    // The SMS step asks for its code as it arrives; asking again is its code button.
    d.push_back(road(
        roads::kRegistrationCode, "RegistrationCode", User::None, registrationForm,
        [](Host& t) {
            registerTap(t);
            // Without this advance the verify step would not yet be on top for `again`.
            t.advance(0.6); // the step slides in and asks
        },
        [](Host& t) {
            if (auto step = t.top<TelePhoneVerifyVC>()) t.tap(step->btnGetVCode.lock());
        }));
    d.push_back(road(
        roads::kRegistration, "RegistrationSubmit", User::None,
        [](Host& t) {
            registrationForm(t);
            registerTap(t);
            t.settleQuietly();
            // The verify step is pushed by the register tap, so it is awaited before the code is
            // typed. Quiet settling first lets its own code request go by.
            auto step = t.awaitTop<TelePhoneVerifyVC>();
            ASSERT_TRUE(step);
            t.type(step->tfSms, TestService::kCode);
        },
        [](Host& t) {
            auto step = t.top<TelePhoneVerifyVC>();
            t.tap(step ? step->btnDone.lock() : nullptr);
        }));
    // The reset's second step, as the first pushes it: it asks for its code as it arrives.
    d.push_back(road(roads::kResetCode, "ResetPasswordCode", User::None, nothing, pushReset, [](Host& t) {
        if (auto step = t.top<NewPwdVC>()) t.tap(step->btnGetCode.lock());
    }));
    d.push_back(road(
        roads::kPasswordReset, "ResetPasswordSubmit", User::None,
        [](Host& t) {
            pushReset(t);
            t.settleQuietly();
            auto reset = t.top<NewPwdVC>();
            ASSERT_TRUE(reset);
            t.type(reset->tfCode, TestService::kCode);
            t.type(reset->tfNewPwd, "qwe12345");
            t.type(reset->tfVerifyNewPwd, "qwe12345");
        },
        [](Host& t) {
            auto reset = t.top<NewPwdVC>();
            t.tap(reset ? reset->btnSubmit.lock() : nullptr);
        }));
    d.push_back(road(
        roads::kPasswordStepCode, "PasswordCode", User::Demo, nothing,
        [](Host& t) { passwordCodeStep(t, true); }, codeStepButton));
    d.push_back(road(roads::kEmailCode, "EmailCode", User::Demo, nothing, emailStep, codeStepButton));
    // Only the code check is sent here: the code is typed in open and committed in act.
    d.push_back(road(
        roads::kCodeCheck, "PasswordCodeCheck", User::Demo,
        [](Host& t) {
            passwordCodeStep(t, true);
            t.settleQuietly();
            auto step = t.top<MyModifyVerificationEmailVC>();
            ASSERT_TRUE(step);
            t.type(step->tfInput, TestService::kCode);
        },
        codeStepCommit));
    // Two drivers from one body. `login` picks the road, the name and strTypeVC. Both pass the
    // code check to reach MyModifyLoginPwdVC, where the new password is typed twice.
    for (bool login : {true, false})
        d.push_back(road(
            login ? roads::kLoginPassword : roads::kPayPassword,
            login ? "NewLoginPassword" : "NewPayPassword", User::Demo,
            [login](Host& t) {
                passwordCodeStep(t, login);
                t.settleQuietly();
                auto step = t.top<MyModifyVerificationEmailVC>();
                ASSERT_TRUE(step);
                t.type(step->tfInput, TestService::kCode);
                codeStepCommit(t);
                t.settle();
                auto form = t.awaitTop<MyModifyLoginPwdVC>();
                ASSERT_TRUE(form);
                t.type(form->tfNewPwd, "qwe12345");
                t.type(form->tfConfirmPwd, "qwe12345");
            },
            [](Host& t) {
                auto form = t.top<MyModifyLoginPwdVC>();
                t.tap(form ? form->btnCommit.lock() : nullptr);
            }));
    d.push_back(road(
        roads::kEmailBinding, "EmailBinding", User::Demo,
        [](Host& t) {
            emailStep(t);
            t.settleQuietly();
            auto step = t.top<MyModifyVerificationEmailVC>();
            ASSERT_TRUE(step);
            t.type(step->tfInput, TestService::kCode);
        },
        codeStepCommit));
    // Runs as the new user, with isEdit set before the push.
    d.push_back(road(
        roads::kUserName, "UserName", User::New,
        [](Host& t) {
            auto form = std::make_shared<MyModifyUserNameVC>();
            form->isEdit = true;
            t.pushScreen(form);
            t.type(form->tfInput, "liming2026");
        },
        [](Host& t) { t.tapText("保存"); }));
    d.push_back(road(
        roads::kAddressAdded, "AddAddress", User::Demo,
        [](Host& t) {
            auto form = std::make_shared<MyAddAddressVC>();
            t.pushScreen(form);
            // Province, city and district are set directly on the form after the push rather than
            // typed. Rows 0, 2, 4 and 5 take the typed fields.
            form->strProvince = "广东省";
            form->strCity = "深圳市";
            form->strDiscrict = "南山区";
            t.type(addressField(form, 0), "李明");
            t.type(addressField(form, 2), "科技南十二路2号");
            t.type(addressField(form, 4), "13612345678");
            t.type(addressField(form, 5), "公司");
        },
        saveAddress));
    d.push_back(road(
        roads::kAddressChanged, "EditAddress", User::Demo,
        [](Host& t) {
            editForm(t);
            auto form = t.top<MyAddAddressVC>();
            ASSERT_TRUE(form);
            // Only the street row changes before saving.
            t.type(addressField(form, 2), "文三路90号");
        },
        saveAddress));
    // Same open as EditAddress; the act taps the delete text instead of saving.
    d.push_back(road(roads::kAddressRemoved, "DeleteAddress", User::Demo, editForm,
                     [](Host& t) { t.tapText("删除"); }));
    d.push_back(road(
        roads::kRealName, "RealNameCertification", User::New,
        [](Host& t) {
            auto form = std::make_shared<MyRealNameCertificationVC>();
            t.pushScreen(form);
            t.type(form->tfRealName, "李明");
            t.type(form->tfCardID, "11010519491231002X");
        },
        [](Host& t) {
            auto form = t.top<MyRealNameCertificationVC>();
            t.tap(form ? form->btnCommit.lock() : nullptr);
        }));
    d.push_back(road(
        roads::kIdentityPhotos, "IdentityPhotos", User::Demo,
        [](Host& t) {
            auto step = std::make_shared<MyRealNameUpCardImageVC>();
            t.pushScreen(step);
            // Slots 1 and 2 get blank 60×40 images through the picker callback, without showing a
            // picker.
            step->imagePickerController(1, std::make_shared<gfx::Image>(60, 40));
            step->imagePickerController(2, std::make_shared<gfx::Image>(60, 40));
        },
        [](Host& t) {
            auto step = t.top<MyRealNameUpCardImageVC>();
            t.tap(step ? step->btnCommit : nullptr);
        }));
    d.push_back(road(
        roads::kAvatar, "Avatar", User::Demo,
        [](Host& t) {
            // The fake album is set before the screen is pushed. The act taps the avatar row,
            // waits one app second for the card, then picks the album choice.
            t.useFakeAlbum();
            t.pushScreen(std::make_shared<MyInformationVC>());
            t.settleQuietly();
        },
        [](Host& t) {
            t.tapText("头像");
            t.advance(1.0); // the card has popped in
            t.tapText("从手机相册中选择");
        }));
    d.push_back(road(roads::kMarkMessagesRead, "MarkAllMessagesRead", User::Demo, settled<MessageListVC>(),
                     [](Host& t) { t.tapRightBarButton(); }));
    // The invitation summary, asked for as its screen arrives.
    d.push_back(road(roads::kInvitationSummary, "InvitationSummary", User::Demo, nothing,
                     [](Host& t) { t.pushScreen(std::make_shared<MyShareVC>()); }));

    // ---- funds ---------------------------------------------------------------------------------
    d.push_back(road(
        roads::kTradeRecordKinds, "TradeRecordKinds", User::Demo, [](Host& t) { t.settle(); },
        [](Host& t) { t.tapText("交易记录"); }));
    for (bool tl : {false, true})
        d.push_back(road(tl ? roads::kCardBindingTL : roads::kCardBindingFY,
                         tl ? "BindCardOtherCompany" : "BindCard", User::New, cardForm(tl), saveCard));
    d.push_back(road(roads::kRechargeCode, "RechargeCode", User::Demo, openRecharge, rechargeCodeButton));
    d.push_back(road(
        roads::kRecharge, "RechargePay", User::Demo,
        [](Host& t) {
            openRecharge(t);
            auto recharge = t.top<MyRechareVC>();
            ASSERT_TRUE(recharge);
            // A code is asked for and the screen settles before the known code is typed; the act
            // then taps pay.
            rechargeCodeButton(t);
            t.settle();
            t.type(recharge->tfCode, TestService::kCode);
        },
        [](Host& t) {
            auto recharge = t.top<MyRechareVC>();
            t.tap(recharge ? recharge->btnRechare.lock() : nullptr);
        }));
    d.push_back(
        road(roads::kWithdrawalCode, "WithdrawCode", User::Demo, openWithdrawStep, withdrawCodeButton));
    d.push_back(road(
        roads::kWithdrawal, "WithdrawCommit", User::Demo,
        [](Host& t) {
            // Starts at the phone step, asks for a code, and types the known code; the act
            // commits.
            openWithdrawStep(t);
            withdrawCodeButton(t);
            t.settleQuietly();
            auto step = t.top<WithDrawPhoneIndentifyVC>();
            ASSERT_TRUE(step);
            t.type(step->tfInput, TestService::kCode);
        },
        [](Host& t) {
            auto step = t.top<WithDrawPhoneIndentifyVC>();
            t.tap(step ? step->btnCommit.lock() : nullptr);
        }));

    // ---- investing -----------------------------------------------------------------------------
    d.push_back(road(
        roads::kTender, "Purchase", User::Demo,
        [](Host& t) {
            auto confirmation = std::make_shared<InvestConfirmVC>();
            // The confirmation gets the bidding product's detail as dictParm. Tapping lblSubmit
            // and one app second bring the trade-password step, where open stops.
            confirmation->dictParm = t.detailOf(TestService::kBiddingProduct);
            t.pushScreen(confirmation);
            t.type(confirmation->vInvest->tfMoney, "100");
            t.tap(confirmation->vInvest->lblSubmit);
            t.advance(1.0);
            auto step = t.top<InputTradePwdVC>();
            ASSERT_TRUE(step);
            t.type(step->inputPwd, TestService::kDemoTradePassword);
        },
        tradeStepCommit));
    d.push_back(road(
        roads::kTransferPurchase, "TransferPurchase", User::Demo,
        [](Host& t) {
            const base::Value detail =
                t.demoAnswer("/appBorrowTender/getBorrowTransferDetail.app", {{"borrowTransId", kTransfer}});
            // The trade-password step is pushed directly for a transfer, with the amount read from
            // result.borrowTransfer.transferMoney. An empty amount fails with the answer dumped.
            auto step = std::make_shared<InputTradePwdVC>();
            step->isTransfer = true;
            step->borrowEid = kTransfer;
            step->actionMoney =
                base::text(base::entry(base::entry(detail, "result"), "borrowTransfer"), "transferMoney");
            ASSERT_FALSE(step->actionMoney.empty()) << detail.dump();
            t.pushScreen(step);
            t.type(step->inputPwd, TestService::kDemoTradePassword);
        },
        tradeStepCommit));

    // ---- red envelopes -------------------------------------------------------------------------
    d.push_back(road(roads::kGiveOutCheck, "GiveEnvelopesOut", User::Demo, settled<MyLuckyMoneyVC>(),
                     [](Host& t) { t.tapText("发红包"); }));
    d.push_back(road(
        roads::kUseExperienceMoney, "UseExperienceMoney", User::Demo,
        [](Host& t) {
            auto screen = std::make_shared<MyLuckyMoneyVC>();
            t.pushScreen(screen);
            t.settle();
            t.tapText("体验金");
            t.settle();
            // After the tab's text is tapped and settled, the first row of tbvMain is tapped. One
            // app second lets the popup appear, and the act taps its btnSure, found anywhere on
            // screen.
            t.ui().tapRow(*screen->tbvMain, {0, 0});
            t.advance(1.0); // the question has popped in
        },
        [](Host& t) {
            auto popup = t.ui().find<ProfileCalculView>();
            t.tap(popup ? popup->btnSure : nullptr);
        }));
    return d;
}

// The words of an outcome not known, by driver: what was sent and where to see how it went (the
// screen titled so), as the user reads them.
const std::map<std::string, std::string>& unknownWords() {
    // Keyed by driver name, so a key must match a name given in all() exactly. Drivers not listed
    // keep the unknown value they were built with. The three address drivers share one text, as do
    // the two card drivers.
    static const std::map<std::string, std::string> words = {
        {"RegistrationSubmit", "网络异常，注册结果暂未确认，请稍后用该手机号登录试试"},
        {"ResetPasswordSubmit", "网络异常，密码重置结果暂未确认，请稍后用新密码登录试试"},
        {"NewLoginPassword", "网络异常，登录密码修改结果暂未确认，请稍后用新密码登录试试"},
        {"NewPayPassword", "网络异常，支付密码设置结果暂未确认，请稍后到“安全设置”查看"},
        {"EmailBinding", "网络异常，邮箱绑定结果暂未确认，请稍后到“个人信息”查看"},
        {"UserName", "网络异常，用户名设置结果暂未确认，请稍后到“个人信息”查看"},
        {"AddAddress", "网络异常，收货地址保存结果暂未确认，请稍后到“地址”查看"},
        {"EditAddress", "网络异常，收货地址保存结果暂未确认，请稍后到“地址”查看"},
        {"DeleteAddress", "网络异常，收货地址保存结果暂未确认，请稍后到“地址”查看"},
        {"RealNameCertification", "网络异常，实名认证结果暂未确认，请稍后到“个人信息”查看"},
        {"BindCard", "网络异常，绑卡结果暂未确认，请稍后到“银行卡”查看"},
        {"BindCardOtherCompany", "网络异常，绑卡结果暂未确认，请稍后到“银行卡”查看"},
        {"RechargePay", "网络异常，充值结果暂未确认，请稍后到“交易记录”查看"},
        {"WithdrawCommit", "网络异常，提现结果暂未确认，请稍后到“交易记录”查看"},
        {"Purchase", "网络异常，投资结果暂未确认，请稍后到“交易记录”查看"},
        {"TransferPurchase", "网络异常，购买结果暂未确认，请稍后到“交易记录”查看"},
        {"UseExperienceMoney", "网络异常，体验金使用结果暂未确认，请稍后到“我的红包”查看"},
    };
    return words;
}

} // namespace

const std::vector<Driver>& drivers() {
    // Built once on first call. Drivers whose road is missing from roads::all() are dropped, and
    // several drivers of one road keep all()'s order.
    static const std::vector<Driver> ordered = [] {
        // In the catalogue's order, so a road without a driver shows at once.
        std::vector<Driver> made = all();
        std::vector<Driver> out;
        for (const roads::SendingRoad* road : roads::all())
            for (auto& driver : made)
                if (driver.road == road) out.push_back(driver);
        // Texts are copied after ordering, into the kept copies.
        for (auto& driver : out)
            if (auto it = unknownWords().find(driver.name); it != unknownWords().end())
                driver.unknown = it->second;
        return out;
    }();
    return ordered;
}

const Driver& driverOf(const roads::SendingRoad& road) {
    // The first driver with this road's address wins. A road with none gets one shared
    // default-constructed Driver.
    for (const auto& driver : drivers())
        if (driver.road == &road) return driver;
    static const Driver none{};
    return none;
}

} // namespace roadsweep
