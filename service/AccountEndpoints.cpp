// Identity endpoints: login and logout, registration, passwords, codes, profile, real name,
// photos, messages, delivery addresses, invitations and the service telephone.
#include <algorithm>

#include "Api.h"
#include "base/Crypto.h"
#include "base/TextCoding.h"

namespace service {

namespace {

// Looks only at the first three bytes: the start-of-image marker FF D8 and the FF that opens the
// next marker. Content of three bytes or fewer is refused.
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

bool validEmail(const std::string& email) {
    auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.size() > 64) return false;
    auto dot = email.find('.', at);
    return dot != std::string::npos && dot > at + 1 && dot + 1 < email.size() &&
           email.find(' ') == std::string::npos;
}

// Resident identity-card number: 17 digits and a check character (ISO 7064 MOD 11-2).
bool validIdentityNumber(const std::string& id) {
    // The first 17 characters must be digits and the eighteenth is the check character. A
    // lowercase x is read as X. The weighted sum modulo 11 indexes `checks`: a remainder of 0
    // expects '1' and a remainder of 2 expects 'X'.
    if (id.size() != 18) return false;
    static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static const char checks[] = "10X98765432";
    int sum = 0;
    for (int i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        sum += (id[i] - '0') * weights[i];
    }
    char last = id[17] == 'x' ? 'X' : id[17];
    return checks[sum % 11] == last;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each code point counts
// once. A two-character Chinese name of six bytes gives 2.
size_t utf8Length(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Only spaces and tabs count as blank. An empty string is blank too, because all_of over no
// characters is true.
bool isBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

const UploadedFile* filePart(const Call& call, const std::string& name) {
    for (const auto& f : call.files) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// The checks of a delivery address; "" when it passes.
std::string addressProblem(const Call& call) {
    // The checks run in this order and only the first failure is reported. The region passes if
    // any one of province, city or area is given. The postcode is optional, but when present it
    // must be exactly six digits. mainaddress must be "0" or "1", so an empty value fails.
    if (isBlank(call.field("recivename"))) return "请填写收货人姓名";
    if (isBlank(call.field("street"))) return "请填写详细地址";
    if (isBlank(call.field("tel"))) return "请填写手机号";
    if (isBlank(call.field("nickname"))) return "请填写地址昵称";
    if (call.field("province").empty() && call.field("city").empty() && call.field("area").empty()) {
        return "请选择区域";
    }
    if (!Api::validPhone(call.field("tel"))) return "请填写11位手机号";
    std::string post = call.field("postnumber");
    if (!post.empty() && (post.size() != 6 || !std::all_of(post.begin(), post.end(), ::isdigit))) {
        return "请填写6位邮编";
    }
    std::string main = call.field("mainaddress");
    if (main != "0" && main != "1") return "默认地址标记不正确";
    return "";
}

void fillAddress(Value& address, const Call& call) {
    // Overwrites the nine fields with the values sent. addressid is not among them, so an update
    // keeps the address's id.
    for (const char* key : {"recivename", "province", "city", "area", "street", "postnumber", "tel",
                            "nickname", "mainaddress"}) {
        address[key] = call.field(key);
    }
}

void keepOneDefault(Value& user, const std::string& addressid) {
    // Sets mainaddress to "0" on every other address and leaves the given one as it is. Callers
    // run it only after storing an address whose mainaddress is "1", so exactly one default
    // remains.
    for (auto& a : user["addresses"]) {
        if (base::text(a, "addressid") != addressid) a["mainaddress"] = "0";
    }
}

} // namespace

void addAccountEndpoints(Api& api) {
    // Looks the name up first as a phone number, then as a user account name. An unknown user and
    // a password that cannot be deciphered get the same message as a wrong password, so the reply
    // does not tell which one failed. The session is opened under the user's phone, not under the
    // name that was typed.
    api.add("/appUserCorrelation/login.app", false, [&api](Call& call) {
        std::string name = call.field("userAccount");
        if (name.empty()) return Reply::refuse("请输入手机号");
        if (call.field("userPassword").empty()) return Reply::refuse("请输入密码");
        Value* user = api.store.user(name);
        if (!user) user = api.store.userByAccount(name);
        auto password = api.decipher(call.field("userPassword"));
        if (!user || !password) return Reply::refuse("用户名或密码错误");
        if (auto refusal = api.checkPassword(*user, "password", password, "用户名或密码错误"))
            return *refusal;
        auto [id, token] = api.openSession(base::text(*user, "userPhone"));
        Reply r = Reply::ok("登录成功", {{"JSESSIONID", id}, {"token", token}});
        // The session id goes back both in the body and as a cookie.
        r.headers.push_back({"Set-Cookie", "JSESSIONID=" + id + "; Path=/; Secure; HttpOnly"});
        return r;
    });

    // Needs no login. The cookie is cleared with Max-Age=0 even when no session id came with the
    // call.
    api.add("/appUserCorrelation/exit.app", false, [&api](Call& call) {
        if (!call.sessionId.empty()) api.closeSession(call.sessionId);
        Reply r = Reply::ok("退出成功");
        r.headers.push_back({"Set-Cookie", "JSESSIONID=; Path=/; Max-Age=0; Secure; HttpOnly"});
        return r;
    });

    api.add("/appUserAccount/accountIndex.app", true,
            [&api](Call& call) { return Reply::ok("成功", api.answers.accountRecord(*call.user)); });

    // Codes by SMS: registration ("contentType" "sms注册") needs a new number, the others a user's.
    api.add("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", false, [&api](Call& call) {
        std::string mobile = call.field("mobile");
        if (!Api::validPhone(mobile)) return Reply::refuse("请输入正确的手机号");
        // Any contentType other than exactly "sms注册" counts as a non-registration and needs an
        // existing user. Only the registration case passes the label "注册" to sendCode.
        bool registration = call.field("contentType") == "sms注册";
        if (registration && api.store.user(mobile)) return Reply::refuse("该手机号已注册");
        if (!registration && !api.store.user(mobile)) return Reply::refuse("该手机号未注册");
        if (auto refusal = api.sendCode(mobile, registration ? "注册" : "短信", call.clientAddress))
            return *refusal;
        return Reply::ok("验证码已发送，请注意查收");
    });

    // Checks a phone number and an optional invitation code before registration, without sending a
    // code. An empty invitation code is accepted.
    api.add("/appUserCorrelation/dealPhone.app", false, [&api](Call& call) {
        std::string mobile = call.field("mobile");
        if (!Api::validPhone(mobile)) return Reply::refuse("请输入正确的手机号");
        if (api.store.user(mobile)) return Reply::refuse("该手机号已注册");
        std::string invitation = call.field("invitationCode");
        if (!invitation.empty() && !api.store.inviter(invitation)) {
            return Reply::refuse("邀请码不存在");
        }
        return Reply::ok("该手机号可以注册");
    });

    api.add("/appUserCorrelation/register.app", false, [&api](Call& call) {
        std::string mobile = call.field("mobile");
        if (!Api::validPhone(mobile)) return Reply::refuse("请输入正确的手机号");
        if (api.store.user(mobile)) return Reply::refuse("该手机号已注册");
        auto password = api.decipher(call.field("password"));
        auto repeat = api.decipher(call.field("enterPassword"));
        if (!password || !Api::validPassword(*password)) return Reply::refuse("密码须为6-16位字母或数字");
        if (!repeat || *repeat != *password) return Reply::refuse("两次输入的密码不一致");
        std::string invitation = call.field("invitationCode");
        Value* inviter = invitation.empty() ? nullptr : api.store.inviter(invitation);
        if (!invitation.empty() && !inviter) return Reply::refuse("邀请码不存在");
        // The SMS code is checked last, after the phone, both passwords and the invitation, so a
        // refusal for any other reason comes before takeCode is called.
        if (auto refusal = api.takeCode(mobile, call.field("verify"))) return *refusal;
        Value& user = api.store.newUser(mobile);
        Api::setSecret(user, "password", *password);
        // The new user records the inviter's phone. The inviter gets an invitee entry with its
        // registration time, an empty vipStatus and invite money of "0.00"; toInviteUserFriendMain
        // later sums that money.
        if (inviter) {
            user["inviter"] = base::text(*inviter, "userPhone");
            (*inviter)["invitees"].push_back({{"userAccount", mobile},
                                              {"userAddtime", base::text(user, "registeredAt")},
                                              {"vipStatus", ""},
                                              {"inviteMoney", "0.00"}});
        }
        return Reply::ok("注册成功");
    });

    api.add("/appUserCorrelation/getSMSVerifyCodeForReset.app", false, [&api](Call& call) {
        std::string phone = call.field("userPhone");
        if (!Api::validPhone(phone)) return Reply::refuse("请输入正确的手机号");
        if (!api.store.user(phone)) return Reply::refuse("该手机号未注册");
        if (auto refusal = api.sendCode(phone, "短信", call.clientAddress)) return *refusal;
        return Reply::ok("验证码已发送，请注意查收");
    });

    api.add("/appUserCorrelation/resetPassWord.app", false, [&api](Call& call) {
        std::string phone = call.field("userPhone");
        Value* user = api.store.user(phone);
        if (!user) return Reply::refuse("该手机号未注册");
        auto password = api.decipher(call.field("userPassword"));
        auto repeat = api.decipher(call.field("userPassword2"));
        if (!password || !Api::validPassword(*password)) return Reply::refuse("密码须为6-16位字母或数字");
        if (!repeat || *repeat != *password) return Reply::refuse("两次输入的密码不一致");
        if (auto refusal = api.takeCode(phone, call.field("phoneCode"))) return *refusal;
        Api::setSecret(*user, "password", *password);
        // Whoever knew the old password is logged out; the owner, who proved the phone, may log in.
        api.closeSessionsOf(phone);
        // Clearing the failure count lets the owner log in at once even if earlier attempts had
        // failed.
        api.clearPasswordFailures(*user, "password");
        return Reply::ok("密码重置成功，请重新登录");
    });

    // The verification step before a new login or pay password.
    api.add("/appUserAccount/updatePassword.app", true, [&api](Call& call) {
        std::string mobile = call.field("mobile");
        if (mobile != base::text(*call.user, "userPhone")) return Reply::refuse("手机号与当前账户不符");
        if (auto refusal = api.takeCode(mobile, call.field("verify"))) return *refusal;
        // The verified phone is stored in the session only when the session is found. savePassword
        // below requires it and clears it, so one verification allows one save.
        if (auto* s = api.session(call.sessionId, "")) s->verifiedPhone = mobile;
        return Reply::ok("验证成功");
    });

    auto savePassword = [&api](Call& call, const char* first, const char* second, const char* secret,
                               const char* done) {
        // Shared by the login-password and pay-password endpoints. `first` and `second` name the
        // fields to decipher, and `secret` names the user entry to set and whose failures are
        // cleared. The verification mark is cleared only after both passwords pass, so a refused
        // attempt can be repeated without a new code.
        auto* s = api.session(call.sessionId, "");
        if (!s || s->verifiedPhone.empty()) return Reply::refuse("请先完成手机验证");
        auto password = api.decipher(call.field(first));
        auto repeat = api.decipher(call.field(second));
        if (!password || !Api::validPassword(*password)) return Reply::refuse("密码须为6-16位字母或数字");
        if (!repeat || *repeat != *password) return Reply::refuse("两次输入的密码不一致");
        Api::setSecret(*call.user, secret, *password);
        s->verifiedPhone.clear();
        api.clearPasswordFailures(*call.user, secret);
        // A new login password ends the user's other sessions; this one stays.
        if (std::string(secret) == "password")
            api.closeSessionsOf(base::text(*call.user, "userPhone"), call.sessionId);
        return Reply::ok(done);
    };
    api.add("/appUserAccount/saveUpdatePassword.app", true, [savePassword](Call& call) {
        return savePassword(call, "newPassword", "enterPassword", "password", "登录密码修改成功");
    });
    api.add("/appUserAccount/savePayPassword.app", true, [savePassword](Call& call) {
        return savePassword(call, "payPassword", "enterPayPassword", "payPassword", "支付密码设置成功");
    });

    // The name can be set only while userAccount is empty or still equals the phone. Its length is
    // counted in code points: "张三李四" is 12 bytes but 4 characters, so it passes. Only the ASCII
    // space is refused.
    api.add("/appUserAccount/changeUserAccount.app", true, [&api](Call& call) {
        std::string name = call.field("userAccount");
        if (name.empty()) return Reply::refuse("请输入用户名");
        std::string current = base::text(*call.user, "userAccount");
        if (!current.empty() && current != base::text(*call.user, "userPhone")) {
            return Reply::refuse("用户名只能设置一次");
        }
        size_t length = utf8Length(name);
        if (length < 4 || length > 16 || name.find(' ') != std::string::npos) {
            return Reply::refuse("用户名须为4-16位字符");
        }
        if (api.store.userAccountTaken(name)) return Reply::refuse("该用户名已被使用");
        (*call.user)["userAccount"] = name;
        return Reply::ok("用户名设置成功");
    });

    api.add("/appUserAccount/verifyEmail.app", true, [&api](Call& call) {
        std::string email = call.field("email");
        if (!validEmail(email)) return Reply::refuse("请输入正确的邮箱地址");
        // The code is sent to the email address itself. getcheckEmail later takes it under that
        // same address and sets emailStatus to "2".
        if (auto refusal = api.sendCode(email, "邮箱", call.clientAddress)) return *refusal;
        return Reply::ok("验证码已发送至邮箱，请注意查收");
    });

    api.add("/appUserAccount/getcheckEmail.app", true, [&api](Call& call) {
        std::string email = call.field("email");
        if (!validEmail(email)) return Reply::refuse("请输入正确的邮箱地址");
        if (auto refusal = api.takeCode(email, call.field("rand"), "邮箱验证码错误")) return *refusal;
        (*call.user)["userEmail"] = email;
        (*call.user)["emailStatus"] = "2";
        return Reply::ok("邮箱绑定成功");
    });

    api.add("/appUserCenter/realNameCheck.app", true, [&api](Call& call) {
        Value& user = *call.user;
        // A nameStatus of "2" marks a completed certification, and this handler sets it at the
        // end.
        if (base::text(user, "nameStatus") == "2") return Reply::refuse("您已完成实名认证");
        std::string name = call.field("userRealname");
        std::string number = call.field("cardNumber");
        size_t length = utf8Length(name);
        if (name.empty() || isBlank(name)) return Reply::refuse("请输入真实姓名");
        if (length < 2 || length > 20) return Reply::refuse("请输入正确的真实姓名");
        if (!validIdentityNumber(number)) return Reply::refuse("身份证号码格式不正确");
        // Keeps the first six and the last four characters around eight asterisks, so the masked
        // form also has 18 characters.
        std::string masked = number.substr(0, 6) + "********" + number.substr(14);
        // The hidden digits are mostly a birth date: the number is kept only as a salted, slow
        // hash, which still tells whether another account was certified with it.
        for (Value* other : api.store.users()) {
            if (other != &user && Api::checkSecret(*other, "cardFingerprint", number)) {
                return Reply::refuse("该身份证号已被其他账户认证");
            }
        }
        Api::setSecret(user, "cardFingerprint", number);
        user["userRealname"] = name;
        user["cardNumber"] = masked;
        user["nameStatus"] = "2";
        return Reply::ok("实名认证成功");
    });

    // Builds one handler per side of the card. part and flag are string literals captured by
    // value, so they stay valid for as long as the handler is registered.
    auto identityPhoto = [](const char* part, const char* flag) {
        return [part, flag](Call& call) {
            const UploadedFile* f = filePart(call, part);
            if (!f) return Reply::refuse("请选择证件照片");
            if (!isJpeg(f->content)) return Reply::refuse("证件照片须为JPEG图片");
            // The photo itself is identity data; only the fact that it arrived is kept.
            (*call.user)[flag] = "1";
            return Reply::ok("上传成功", {{"status", "1"}});
        };
    };
    api.add("/appUserAccount/cardImgfront.app", true, identityPhoto("front", "cardFront"));
    api.add("/appUserAccount/cardImgreverse.app", true, identityPhoto("reverse", "cardReverse"));

    // The old avatar is erased from uploads only when its path starts with "/upload/", so other
    // avatar paths are left alone. The new content is stored under a random name before avatarImg
    // points to it.
    api.add("/appUserAccount/headPhoto.app", true, [&api](Call& call) {
        const UploadedFile* f = filePart(call, "file");
        if (!f) return Reply::refuse("请选择头像图片");
        if (!isJpeg(f->content)) return Reply::refuse("头像须为JPEG图片");
        std::string path = "/upload/avatar/" + base::crypto::randomHex(8) + ".jpg";
        std::string old = base::text(*call.user, "avatarImg");
        if (old.rfind("/upload/", 0) == 0) api.uploads.erase(old);
        api.uploads[path] = f->content;
        (*call.user)["avatarImg"] = path;
        Reply r = Reply::ok("头像上传成功");
        r.body["datamap"] = {{"resultFilePath", path}};
        return r;
    });

    // Needs no login and returns the site's telephone number from the store.
    api.add("/appUserCorrelation/showPhone.app", false, [&api](Call&) {
        return Reply::ok("成功", {{"tel", base::text(api.store.site(), "tel")}});
    });

    // Messages.
    api.add("/appUserAccount/myMessages.app", true, [&api](Call& call) {
        // api.page reads the paging fields with a page size of 8 and fills `refusal` when they are
        // bad. Messages are walked from the back of the list. Any status other than "1" counts as
        // unread "0", and messageHtml is dropped from the list items.
        Reply refusal;
        auto page = api.page(call, 8, refusal);
        if (!page) return refusal;
        std::string status = call.field("messageStatus");
        if (!status.empty() && status != "0" && status != "1") return Reply::refuse("消息状态不正确");
        std::vector<Value> items;
        const Value& messages = (*call.user)["messages"];
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            std::string read = base::text(*it, "messageStatus") == "1" ? "1" : "0";
            if (!status.empty() && status != read) continue;
            Value item = *it;
            item.erase("messageHtml");
            items.push_back(item);
        }
        size_t total = 0;
        // slice cuts the requested page out of the filtered items and sets total. pageInfo
        // receives the page, that total and the full filtered count.
        Value list = Api::slice(items, *page, total);
        return Reply::ok("成功", {{"list", list}, {"pageInfo", Api::pageInfo(*page, total, items.size())}});
    });

    api.add("/appUserAccount/getMessageById.app", true, [](Call& call) {
        // Opening a message marks it read. An empty id never matches. Without stored HTML, the
        // escaped plain text is wrapped in a single paragraph.
        std::string id = call.field("messageId");
        for (auto& m : (*call.user)["messages"]) {
            if (base::text(m, "id") == id && !id.empty()) {
                m["messageStatus"] = "1";
                // The list carries the plain text; the message itself comes as HTML.
                std::string html = base::text(m, "messageHtml");
                if (html.empty()) html = "<p>" + base::escapeHtml(base::text(m, "messageContent")) + "</p>";
                return Reply::ok("成功", {{"id", id},
                                          {"messageTitle", base::text(m, "messageTitle")},
                                          {"messageSendDateTime", base::text(m, "messageSendDateTime")},
                                          {"messageContent", html}});
            }
        }
        return Reply::refuse("消息不存在");
    });

    api.add("/appUserAccount/setmyMessages.app", true, [](Call& call) {
        // Accepts only messageStatus "0" and then marks every message of the user as read.
        if (call.field("messageStatus") != "0") return Reply::refuse("消息状态不正确");
        for (auto& m : (*call.user)["messages"])
            m["messageStatus"] = "1";
        return Reply::ok("全部消息已标为已读");
    });

    // Delivery addresses.
    api.add("/appUserCenter/getUserPostaddresses.app", true, [](Call& call) {
        return Reply::ok("成功", {{"userPostaddresses", (*call.user)["addresses"]}});
    });

    api.add("/appUserCenter/addUserPostaddress.app", true, [&api](Call& call) {
        std::string problem = addressProblem(call);
        if (!problem.empty()) return Reply::refuse(problem);
        // The limit of 20 is checked after the fields pass, and the new address gets an id from
        // store.newId before its fields are filled.
        if ((*call.user)["addresses"].size() >= 20) return Reply::refuse("收货地址最多保存20个");
        Value address = {{"addressid", api.store.newId("")}};
        fillAddress(address, call);
        (*call.user)["addresses"].push_back(address);
        if (call.field("mainaddress") == "1") keepOneDefault(*call.user, base::text(address, "addressid"));
        return Reply::ok("收货地址添加成功");
    });

    api.add("/appUserCenter/updateUserPostaddress.app", true, [](Call& call) {
        // The fields are validated only once the id is found, so an unknown id is reported as such
        // even when the fields are bad.
        std::string id = call.field("postaddressid");
        for (auto& a : (*call.user)["addresses"]) {
            if (!id.empty() && base::text(a, "addressid") == id) {
                std::string problem = addressProblem(call);
                if (!problem.empty()) return Reply::refuse(problem);
                fillAddress(a, call);
                if (call.field("mainaddress") == "1") keepOneDefault(*call.user, id);
                return Reply::ok("收货地址修改成功");
            }
        }
        return Reply::refuse("收货地址不存在");
    });

    api.add("/appUserCenter/deleteUserPostaddressByID.app", true, [](Call& call) {
        std::string id = call.field("postaddressid");
        auto& list = (*call.user)["addresses"];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (!id.empty() && base::text(*it, "addressid") == id) {
                // Returns straight after erase, because the erased iterator must not be advanced.
                // Deleting the default address leaves the user with no default.
                list.erase(it);
                return Reply::ok("收货地址已删除");
            }
        }
        return Reply::refuse("收货地址不存在");
    });

    // Invitations.
    api.add("/appUserAccount/inviteFriend.app", true, [&api](Call& call) {
        Reply refusal;
        // Invitees are listed from the back of the list, ten to a page.
        auto page = api.page(call, 10, refusal);
        if (!page) return refusal;
        std::vector<Value> items;
        const Value& invitees = (*call.user)["invitees"];
        for (auto it = invitees.rbegin(); it != invitees.rend(); ++it)
            items.push_back(*it);
        size_t total = 0;
        Value list = Api::slice(items, *page, total);
        return Reply::ok("成功",
                         {{"firendList", list}, {"pageInfo", Api::pageInfo(*page, total, items.size())}});
    });

    api.add("/appUserCenter/toInviteUserFriendMain.app", true, [&api](Call& call) {
        // Sums every invitee's inviteMoney in cents. An amount that does not parse counts as 0, so
        // "0.00" and a garbled value both add nothing.
        const Value& invite = base::entry(api.store.site(), "invite");
        Cents total = 0;
        for (const auto& i : (*call.user)["invitees"])
            total += parseAmount(base::text(i, "inviteMoney")).value_or(0);
        return Reply::ok("成功", {{"paramsMap",
                                   {{"totleInviteMoney", formatAmount(total)},
                                    {"signUserId", base::text(*call.user, "invitationCode")},
                                    {"basePath", base::text(invite, "basePath")},
                                    {"open_share_text", base::text(invite, "open_share_text")},
                                    {"open_share_title", base::text(invite, "open_share_title")}}}});
    });
}

} // namespace service
