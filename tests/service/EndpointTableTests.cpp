// Every endpoint of the catalogue, posted as the client posts it: one accepted call and, where the
// endpoint refuses anything, a refused one, each against a fresh service.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "HttpsClient.h"
#include "service/TestService.h"

using servicetest::Answer;
using servicetest::HttpsClient;
using servicetest::kJpeg;
using testsupport::TestService;
using Form = std::map<std::string, std::string>;

namespace {

// TestService fixes the code it sends to this value, so a row can fill a code field without
// reading it back from the service. A field holding it is still refused where no code was asked
// for first, as the wrong-code rows for registration and e-mail binding expect.
const char* kCode = TestService::kCode;
// A resident identity number with a valid check character.
std::string identityNumber(const std::string& first17) {
    // These are the weights of the check-character sum, one for each of the 17 leading digits.
    // Callers pass exactly 17 decimal digits: the loop reads 17 characters and takes each as a
    // digit without checking it.
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // The weighted sum decides the check character. Only its remainder modulo 11 is used, so the
    // sum can never overflow for 17 digits.
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * weights[i];
    // The remainder indexes an 11-character table. For 33010219880512341 the weighted sum is 251,
    // and 251 % 11 is 9. Index 9 of the table is '3', so the number returned is
    // 330102198805123413.
    return first17 + "10X98765432"[sum % 11];
}

// The first 8 bytes are the PNG signature and are copied with an explicit length, followed by
// filler. This gives an upload that reads as an image but not as a JPEG, for the rows where the
// service must refuse a non-JPEG card back or avatar.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "not-a-jpeg";

// Each row names the path to post, the session to post in, how to build the body, and the envelope
// to expect back. Each row runs against its own fresh service.
struct Case {
    // Gives the test its name after each character that is not a letter or digit is replaced. Two
    // rows whose names map to the same text would collide in the suite.
    std::string name;
    std::string path;
    // With "demo", the client logs in with the demo account's phone and password before the form
    // is built. With "new", it logs in with the new user's phone and abc12345. Any other value
    // posts without a session.
    std::string as; // "demo", "new" or "" (no session)
    // Runs after the login and before the request, so any setup posts it makes go out in the same
    // session as the request itself. The Form it returns is the posted body; it is not sent when
    // uploadPart is set.
    std::function<Form(HttpsClient&, TestService&)> form;
    // "0" marks a row that is accepted. The catalogue test counts these rows per path.
    std::string code;    // expected "code"
    // An empty string checks nothing, because finding "" in any message succeeds at position 0.
    std::string message; // expected part of "message" ("" = not checked)
    // When not empty, the request is a multipart upload of uploadBytes under this part name
    // instead of a form post. The Form from form is then discarded, although form still runs.
    std::string uploadPart = "";
    std::string uploadBytes = "";
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.path;
}

// Wraps a fixed body for rows that need no setup. The lambda copies f and ignores the client and
// the service.
std::function<Form(HttpsClient&, TestService&)> just(Form f) {
    // The capture is by value, so the returned function holds its own copy of the body. That copy
    // outlives the temporary passed in.
    return [f](HttpsClient&, TestService&) { return f; };
}

// Asks for a code for phone on the SMS endpoint without a contentType and drops the answer. The
// code then waits in the service for the next request that names the same phone.
void sendCode(HttpsClient& c, const std::string& phone) {
    // The blank inside the path is part of the catalogue's spelling of this endpoint. Removing it
    // would post to a path the service does not serve.
    c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", {{"mobile", phone}});
}

// Fills the nine fields of a delivery address, of which only tel varies. The short-phone row
// passes ten digits, and the others pass eleven.
Form address(const std::string& tel) {
    return {{"recivename", "王芳"}, {"province", "上海市"},      {"city", "上海市"},
            {"area", "浦东新区"},   {"street", "世纪大道100号"}, {"postnumber", "200120"},
            {"tel", tel},           {"nickname", "公司"},        {"mainaddress", "1"}};
}

// Builds a tender body. The amount goes in twice, as shown and with ".00". The voucher fields stay
// blank, tenderPassword is "0", and payPassword is 123456 encrypted by TestService::des. The
// accepted tender row takes that as the demo account's pay password.
Form tender(const std::string& eid, const std::string& amount, const std::string& kind) {
    return {{"tenderAmount", amount + ".00"},
            {"tenderAmountShow", amount},
            {"borrowId", eid},
            {"bidKind", kind},
            {"eRedId", ""},
            {"shareRedIds", ""},
            {"eCouponId", ""},
            {"tenderPassword", "0"},
            {"tenderFrom", "3"},
            {"payPassword", TestService::des("123456")}};
}

// Builds the rows afresh on every call. It runs once when the suite is instantiated and again in
// the catalogue test, which reads only each row's path and code.
std::vector<Case> cases() {
    const std::string demo = TestService::kDemoPhone;
    // Sends a code to the demo phone and confirms it on updatePassword within the session. The
    // save-password endpoints need this step first; without it they answer 请先完成手机验证, as the
    // unverified row expects.
    auto verified = [demo](HttpsClient& c, TestService&) {
        // The code must be asked for before updatePassword, because updatePassword checks kCode
        // against the code last sent to this phone.
        sendCode(c, demo);
        c.post("/appUserAccount/updatePassword.app", {{"mobile", demo}, {"verify", kCode}});
    };
    // Asks for a recharge of 1000 with a fee of 2.00, which opens an order in the service. It then
    // builds the commit body from that order's orderId and signpay, with kCode as the SMS code.
    auto rechargeOrder = [](HttpsClient& c, TestService&) {
        Answer a = c.post("/appUserAccount/fyApiRechargesendSms.app",
                          {{"rechargeMoney", "1000"}, {"rechargeFee", "2.00"}});
        // The order fields are read from the answer's result. The body carries them back
        // unchanged, so the commit refers to the order this same session opened.
        const auto& order = base::entry(a.result(), "result");
        return Form{{"smsCode", kCode},
                    {"signpay", base::text(order, "signpay")},
                    {"rechargeSerialNo", base::text(order, "orderId")}};
    };
    // Certifies the session's user by real name, using a valid identity number. Binding a card is
    // refused before this step, as the uncertified row expects.
    auto certify = [](HttpsClient& c) {
        c.post("/appUserCenter/realNameCheck.app",
               {{"cardNumber", identityNumber("33010219880512341")}, {"userRealname", "李明"}});
    };
    // Rows come in groups by feature. Each path has at least one accepted row, and most have one
    // or more refused rows whose message pins the reason. A refused row differs from its accepted
    // neighbour in as few fields as possible, so the expected message can only come from that one
    // field. The row with 53 characters before the 12-character domain makes a 65-character e-mail
    // address.
    return {
        // Login and session.
        {"login", "/appUserCorrelation/login.app", "",
         just({{"userAccount", demo}, {"userPassword", TestService::des("abc12345")}}), "0", "登录成功"},
        {"login wrong password", "/appUserCorrelation/login.app", "",
         just({{"userAccount", demo}, {"userPassword", TestService::des("abc99999")}}), "1",
         "用户名或密码错误"},
        {"login by user name", "/appUserCorrelation/login.app", "",
         just({{"userAccount", "zhangwei88"}, {"userPassword", TestService::des("abc12345")}}), "0", ""},
        {"login undecipherable password", "/appUserCorrelation/login.app", "",
         just({{"userAccount", demo}, {"userPassword", "abc12345"}}), "1", "用户名或密码错误"},
        {"exit", "/appUserCorrelation/exit.app", "demo", just({}), "0", "退出成功"},
        {"account index", "/appUserAccount/accountIndex.app", "demo", just({}), "0", ""},
        // Codes, registration, reset.
        {"sms code", "/appUserCorrelation /getSMSVerifyCodeOfMobile.app", "", just({{"mobile", demo}}), "0",
         "验证码已发送"},
        {"sms code registered number", "/appUserCorrelation /getSMSVerifyCodeOfMobile.app", "",
         just({{"mobile", demo}, {"contentType", "sms注册"}}), "1", "该手机号已注册"},
        {"sms code bad number", "/appUserCorrelation /getSMSVerifyCodeOfMobile.app", "",
         just({{"mobile", "1380013"}}), "1", "请输入正确的手机号"},
        {"phone check", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", "13700137000"}, {"invitationCode", "BV8000"}}), "0", ""},
        {"phone check registered", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", demo}, {"invitationCode", ""}}), "1", "该手机号已注册"},
        {"phone check unknown invitation", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", "13700137000"}, {"invitationCode", "NOPE"}}), "1", "邀请码不存在"},
        {"phone check inviter's number", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", "13700137000"}, {"invitationCode", demo}}), "0", ""},
        {"phone check unregistered number as invitation", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", "13700137000"}, {"invitationCode", "13700137001"}}), "1", "邀请码不存在"},
        {"phone check inviter's number with a blank", "/appUserCorrelation/dealPhone.app", "",
         just({{"mobile", "13700137000"}, {"invitationCode", demo + " "}}), "1", "邀请码不存在"},
        {"register", "/appUserCorrelation/register.app", "",
         [](HttpsClient& c, TestService&) {
             // Asks for a registration code (contentType sms注册) for an unregistered number, so
             // kCode in the verify field matches it. The wrong-code row asks for nothing and sends
             // 000000.
             c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                    {{"mobile", "13700137000"}, {"contentType", "sms注册"}});
             // Both password fields carry the same encrypted text, and BV8000 is an invitation
             // code that dealPhone accepts. The passwords-differ row changes only the last
             // character of the second one.
             return Form{{"mobile", "13700137000"},
                         {"password", TestService::des("qwe12345")},
                         {"enterPassword", TestService::des("qwe12345")},
                         {"invitationCode", "BV8000"},
                         {"verify", kCode}};
         },
         "0", "注册成功"},
        {"register wrong code", "/appUserCorrelation/register.app", "",
         just({{"mobile", "13700137000"},
               {"password", TestService::des("qwe12345")},
               {"enterPassword", TestService::des("qwe12345")},
               {"invitationCode", ""},
               {"verify", "000000"}}),
         "1", "验证码错误"},
        {"register passwords differ", "/appUserCorrelation/register.app", "",
         just({{"mobile", "13700137000"},
               {"password", TestService::des("qwe12345")},
               {"enterPassword", TestService::des("qwe12346")},
               {"invitationCode", ""},
               {"verify", kCode}}),
         "1", "两次输入的密码不一致"},
        {"reset code", "/appUserCorrelation/getSMSVerifyCodeForReset.app", "", just({{"userPhone", demo}}),
         "0", ""},
        {"reset code unknown number", "/appUserCorrelation/getSMSVerifyCodeForReset.app", "",
         just({{"userPhone", "13700000000"}}), "1", "该手机号未注册"},
        {"reset password", "/appUserCorrelation/resetPassWord.app", "",
         [demo](HttpsClient& c, TestService&) {
             // The reset code is asked for on the reset endpoint for the demo phone. Its kCode
             // then goes into phoneCode.
             c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", demo}});
             // Both new passwords are equal and eight characters long. The short row sends two
             // characters and is refused with the 6-16位 message.
             return Form{{"userPassword", TestService::des("new12345")},
                         {"userPassword2", TestService::des("new12345")},
                         {"userPhone", demo},
                         {"phoneCode", kCode}};
         },
         "0", "密码重置成功"},
        {"reset password short", "/appUserCorrelation/resetPassWord.app", "",
         just({{"userPassword", TestService::des("a1")},
               {"userPassword2", TestService::des("a1")},
               {"userPhone", demo},
               {"phoneCode", kCode}}),
         "1", "6-16位"},
        // Passwords while logged in.
        {"verify phone", "/appUserAccount/updatePassword.app", "demo",
         [demo](HttpsClient& c, TestService&) {
             // A code is sent before the body is built, so kCode in verify matches the code now
             // waiting for the demo phone.
             sendCode(c, demo);
             return Form{{"mobile", demo}, {"verify", kCode}};
         },
         "0", ""},
        {"verify phone wrong code", "/appUserAccount/updatePassword.app", "demo",
         [demo](HttpsClient& c, TestService&) {
             // A code is sent here as well. The refusal therefore comes from 111111 not matching
             // it, not from there being no code at all.
             sendCode(c, demo);
             return Form{{"mobile", demo}, {"verify", "111111"}};
         },
         "1", "验证码错误"},
        {"new login password", "/appUserAccount/saveUpdatePassword.app", "demo",
         [verified](HttpsClient& c, TestService& s) {
             // The phone is verified first, so the only thing judged is the pair of new passwords.
             verified(c, s);
             return Form{{"newPassword", TestService::des("abc54321")},
                         {"enterPassword", TestService::des("abc54321")}};
         },
         "0", "登录密码修改成功"},
        {"new login password unverified", "/appUserAccount/saveUpdatePassword.app", "demo",
         just({{"newPassword", TestService::des("abc54321")},
               {"enterPassword", TestService::des("abc54321")}}),
         "1", "请先完成手机验证"},
        {"new pay password", "/appUserAccount/savePayPassword.app", "demo",
         [verified](HttpsClient& c, TestService& s) {
             // Verified the same way as for the login password, so the refusal in the neighbouring
             // row can only come from the pay passwords.
             verified(c, s);
             return Form{{"payPassword", TestService::des("654321")},
                         {"enterPayPassword", TestService::des("654321")}};
         },
         "0", "支付密码设置成功"},
        {"new pay password differs", "/appUserAccount/savePayPassword.app", "demo",
         [verified](HttpsClient& c, TestService& s) {
             // Verification passes here, so the 两次输入的密码不一致 refusal comes from the second pay
             // password differing in its last digit.
             verified(c, s);
             return Form{{"payPassword", TestService::des("654321")},
                         {"enterPayPassword", TestService::des("654320")}};
         },
         "1", "两次输入的密码不一致"},
        // Recharge.
        {"recharge information", "/appUserAccount/toRecharge.app", "demo", just({}), "0", ""},
        {"recharge information without card", "/appUserAccount/toRecharge.app", "new", just({}), "1",
         "请先绑定银行卡"},
        {"online recharge", "/appUserAccount/onlineRecharge.app", "demo", just({}), "0", ""},
        {"recharge code", "/appUserAccount/fyApiRechargesendSms.app", "demo",
         just({{"rechargeMoney", "1000"}, {"rechargeFee", "2.00"}}), "0", ""},
        {"recharge code below minimum", "/appUserAccount/fyApiRechargesendSms.app", "demo",
         just({{"rechargeMoney", "50"}, {"rechargeFee", "0.15"}}), "1", "充值金额不能小于最小充值金额100元"},
        {"recharge code wrong fee", "/appUserAccount/fyApiRechargesendSms.app", "demo",
         just({{"rechargeMoney", "1000"}, {"rechargeFee", "0.00"}}), "1", "手续费有误"},
        {"recharge commit", "/appUserAccount/fyApiRecharge.app", "demo", rechargeOrder, "0", "充值成功"},
        {"recharge commit without order", "/appUserAccount/fyApiRecharge.app", "demo",
         just({{"smsCode", kCode}, {"signpay", ""}, {"rechargeSerialNo", ""}}), "1", "充值订单不存在"},
        {"recharge commit wrong code", "/appUserAccount/fyApiRecharge.app", "demo",
         [rechargeOrder](HttpsClient& c, TestService& s) {
             // Opens a real order and then replaces only the SMS code. The refusal is therefore
             // about the code, not a missing order, which the row with empty fields covers
             // instead.
             Form f = rechargeOrder(c, s);
             f["smsCode"] = "999999";
             return f;
         },
         "1", "验证码错误"},
        // Withdrawal.
        {"withdraw information", "/appUserAccount/withdraw.app", "demo", just({}), "0", ""},
        {"withdraw information without card", "/appUserAccount/withdraw.app", "new", just({}), "1",
         "请先绑定银行卡"},
        {"withdraw", "/appUserAccount/applyWithDraw.app", "demo",
         [demo](HttpsClient& c, TestService&) {
             // The withdrawal's code is asked for on the reset-code endpoint, and kCode then fills
             // verify. The refused withdrawal rows skip this step and are refused for the pay
             // password or the amount.
             c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", demo}});
             return Form{{"cashTotal", "1000"},
                         {"payPassword", TestService::des("123456")},
                         {"verify", kCode},
                         {"mobile", demo}};
         },
         "0", "提现申请已提交"},
        {"withdraw wrong pay password", "/appUserAccount/applyWithDraw.app", "demo",
         just({{"cashTotal", "1000"},
               {"payPassword", TestService::des("999999")},
               {"verify", kCode},
               {"mobile", demo}}),
         "1", "支付密码错误"},
        {"withdraw above balance", "/appUserAccount/applyWithDraw.app", "demo",
         just({{"cashTotal", "99999"},
               {"payPassword", TestService::des("123456")},
               {"verify", kCode},
               {"mobile", demo}}),
         "1", "提现金额不能超过账户余额"},
        // Bank cards.
        {"bank card", "/appUserAccount/bankCard.app", "demo", just({}), "0", ""},
        {"bind card", "/appUserAccount/addBankCard.app", "new",
         [certify](HttpsClient& c, TestService&) {
             // Certifies first, so only the card number and bank phone are judged. The rows with
             // other lengths differ from this one in the card number alone.
             certify(c);
             // A 19-digit card number is accepted. The rows with 15 and 20 digits expect
             // 请输入正确的银行卡号.
             return Form{{"bankPhone", "13900139000"}, {"bankAccount", "6222021234567890123"}};
         },
         "0", "银行卡绑定成功"},
        {"bind card of 15 digits", "/appUserAccount/addBankCard.app", "new",
         [certify](HttpsClient& c, TestService&) {
             certify(c);
             // The same number cut to 15 digits, after certification, so the length is the only
             // cause of the refusal.
             return Form{{"bankPhone", "13900139000"}, {"bankAccount", "622202123456789"}};
         },
         "1", "请输入正确的银行卡号"},
        {"bind card of 20 digits", "/appUserAccount/addBankCard.app", "new",
         [certify](HttpsClient& c, TestService&) {
             certify(c);
             // The same number with one digit added, giving 20, which is refused as well.
             return Form{{"bankPhone", "13900139000"}, {"bankAccount", "62220212345678901234"}};
         },
         "1", "请输入正确的银行卡号"},
        {"bind card uncertified", "/appUserAccount/addBankCard.app", "new",
         just({{"bankPhone", "13900139000"}, {"bankAccount", "6222021234567890123"}}), "1",
         "请先完成实名认证"},
        {"bind card (other company)", "/appUserAccount/addBankCardFy.app", "new",
         [certify](HttpsClient& c, TestService&) {
             // Certifies the new user before binding on the second card endpoint. The demo account
             // already holds a card, so binding there is refused with the one-card limit.
             certify(c);
             // A 16-digit number is accepted on addBankCardFy.
             return Form{{"bankPhone", "13900139000"}, {"bankAccount", "6217001234567890"}};
         },
         "0", "银行卡绑定成功"},
        {"bind second card", "/appUserAccount/addBankCardFy.app", "demo",
         just({{"bankPhone", demo}, {"bankAccount", "6217001234567890"}}), "1", "每个账户限绑定1张银行卡"},
        // Records.
        {"account log", "/appUserAccount/accountLog.app", "demo",
         just({{"numPerPage", "15"}, {"pageNum", "1"}, {"tradeCode", ""}}), "0", ""},
        {"account log unknown type", "/appUserAccount/accountLog.app", "demo",
         just({{"numPerPage", "15"}, {"pageNum", "1"}, {"tradeCode", "99"}}), "1", "交易类型不正确"},
        {"trade conditions", "/appUserAccount/conditions.app", "demo", just({}), "0", ""},
        {"assets", "/appUserAccount/moneyLog.app", "demo", just({}), "0", ""},
        // Profile.
        {"user name", "/appUserAccount/changeUserAccount.app", "new", just({{"userAccount", "licheng2026"}}),
         "0", ""},
        {"user name set twice", "/appUserAccount/changeUserAccount.app", "demo",
         just({{"userAccount", "another1"}}), "1", "用户名只能设置一次"},
        {"e-mail code", "/appUserAccount/verifyEmail.app", "demo", just({{"email", "zhangwei@example.com"}}),
         "0", ""},
        {"e-mail code bad address", "/appUserAccount/verifyEmail.app", "demo", just({{"email", "zhangwei"}}),
         "1", "请输入正确的邮箱地址"},
        {"e-mail code address past 64 characters", "/appUserAccount/verifyEmail.app", "demo",
         just({{"email", std::string(53, 'z') + "@example.com"}}), "1", "请输入正确的邮箱地址"},
        {"bind e-mail", "/appUserAccount/getcheckEmail.app", "demo",
         [](HttpsClient& c, TestService&) {
             // Asks for the e-mail code before binding. The wrong-code row sends kCode without
             // asking for a code and gets 邮箱验证码错误.
             c.post("/appUserAccount/verifyEmail.app", {{"email", "zhangwei@example.com"}});
             // The address must be the same one the code was sent to. The binding is looked up by
             // the address posted in email.
             return Form{{"rand", kCode}, {"email", "zhangwei@example.com"}};
         },
         "0", "邮箱绑定成功"},
        {"bind e-mail wrong code", "/appUserAccount/getcheckEmail.app", "demo",
         just({{"rand", kCode}, {"email", "zhangwei@example.com"}}), "1", "邮箱验证码错误"},
        {"real name", "/appUserCenter/realNameCheck.app", "new",
         just({{"cardNumber", identityNumber("33010219880512341")}, {"userRealname", "李明"}}), "0",
         "实名认证成功"},
        {"real name bad number", "/appUserCenter/realNameCheck.app", "new",
         just({{"cardNumber", "3301021988051234XX"}, {"userRealname", "李明"}}), "1", "身份证号码格式不正确"},
        {"real name twice", "/appUserCenter/realNameCheck.app", "demo",
         just({{"cardNumber", identityNumber("33010219880512341")}, {"userRealname", "张伟"}}), "1",
         "您已完成实名认证"},
        {"card front", "/appUserAccount/cardImgfront.app", "demo", just({}), "0", "", "front", kJpeg},
        {"card front wrong part", "/appUserAccount/cardImgfront.app", "demo", just({}), "1", "请选择证件照片",
         "file", kJpeg},
        {"card back", "/appUserAccount/cardImgreverse.app", "demo", just({}), "0", "", "reverse", kJpeg},
        {"card back not JPEG", "/appUserAccount/cardImgreverse.app", "demo", just({}), "1", "JPEG", "reverse",
         kPng},
        {"avatar", "/appUserAccount/headPhoto.app", "demo", just({}), "0", "头像上传成功", "file", kJpeg},
        {"avatar not JPEG", "/appUserAccount/headPhoto.app", "demo", just({}), "1", "头像须为JPEG图片",
         "file", kPng},
        {"service phone", "/appUserCorrelation/showPhone.app", "", just({}), "0", ""},
        // Messages.
        {"messages", "/appUserAccount/myMessages.app", "demo",
         just({{"pageNum", "1"}, {"numPerPage", "8"}, {"messageStatus", ""}}), "0", ""},
        {"messages bad page", "/appUserAccount/myMessages.app", "demo",
         just({{"pageNum", "abc"}, {"numPerPage", "8"}, {"messageStatus", ""}}), "1", "页码不正确"},
        {"message", "/appUserAccount/getMessageById.app", "demo", just({{"messageId", "M1006"}}), "0", ""},
        {"message unknown", "/appUserAccount/getMessageById.app", "demo", just({{"messageId", "M0"}}), "1",
         "消息不存在"},
        {"mark all read", "/appUserAccount/setmyMessages.app", "demo", just({{"messageStatus", "0"}}), "0",
         ""},
        {"mark all read bad status", "/appUserAccount/setmyMessages.app", "demo",
         just({{"messageStatus", "1"}}), "1", "消息状态不正确"},
        // Addresses.
        {"addresses", "/appUserCenter/getUserPostaddresses.app", "demo", just({}), "0", ""},
        {"add address", "/appUserCenter/addUserPostaddress.app", "demo", just(address("13800138000")), "0",
         ""},
        {"add address short phone", "/appUserCenter/addUserPostaddress.app", "demo",
         just(address("1380013800")), "1", "请填写11位手机号"},
        {"add address past twenty", "/appUserCenter/addUserPostaddress.app", "demo",
         [](HttpsClient& c, TestService&) {
             // Posts twenty addresses first. Whatever the demo account already held, the list is
             // then at the twenty the refusal message names, so the row's own add is refused.
             for (int i = 0; i < 20; ++i)
                 c.post("/appUserCenter/addUserPostaddress.app", address("13800138000"));
             // This add is the one posted and judged after the twenty setup posts.
             return address("13800138000");
         },
         "1", "收货地址最多保存20个"},
        {"change address", "/appUserCenter/updateUserPostaddress.app", "demo",
         [](HttpsClient&, TestService&) {
             // A6002 is an address the demo account holds, as the accepted change and delete rows
             // expect. A0 names no address.
             Form f = address("13800138000");
             // The id goes in next to the nine address fields. Without it the change would name no
             // address.
             f["postaddressid"] = "A6002";
             return f;
         },
         "0", ""},
        {"change unknown address", "/appUserCenter/updateUserPostaddress.app", "demo",
         [](HttpsClient&, TestService&) {
             // The same body as the accepted change, except for an id that names no address.
             Form f = address("13800138000");
             f["postaddressid"] = "A0";
             return f;
         },
         "1", "收货地址不存在"},
        {"delete address", "/appUserCenter/deleteUserPostaddressByID.app", "demo",
         just({{"postaddressid", "A6002"}}), "0", ""},
        {"delete unknown address", "/appUserCenter/deleteUserPostaddressByID.app", "demo",
         just({{"postaddressid", "A0"}}), "1", "收货地址不存在"},
        // Invitations.
        {"invitations", "/appUserAccount/inviteFriend.app", "demo",
         just({{"pageNum", "1"}, {"numPerPage", "1"}}), "0", ""},
        {"invitations bad size", "/appUserAccount/inviteFriend.app", "demo",
         just({{"pageNum", "1"}, {"numPerPage", "0"}}), "1", "每页条数不正确"},
        {"invitation summary", "/appUserCenter/toInviteUserFriendMain.app", "demo", just({}), "0", ""},
        // My investments.
        {"in bidding", "/appUserAccount/inBidPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"bidkind", ""}}), "0", ""},
        {"in bidding unknown kind", "/appUserAccount/inBidPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"bidkind", "99"}}), "1", "项目类型不正确"},
        {"repaying", "/appUserAccount/inRepayingPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", "3"}, {"bidkind", ""}}), "0", ""},
        {"repaying bad status", "/appUserAccount/inRepayingPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", "5"}, {"bidkind", ""}}), "1",
         "投资状态不正确"},
        {"transferred", "/appUserAccount/transfered.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", "7"}, {"bidkind", ""}}), "0", ""},
        {"transferred bad status", "/appUserAccount/transfered.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderStatus", "3"}, {"bidkind", ""}}), "1",
         "投资状态不正确"},
        {"repayment plan", "/appUserAccount/inRepayingDetail.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderId", "T20003"}}), "0", ""},
        {"repayment plan unknown", "/appUserAccount/inRepayingDetail.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"tenderId", "T0"}}), "1", "投资记录不存在"},
        {"demand investments", "/appUserAccount/queryInvestRedeem.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}}), "0", ""},
        {"demand investments bad page", "/appUserAccount/queryInvestRedeem.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "0"}}), "1", "页码不正确"},
        {"sold transfers", "/appUserAccount/queryTransfer.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}}), "0", ""},
        // Vouchers.
        {"red envelopes", "/extension/redList.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useRed"}}), "0", ""},
        {"red envelopes bad list", "/extension/redList.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "all"}}), "1", "红包状态不正确"},
        {"coupons", "/extension/getCouponUserPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "inCoupon"}}), "0", ""},
        {"coupons bad list", "/extension/getCouponUserPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useRed"}}), "1", "加息券状态不正确"},
        {"experience money", "/extension/getExperienceMoneyPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useE"}}), "0", ""},
        {"experience money bad list", "/extension/getExperienceMoneyPage.app", "demo",
         just({{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "x"}}), "1", "体验金状态不正确"},
        {"share envelopes", "/extension/redShareList.app", "demo",
         just({{"redType", "8"}, {"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "usedRed"}}), "0", ""},
        {"share envelopes wrong type", "/extension/redShareList.app", "demo",
         just({{"redType", "1"}, {"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "useRed"}}), "1",
         "红包类型不正确"},
        {"use experience money", "/extension/useExperienceMoney.app", "demo", just({}), "0",
         "体验金使用成功"},
        {"use experience money twice", "/extension/useExperienceMoney.app", "demo",
         [](HttpsClient& c, TestService&) {
             // The first use spends the account's experience money, so the row's own use finds
             // none left and is refused with 暂无可用体验金.
             c.post("/extension/useExperienceMoney.app");
             // An empty body suffices here, because the endpoint takes no fields.
             return Form{};
         },
         "1", "暂无可用体验金"},
        {"share button", "/extension/shareRedButton.app", "demo", just({}), "0", ""},
        {"chooser envelopes", "/appBorrowTender/getRedList.app", "demo",
         just({{"borrowEid", "BV2612011"}, {"minMoney", "5000"}, {"rel", "useRed"}}), "0", ""},
        {"chooser envelopes novice product", "/appBorrowTender/getRedList.app", "demo",
         just({{"borrowEid", "BV2612001"}, {"minMoney", "5000"}, {"rel", "useRed"}}), "1",
         "新手标不能使用红包"},
        {"chooser unusable envelopes", "/appBorrowTender/getNoRedList.app", "demo",
         just({{"rel", "usedRed"}}), "0", ""},
        {"chooser unusable envelopes bad list", "/appBorrowTender/getNoRedList.app", "demo",
         just({{"rel", "useRed"}}), "1", "红包状态不正确"},
        // Products and transfers.
        {"home", "/appIndex/getBanner.app", "", just({}), "0", ""},
        {"products", "/appBorrowTender/getTenderBorrows.app", "", just({{"loanType", ""}, {"pageNum", "1"}}),
         "0", ""},
        {"products unknown type", "/appBorrowTender/getTenderBorrows.app", "",
         just({{"loanType", "GU_PIAO"}, {"pageNum", "1"}}), "1", "项目类型不正确"},
        {"product", "/appBorrowTender/getBorrowDetail.app", "", just({{"borrowEid", "BV2612011"}}), "0", ""},
        {"demand product", "/appBorrowTender/getBorrowDetail.app", "", just({{"borrowEid", "HQ000001"}}), "0",
         ""},
        {"product unknown", "/appBorrowTender/getBorrowDetail.app", "", just({{"borrowEid", "BV0"}}), "1",
         "项目不存在"},
        {"product (index)", "/appIndex/borrowDetail.app", "", just({{"borrowEid", "BV2612011"}}), "0", ""},
        {"product (index) unknown", "/appIndex/borrowDetail.app", "", just({{"borrowEid", ""}}), "1",
         "项目不存在"},
        {"product records", "/appBorrowTender/getTenderBorrowRecord.app", "",
         just({{"borrowEid", "BV2612011"}, {"pageNum", "1"}}), "0", ""},
        {"product records unknown", "/appBorrowTender/getTenderBorrowRecord.app", "",
         just({{"borrowEid", "BV0"}, {"pageNum", "1"}}), "1", "项目不存在"},
        {"product filter", "/appUserAccount/borrowConditions.app", "", just({}), "0", ""},
        {"transfers", "/appBorrowTender/appTransferList.app", "",
         just({{"loanType", "ZU_LIN"}, {"pageNum", "1"}}), "0", ""},
        {"transfers unknown type", "/appBorrowTender/appTransferList.app", "",
         just({{"loanType", "X"}, {"pageNum", "1"}}), "1", "项目类型不正确"},
        {"transfer", "/appBorrowTender/getBorrowTransferDetail.app", "",
         just({{"borrowTransId", "TR26120101"}}), "0", ""},
        {"transfer unknown", "/appBorrowTender/getBorrowTransferDetail.app", "",
         just({{"borrowTransId", "TR0"}}), "1", "债权转让不存在"},
        {"transfer bids", "/appBorrowTender/getTransferAutionByTransferId.app", "",
         just({{"transferId", "TR26120105"}, {"pageNum", "1"}}), "0", ""},
        {"transfer bids unknown", "/appBorrowTender/getTransferAutionByTransferId.app", "",
         just({{"transferId", "TR0"}, {"pageNum", "1"}}), "1", "债权转让不存在"},
        {"tender", "/appBorrowTender/ saveTender.app", "demo", just(tender("BV2612011", "1000", "1")), "0",
         "投资成功"},
        {"tender below minimum", "/appBorrowTender/ saveTender.app", "demo",
         just(tender("BV2612022", "500", "2")), "1", "投资金额不能小于起投金额1000元"},
        {"tender sold out", "/appBorrowTender/ saveTender.app", "demo",
         just(tender("BV2612014", "1000", "1")), "1", "该项目已满标"},
        {"tender past its deadline", "/appBorrowTender/ saveTender.app", "demo",
         [](HttpsClient&, TestService& svc) {
             // Not sold out, but its bidding time is over.
             svc.service().withApi([](service::Api& api) {
                 (*api.store.product("BV2612011"))["deadline"] = static_cast<int64_t>(api.store.now());
             });
             // The body is the accepted tender row's body, so only the changed deadline can cause
             // the refusal.
             return tender("BV2612011", "1000", "1");
         },
         "1", "该项目投标已结束"},
        {"tender above balance", "/appBorrowTender/ saveTender.app", "demo",
         just(tender("BV2612031", "60000", "3")), "1", "账户余额不足"},
        {"tender uncertified", "/appBorrowTender/ saveTender.app", "new",
         just(tender("BV2612011", "1000", "1")), "1", "请先完成实名认证"},
        {"tender wrong directed password", "/appBorrowTender/ saveTender.app", "demo",
         just(tender("BV2612046", "10000", "4")), "1", "定向标密码错误"},
        {"transfer purchase", "/appBorrowTender/saveAppTransferPrice.app", "demo",
         just({{"transferId", "TR26120101"},
               {"auctionMoney", "9850"},
               {"payPassword", TestService::des("123456")}}),
         "0", "购买成功"},
        {"transfer purchase ended", "/appBorrowTender/saveAppTransferPrice.app", "demo",
         just({{"transferId", "TR26120104"},
               {"auctionMoney", "29400"},
               {"payPassword", TestService::des("123456")}}),
         "1", "该债权转让已结束"},
        {"transfer purchase without pay password", "/appBorrowTender/saveAppTransferPrice.app", "demo",
         [](HttpsClient&, TestService& s) {
             // Removes the demo user's pay password hash directly in the store through the
             // service's Api, before the request. The purchase is then answered with code 303
             // rather than 1.
             s.service().withApi([](service::Api& api) {
                 api.store.user(TestService::kDemoPhone)->erase("payPasswordHash");
             });
             // The same body as the accepted purchase row. The refusal can only come from the
             // missing pay password.
             return Form{{"transferId", "TR26120101"},
                         {"auctionMoney", "9850"},
                         {"payPassword", TestService::des("123456")}};
         },
         "303", "请先设置支付密码"},
    };
}

// A parameterized suite whose parameter is one Case; the suite adds nothing of its own to
// testing::TestWithParam.
class EndpointTable : public testing::TestWithParam<Case> {};

// One row runs in this order: log in as the row says, build the body, post or upload, then check
// the envelope.
TEST_P(EndpointTable, AnswersWithTheEnvelope) {
    const Case& c = GetParam();
    // Each row gets its own service, so a row's setup posts and state changes never reach another
    // row.
    TestService svc;
    // The client talks HTTPS to the port this service listens on and keeps the session cookie
    // between requests.
    HttpsClient client(svc.port());
    if (c.as == "demo") {
        // A failed login ends the row here, before form runs.
        ASSERT_TRUE(client.login(TestService::kDemoPhone, TestService::kDemoPassword));
    } else if (c.as == "new") {
        ASSERT_TRUE(client.login(TestService::kNewUserPhone, "abc12345"));
    }
    // form runs only after the login, so setup requests that need a session have one.
    Form form = c.form(client, svc);
    // An upload sends uploadBytes under uploadPart and ignores the built body. A post sends the
    // body.
    Answer a =
        c.uploadPart.empty() ? client.post(c.path, form) : client.upload(c.path, c.uploadPart, c.uploadBytes);
    // Refusals are expected to come back with status 200 as well. Only the envelope's code tells
    // them apart.
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.contentType, "application/json");
    // A body that is not a JSON object stops the row here, before code() or message() read fields
    // from it.
    ASSERT_TRUE(a.json.is_object()) << a.body;
    EXPECT_EQ(a.code(), c.code) << a.message();
    // Checks that the row's text is part of the message, not equal to it. An empty expected
    // message always passes.
    EXPECT_NE(a.message().find(c.message), std::string::npos) << a.message();
    // A refused envelope must carry no result field at all, not an empty one.
    if (c.code != "0") {
        EXPECT_FALSE(a.json.contains("result"));
    }
}

// Rows become test names. gtest accepts only letters, digits and underscores, so every other byte,
// including each byte of UTF-8 text, becomes '_'. For example, "bind card (other company)" becomes
// bind_card__other_company_.
INSTANTIATE_TEST_SUITE_P(Service, EndpointTable, testing::ValuesIn(cases()), [](const auto& info) {
    // Built byte by byte from the row's name.
    std::string n;
    for (char ch : info.param.name)
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
});

// The paths the client posts to, as its catalogue writes them (blanks included).
const std::set<std::string> kCatalogue = {"/appUserCorrelation/login.app",
                                          "/appUserCorrelation/exit.app",
                                          "/appUserAccount/accountIndex.app",
                                          "/appUserAccount/updatePassword.app",
                                          "/appUserAccount/saveUpdatePassword.app",
                                          "/appUserAccount/savePayPassword.app",
                                          "/appUserAccount/toRecharge.app",
                                          "/appUserAccount/onlineRecharge.app",
                                          "/appUserAccount/fyApiRechargesendSms.app",
                                          "/appUserAccount/fyApiRecharge.app",
                                          "/appUserAccount/withdraw.app",
                                          "/appUserAccount/applyWithDraw.app",
                                          "/appUserAccount/bankCard.app",
                                          "/appUserAccount/addBankCard.app",
                                          "/appUserAccount/addBankCardFy.app",
                                          "/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                                          "/appUserAccount/accountLog.app",
                                          "/appUserAccount/changeUserAccount.app",
                                          "/appUserAccount/verifyEmail.app",
                                          "/appUserAccount/myMessages.app",
                                          "/appUserAccount/getMessageById.app",
                                          "/appUserAccount/moneyLog.app",
                                          "/appUserAccount/conditions.app",
                                          "/appUserCenter/getUserPostaddresses.app",
                                          "/appUserCenter/addUserPostaddress.app",
                                          "/appUserCenter/updateUserPostaddress.app",
                                          "/appUserCenter/deleteUserPostaddressByID.app",
                                          "/appUserAccount/setmyMessages.app",
                                          "/appUserAccount/getcheckEmail.app",
                                          "/appUserCenter/realNameCheck.app",
                                          "/appUserAccount/inviteFriend.app",
                                          "/appUserAccount/cardImgfront.app",
                                          "/appUserAccount/cardImgreverse.app",
                                          "/appUserAccount/headPhoto.app",
                                          "/appUserCenter/toInviteUserFriendMain.app",
                                          "/appUserCorrelation/showPhone.app",
                                          "/appUserCorrelation/register.app",
                                          "/appUserAccount/inBidPage.app",
                                          "/appUserAccount/inRepayingPage.app",
                                          "/appUserAccount/transfered.app",
                                          "/appUserAccount/inRepayingDetail.app",
                                          "/appUserAccount/queryInvestRedeem.app",
                                          "/extension/redList.app",
                                          "/extension/getCouponUserPage.app",
                                          "/extension/getExperienceMoneyPage.app",
                                          "/appBorrowTender/getTenderBorrows.app",
                                          "/appBorrowTender/getBorrowDetail.app",
                                          "/appBorrowTender/getTenderBorrowRecord.app",
                                          "/appUserAccount/borrowConditions.app",
                                          "/appIndex/borrowDetail.app",
                                          "/appBorrowTender/appTransferList.app",
                                          "/appBorrowTender/getBorrowTransferDetail.app",
                                          "/appBorrowTender/ saveTender.app",
                                          "/appBorrowTender/getRedList.app",
                                          "/appBorrowTender/getNoRedList.app",
                                          "/appBorrowTender/saveAppTransferPrice.app",
                                          "/appUserCorrelation/getSMSVerifyCodeForReset.app",
                                          "/appUserCorrelation/resetPassWord.app",
                                          "/appBorrowTender/getTransferAutionByTransferId.app",
                                          "/appUserAccount/queryTransfer.app",
                                          "/extension/redShareList.app",
                                          "/appUserCorrelation/dealPhone.app",
                                          "/extension/useExperienceMoney.app",
                                          "/extension/shareRedButton.app",
                                          "/appIndex/getBanner.app"};

// Checks two things. The service's endpoint table holds exactly the catalogue's paths, no more and
// no fewer. And the paths of the accepted rows also form the whole catalogue, so every endpoint
// has at least one accepted row and no accepted row posts elsewhere.
TEST(EndpointCatalogue, TheServiceAnswersExactlyTheCataloguePathsAndTheTableAcceptsEachOnce) {
    TestService svc;
    std::set<std::string> served;
    // withApi hands over the service's Api, and the paths are read from it here.
    svc.service().withApi([&](service::Api& api) {
        // Only the keys are used. An endpoint served under another spelling, such as without the
        // blank, would make the sets differ.
        for (const auto& [path, e] : api.endpoints)
            served.insert(path);
    });
    // Comparing sets names both the paths the service serves outside the catalogue and the
    // catalogue paths it does not serve.
    EXPECT_EQ(served, kCatalogue);
    std::set<std::string> accepted;
    // cases() is called again here and builds new rows; only their code and path are read, and
    // form never runs.
    for (const auto& c : cases()) {
        // Insertion into a set counts a path once, however many rows accept it. getBorrowDetail,
        // for instance, is accepted by both product rows.
        if (c.code == "0") accepted.insert(c.path);
    }
    EXPECT_EQ(accepted, kCatalogue);
}

// Posts an empty body, without a session, to every path the service serves. Paths that need a
// session must answer 401. Paths that do not must answer 200 even with no fields, refusing inside
// the envelope if at all. Unknown paths answer 404 for both POST and GET.
TEST(EndpointCatalogue, EndpointsOfTheUserAnswer401WithoutASessionAndUnknownPaths404) {
    TestService svc;
    // Pairs are copied out under withApi, so the requests below are made outside it.
    std::vector<std::pair<std::string, bool>> endpoints;
    svc.service().withApi([&](service::Api& api) {
        for (const auto& [path, e] : api.endpoints)
            endpoints.push_back({path, e.needsSession});
    });
    HttpsClient client(svc.port());
    for (const auto& [path, needsSession] : endpoints) {
        // No fields are sent. For paths without a session, the 200 checked below only shows that
        // the request reached a handler.
        Answer a = client.post(path);
        if (needsSession) {
            EXPECT_EQ(a.status, 401) << path;
        } else {
            EXPECT_EQ(a.status, 200) << path;
        }
    }
    // An unknown path under a known prefix still gets 404, not 401, even though the client has no
    // session.
    EXPECT_EQ(client.post("/appUserAccount/noSuchThing.app").status, 404);
    EXPECT_EQ(client.get("/nothing/here.html").status, 404);
    // A session that was closed by logout no longer counts.
    ASSERT_TRUE(client.login(TestService::kDemoPhone, TestService::kDemoPassword));
    EXPECT_EQ(client.post("/appUserAccount/accountIndex.app").status, 200);
    // Logging out answers code 0 and closes the session that the next request still carries.
    EXPECT_EQ(client.post("/appUserCorrelation/exit.app").code(), "0");
    // The client still sends the closed session, and the service now answers 401 as if it had no
    // session.
    EXPECT_EQ(client.post("/appUserAccount/accountIndex.app").status, 401);
}

} // namespace
