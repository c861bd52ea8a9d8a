/*
 * Defines each road that sends a user's action: a SendingRoad policy (name, waiting texts, words,
 * notifications to post) paired with a send function. Most send functions come from posting(),
 * which turns the road's record into form fields and calls one endpoint wrapper with blocks that
 * report to the request's intent. The photo roads call the upload wrappers themselves. Passwords
 * leave only through passwordField, amounts the user typed go out as their typed text, and all()
 * gathers every road defined here.
 */
#include "Roads.h"

#include <utility>

#include "AccountRequest.h"
#include "BenRequest.h"
#include "QXTools/Category/Calculate.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "SharedConstants.h"
#include "UserManager.h"
#include "base/RunLoop.h"
#include "net/HttpClient.h"

namespace roads {

// Trims whitespace and newlines from the typed text, then DES-encrypts it with the app key. When
// encryption yields no value, the field is sent as an empty string. Every password field here goes
// through it except the directed product's bid password in kTender, which is only trimmed.
std::string passwordField(const std::string& typed) {
    return QXDesOperation::encryptUseDES(Calculate::trimmingWhitespaceAndNewlines(typed),
                                         QXDesOperation::appKey(), false)
        .value_or("");
}

// The tender's cost, not its typed amount, goes in "tenderAmount". Typed "100.50" with 10 in
// envelopes sends the value 90.50 there and "100.50" in "tenderAmountShow". Envelopes of 120 send
// 0, since toPay() stops at zero.
base::Value tenderFields(const Tender& tender) {
    return base::Value{{"borrowId", tender.borrowId},
                       {"tenderAmount", tender.toPay().toString()},
                       {"tenderAmountShow", tender.amount.text},
                       {"eRedId", tender.eRedId},
                       {"shareRedIds", tender.shareRedIds},
                       {"eCouponId", tender.eCouponId},
                       {"bidKind", tender.bidKind},
                       {"tenderPassword", tender.tenderPassword}};
}

namespace {

// The words of an outcome not known, one a kind of road: the service may have carried it out, so
// the user is told that the outcome is not known yet and where to see it, never that it failed.
std::string notKnownYet(const char* what, const char* where) {
    return std::string("网络异常，") + what + "结果暂未确认，" + where;
}
// Builds the where-part that notKnownYet appends, naming the page on which the user can look up
// the result.
std::string lookIn(const char* place) {
    return std::string("请稍后到“") + place + "”查看";
}

// A road whose record becomes the fields `form` makes, posted through `wrapper` of the endpoint
// class `Endpoint` (made for the road's intent).
template <class Endpoint, class Record>
std::function<void(const std::shared_ptr<RequestIntent>&, const Record&)>
posting(void (Endpoint::*wrapper)(const base::Value&, BaseRequest::SuccessBlock, BaseRequest::FailureBlock),
        base::Value (*form)(const Record&)) {
    // The wrapper and the form function are captured by value, so the returned function can be
    // stored in a road and called for many sends. Each call makes a fresh endpoint for its intent
    // and takes the accepted and refused blocks from BaseRequest::answersTo.
    return [wrapper, form](const std::shared_ptr<RequestIntent>& intent, const Record& record) {
        Endpoint endpoint{intent};
        auto [accepted, refused] = BaseRequest::answersTo(intent);
        (endpoint.*wrapper)(form(record), std::move(accepted), std::move(refused));
    };
}

// Roads whose record carries no fields post an empty object.
base::Value none(const NoFields&) {
    return base::Value::object();
}

// Shared by adding and changing an address. The change adds the address id to these fields; the
// removal sends the id alone.
base::Value addressFields(const PostAddress& a) {
    return base::Value{
        {"recivename", a.receiver},  {"province", a.province},   {"city", a.city}, {"area", a.area},
        {"street", a.street},        {"postnumber", a.postCode}, {"tel", a.tel},   {"nickname", a.nickname},
        {"mainaddress", a.isDefault}};
}

// Road<Record> derives from SendingRoad: the policy is assigned to that base part, and the send
// function is set beside it.
template <class Record> Road<Record> road(SendingRoad policy, decltype(Road<Record>::send) send) {
    Road<Record> out;
    static_cast<SendingRoad&>(out) = std::move(policy);
    out.send = std::move(send);
    return out;
}

} // namespace

// ---- identity --------------------------------------------------------------------------------------

const Road<Login> kLogin = road<Login>(
    {.name = "Login",
     .words = Words::Own,
     .ownWords = "登录成功",
     .posts = {kNotificationLoginSuccessQX, kNotificationDissLock}},
    posting(
        &AccountRequest::getLoginWithDict, +[](const Login& r) {
            // The account goes as typed, the password encrypted.
            return base::Value{{"userAccount", r.account}, {"userPassword", passwordField(r.password)}};
        }));

const Road<NoFields> kLogout = road<NoFields>({.name = "Logout", .posts = {kNotificationModifySuccess}},
                                              posting(&AccountRequest::getLoginOutWithDict, &none));

// A check only: it sends the mobile and invitation code of the registration record, without its
// passwords or code, and shows no words.
const Road<Registration> kRegistrationNumberCheck =
    road<Registration>({.name = "RegistrationNumberCheck", .words = Words::None},
                       posting(
                           &BenRequest::verifyTeleDict, +[](const Registration& r) {
                               return base::Value{{"mobile", r.mobile}, {"invitationCode", r.invitationCode}};
                           }));

const Road<PhoneCode> kRegistrationCode =
    road<PhoneCode>({.name = "RegistrationCode", .waiting = {.holdStep = false}},
                    posting(
                        &BenRequest::getSMSCodeWithDict, +[](const PhoneCode& r) {
                            // The record gives only the phone; the content type is fixed for
                            // registration.
                            return base::Value{{"mobile", r.phone}, {"contentType", "sms注册"}};
                        }));

const Road<Registration> kRegistration = road<Registration>(
    {.name = "Registration", .waiting = {.unknown = notKnownYet("注册", "请稍后用该手机号登录试试")}},
    posting(
        &BenRequest::RegisterWithDict, +[](const Registration& r) {
            // Each typed password is encrypted separately; the invitation code and the SMS code go
            // as typed.
            return base::Value{{"mobile", r.mobile},
                               {"password", passwordField(r.password)},
                               {"enterPassword", passwordField(r.enterPassword)},
                               {"invitationCode", r.invitationCode},
                               {"verify", r.verify}};
        }));

const Road<PhoneCode> kResetCode =
    road<PhoneCode>({.name = "ResetCode", .waiting = {.holdStep = false}},
                    posting(
                        &BenRequest::resetPwdGetCodeDict, +[](const PhoneCode& r) {
                            return base::Value{{"userPhone", r.phone}};
                        }));

const Road<PasswordReset> kPasswordReset = road<PasswordReset>(
    {.name = "PasswordReset", .waiting = {.unknown = notKnownYet("密码重置", "请稍后用新密码登录试试")}},
    posting(
        &BenRequest::resetPwdWithDict, +[](const PasswordReset& r) {
            // Both typed passwords are encrypted one by one; the phone and the SMS code go as
            // typed.
            return base::Value{{"userPassword", passwordField(r.password)},
                               {"userPassword2", passwordField(r.repeated)},
                               {"userPhone", r.phone},
                               {"phoneCode", r.code}};
        }));

const Road<PhoneCode> kPasswordStepCode =
    road<PhoneCode>({.name = "PasswordStepCode", .waiting = {.holdStep = false}},
                    posting(
                        &AccountRequest::getVerifyCodeWithDict, +[](const PhoneCode& r) {
                            return base::Value{{"mobile", r.phone}};
                        }));

const Road<EmailCode> kEmailCode =
    road<EmailCode>({.name = "EmailCode", .waiting = {.holdStep = false}},
                    posting(
                        &AccountRequest::getSendEmailCodeWithDict, +[](const EmailCode& r) {
                            return base::Value{{"email", r.email}};
                        }));

const Road<CodeCheck> kCodeCheck =
    road<CodeCheck>({.name = "CodeCheck", .words = Words::None},
                    posting(
                        &AccountRequest::getVerifitionUpdatePasswordWithDict, +[](const CodeCheck& r) {
                            // The code the user typed goes in "verify".
                            return base::Value{{"mobile", r.mobile}, {"verify", r.code}};
                        }));

const Road<NewPassword> kLoginPassword = road<NewPassword>(
    {.name = "LoginPassword", .waiting = {.unknown = notKnownYet("登录密码修改", "请稍后用新密码登录试试")}},
    posting(
        &AccountRequest::getSaveLoginPasswordWithDict, +[](const NewPassword& r) {
            return base::Value{{"newPassword", passwordField(r.password)},
                               {"enterPassword", passwordField(r.repeated)}};
        }));

// lookIn's string is a temporary that lives until the end of the full expression, and notKnownYet
// copies it into its own string before then. The pointer from c_str() is therefore only read while
// valid; the same holds for every road below that uses lookIn this way.
const Road<NewPassword> kPayPassword = road<NewPassword>(
    {.name = "PayPassword", .waiting = {.unknown = notKnownYet("支付密码设置", lookIn("安全设置").c_str())}},
    posting(
        &AccountRequest::getSavePayPasswordWithDict, +[](const NewPassword& r) {
            return base::Value{{"payPassword", passwordField(r.password)},
                               {"enterPayPassword", passwordField(r.repeated)}};
        }));

const Road<EmailBinding> kEmailBinding = road<EmailBinding>(
    {.name = "EmailBinding", .waiting = {.unknown = notKnownYet("邮箱绑定", lookIn("个人信息").c_str())}},
    posting(
        &AccountRequest::getChangeEmailCodeWithDict, +[](const EmailBinding& r) {
            // The emailed code goes as "rand", beside the address being bound.
            return base::Value{{"rand", r.code}, {"email", r.email}};
        }));

const Road<UserName> kUserName =
    road<UserName>({.name = "UserName",
                    .waiting = {.unknown = notKnownYet("用户名设置", lookIn("个人信息").c_str())},
                    .posts = {kNotificationModifySuccess}},
                   posting(
                       &AccountRequest::getchangeUserNameWithDict, +[](const UserName& r) {
                           return base::Value{{"userAccount", r.name}};
                       }));

namespace {
// One text for all three address roads, so an unknown outcome reads the same whether the address
// was added, changed or removed.
std::string addressNotKnown() {
    return notKnownYet("收货地址保存", lookIn("地址").c_str());
}
} // namespace

const Road<PostAddress> kAddressAdded =
    road<PostAddress>({.name = "AddressAdded", .waiting = {.unknown = addressNotKnown()}},
                      posting(&AccountRequest::getAddPostaddressesWithDict, &addressFields));

const Road<PostAddress> kAddressChanged =
    road<PostAddress>({.name = "AddressChanged", .waiting = {.unknown = addressNotKnown()}},
                      posting(
                          &AccountRequest::getUpPostaddressesWithDict, +[](const PostAddress& r) {
                              base::Value fields = addressFields(r);
                              // The changed address names the stored address it replaces by its
                              // id, beside the full set of address fields.
                              fields["postaddressid"] = r.id;
                              return fields;
                          }));

const Road<PostAddress> kAddressRemoved =
    road<PostAddress>({.name = "AddressRemoved", .waiting = {.unknown = addressNotKnown()}},
                      posting(
                          &AccountRequest::getDeletePostaddressesWithDict, +[](const PostAddress& r) {
                              return base::Value{{"postaddressid", r.id}};
                          }));

const Road<RealName> kRealName = road<RealName>(
    {.name = "RealName",
     .waiting = {.overlay = "正在提交申请", .unknown = notKnownYet("实名认证", lookIn("个人信息").c_str())},
     .posts = {kNotificationModifySuccess}},
    // Both exactly as typed: the server checks them.
    posting(
        &AccountRequest::getRealNameCheckWithDict, +[](const RealName& r) {
            return base::Value{{"cardNumber", r.cardNumber}, {"userRealname", r.name}};
        }));

const Road<Photo> kAvatar =
    road<Photo>({.name = "Avatar",
                 .waiting = {.holdStep = false, .overlay = "正在上传个人头像"},
                 .words = Words::Own,
                 .ownWords = "上传头像成功",
                 .acceptedInOverlay = 0.5,
                 .refusedInOverlay = 0.5,
                 .posts = {kNotificationModifySuccess}},
                [](const std::shared_ptr<RequestIntent>& intent, const Photo& photo) {
                    // The upload wrapper's failure block takes only a message, so the refusal is
                    // passed on with code 0.
                    auto [accepted, refused] = BaseRequest::answersTo(intent);
                    AccountRequest{intent}.getUpLoadMyHeadImageWithArrFilePath(
                        {photo.path}, std::move(accepted),
                        [refused = std::move(refused)](const std::string& message) { refused(0, message); });
                });

const Road<IdentityPhotos> kIdentityPhotos = road<IdentityPhotos>(
    {.name = "IdentityPhotos",
     .waiting = {.overlay = "正在上传证件照"},
     .words = Words::Own,
     .ownWords = "上传证件照成功",
     // The result stays in the overlay until the step leaves.
     .acceptedInOverlay = 2.0,
     .posts = {kNotificationModifySuccess}},
    [](const std::shared_ptr<RequestIntent>& intent, const IdentityPhotos& photos) {
        // The first outcome of the attempt counts: the back's answer, a failure, or the deadline.
        struct Attempt {
            bool frontTaken = false;
            bool over = false;
        };
        // Shared by the deadline and the front's and back's blocks. Whichever sets over first
        // decides the outcome; later ones return without effect.
        auto attempt = std::make_shared<Attempt>();
        auto [accepted, failed] = BaseRequest::answersTo(intent);
        auto refused = [attempt, failed = std::move(failed)](const std::string& message) {
            if (attempt->over) return;
            attempt->over = true;
            failed(0, message);
        };
        // The deadline is never cancelled: when it fires after an answer, refused returns at once
        // because over is set. Its message names the photo that did not get through: the back once
        // the front was taken, otherwise the front.
        base::RunLoop::main().after(net::requestTimeout(), [attempt, refused] {
            refused((attempt->frontTaken ? kBackNotSent : kFrontNotSent) +
                    net::Error::describe(net::ErrorKind::TimedOut));
        });
        // The front goes first. Its answer is ignored, and only its success starts the back's
        // upload. A front failure reaches refused without a prefix.
        AccountRequest{intent}.getUpIndentificationFrontPhotoWithArr(
            {photos.front},
            [intent, attempt, back = photos.back, accepted = std::move(accepted),
             refused](const base::Value&) {
                if (attempt->over) return;
                attempt->frontTaken = true;
                AccountRequest{intent}.getUpIndentificationBehindPhotoWithArr(
                    {back},
                    [attempt, accepted](base::Value& answer) {
                        if (attempt->over) return;
                        attempt->over = true;
                        // The back's answer is what the intent accepts.
                        accepted(answer);
                    },
                    // The front is with the service: the user learns that the back is not.
                    [refused](const std::string& message) {
                        // An empty message passes through as it is, so it never becomes the bare
                        // prefix. Any other message is prefixed with kBackNotSent.
                        refused(message.empty() ? message : kBackNotSent + message);
                    });
            },
            refused);
    });

// ---- funds ---------------------------------------------------------------------------------------

namespace {
// The policy both card-binding roads share, differing only in name. It lists "bindBankSuccess"
// among the waiting step's reloads, and posts that name and kNotificationModifySuccess.
SendingRoad cardBinding(const char* name) {
    return {.name = name,
            .waiting = {.overlay = "",
                        .unknown = notKnownYet("绑卡", lookIn("银行卡").c_str()),
                        .reloads = {"bindBankSuccess"}},
            .posts = {kNotificationModifySuccess, "bindBankSuccess"}};
}
base::Value cardFields(const CardBinding& r) {
    return base::Value{{"bankPhone", r.bankPhone}, {"bankAccount", r.bankAccount}};
}
} // namespace

// The two roads send the same fields through different endpoint wrappers.
const Road<CardBinding> kCardBindingTL = road<CardBinding>(
    cardBinding("CardBindingTL"), posting(&AccountRequest::AccountAddBankWithDict, &cardFields));
const Road<CardBinding> kCardBindingFY = road<CardBinding>(
    cardBinding("CardBindingFY"), posting(&AccountRequest::AccountAddBankFYWithDict, &cardFields));

const Road<RechargeOrder> kRechargeCode = road<RechargeOrder>(
    {.name = "RechargeCode", .waiting = {.holdStep = false, .overlay = ""}, .words = Words::None},
    posting(
        &AccountRequest::getRechargeCodeWithDict, +[](const RechargeOrder& r) {
            // The money goes as typed. The fee goes as its value's text, or as an empty field
            // while the fee is unknown.
            return base::Value{{"rechargeMoney", r.money.text},
                               {"rechargeFee", r.fee ? r.fee->toString() : std::string()}};
        }));

const Road<RechargePayment> kRecharge = road<RechargePayment>(
    {.name = "Recharge",
     .waiting = {.overlay = "", .unknown = notKnownYet("充值", lookIn("交易记录").c_str())},
     .posts = {"rechargeSuccess"}},
    posting(
        &AccountRequest::CommitRechargeCodeWithDict, +[](const RechargePayment& r) {
            // The recharge order's id goes as "rechargeSerialNo", beside the payment's SMS code
            // and signpay.
            return base::Value{
                {"smsCode", r.smsCode}, {"signpay", r.signpay}, {"rechargeSerialNo", r.orderId}};
        }));

// Asks for the withdrawal's SMS code through the same wrapper and field as kResetCode; only the
// road's policy differs.
const Road<PhoneCode> kWithdrawalCode =
    road<PhoneCode>({.name = "WithdrawalCode", .waiting = {.holdStep = false}},
                    posting(
                        &BenRequest::resetPwdGetCodeDict, +[](const PhoneCode& r) {
                            return base::Value{{"userPhone", r.phone}};
                        }));

const Road<WithdrawalOrder> kWithdrawal = road<WithdrawalOrder>(
    {.name = "Withdrawal",
     .waiting = {.unknown = notKnownYet("提现", lookIn("交易记录").c_str())},
     .posts = {"cashSuccess"}},
    posting(
        &AccountRequest::getCashCommitWithDict, +[](const WithdrawalOrder& r) {
            // The amount goes as typed and the trade password encrypted; the SMS code and mobile
            // go as given.
            return base::Value{{"cashTotal", r.withdrawal.money.text},
                               {"payPassword", passwordField(r.withdrawal.tradePassword)},
                               {"verify", r.verify},
                               {"mobile", r.mobile}};
        }));

const Road<NoFields> kTradeRecordKinds =
    road<NoFields>({.name = "TradeRecordKinds", .waiting = {.holdStep = false}, .words = Words::None},
                   posting(&AccountRequest::getRecordConditionsWithDict, &none));

// ---- investing -----------------------------------------------------------------------------------

const Road<TenderOrder> kTender = road<TenderOrder>(
    {.name = "Tender",
     .waiting = {.overlay = "正在投资", .unknown = notKnownYet("投资", lookIn("交易记录").c_str())}},
    posting(
        &BenRequest::getTenderWithDict, +[](const TenderOrder& r) {
            // Starts from the tender's own fields, then adds the fixed source and the encrypted
            // pay password. Without a bid password, "tenderPassword" keeps the product's flag from
            // tenderFields.
            base::Value form = tenderFields(r.tender);
            form["tenderFrom"] = "3";
            form["payPassword"] = passwordField(r.passwords.payPassword);
            // A directed product's bid password, trimmed, in place of the product's flag.
            if (r.passwords.bidPassword)
                form["tenderPassword"] = Calculate::trimmingWhitespaceAndNewlines(*r.passwords.bidPassword);
            return form;
        }));

const Road<TransferPurchase> kTransferPurchase = road<TransferPurchase>(
    {.name = "TransferPurchase",
     .waiting = {.overlay = "", .unknown = notKnownYet("购买", lookIn("交易记录").c_str())}},
    posting(
        &BenRequest::TransferPriceDict, +[](const TransferPurchase& r) {
            // The price goes as typed, the pay password encrypted.
            return base::Value{{"transferId", r.transferId},
                               {"auctionMoney", r.price.text},
                               {"payPassword", passwordField(r.payPassword)}};
        }));

// ---- red envelopes and invitations --------------------------------------------------------------

const Road<NoFields> kGiveOutCheck = road<NoFields>({.name = "GiveOutCheck", .words = Words::None},
                                                    posting(&BenRequest::shareRedBtnWithDict, &none));

// Sends no fields and shows no words. An unknown outcome points the user to the red-envelope page.
const Road<NoFields> kUseExperienceMoney =
    road<NoFields>({.name = "UseExperienceMoney",
                    .waiting = {.unknown = notKnownYet("体验金使用", lookIn("我的红包").c_str())},
                    .words = Words::None},
                   posting(&BenRequest::useExperienceMoneyWithDict, &none));

const Road<NoFields> kInvitationSummary =
    road<NoFields>({.name = "InvitationSummary", .waiting = {.holdStep = false}, .words = Words::None},
                   posting(&AccountRequest::getInviteAwardWithDict, &none));

// ---- messages ------------------------------------------------------------------------------------

const Road<NoFields> kMarkMessagesRead = road<NoFields>(
    {.name = "MarkMessagesRead", .waiting = {.holdStep = false}, .words = Words::None, .posts = {"readMsg"}},
    posting(
        &AccountRequest::getSetMessageStatusWithDict, +[](const NoFields&) {
            // The record carries nothing; the one field sent is fixed.
            return base::Value{{"messageStatus", "0"}};
        }));

// Every road constant defined above, 33 in all, in definition order. They are namespace-scope
// constants, so the pointers stay valid for the program's whole run.
std::vector<const SendingRoad*> all() {
    return {&kLogin,
            &kLogout,
            &kRegistrationNumberCheck,
            &kRegistrationCode,
            &kRegistration,
            &kResetCode,
            &kPasswordReset,
            &kPasswordStepCode,
            &kEmailCode,
            &kCodeCheck,
            &kLoginPassword,
            &kPayPassword,
            &kEmailBinding,
            &kUserName,
            &kAddressAdded,
            &kAddressChanged,
            &kAddressRemoved,
            &kRealName,
            &kAvatar,
            &kIdentityPhotos,
            &kCardBindingTL,
            &kCardBindingFY,
            &kRechargeCode,
            &kRecharge,
            &kWithdrawalCode,
            &kWithdrawal,
            &kTradeRecordKinds,
            &kTender,
            &kTransferPurchase,
            &kGiveOutCheck,
            &kUseExperienceMoney,
            &kInvitationSummary,
            &kMarkMessagesRead};
}

} // namespace roads
