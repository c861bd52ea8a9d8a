/*
 * Keeps the process's one UserManager. storeSession writes the session keys to the user defaults,
 * counts the store and ends the request layer's epoch, while isLogin reads the session id back. A
 * login is asked for through a presenter the app installs, so this layer never touches screens.
 * The user models are built from the stored "user_manager" dictionary on first access and replaced
 * by the update calls, which also write the defaults.
 */
#include "UserManager.h"

#include <mutex>

#include "BaseRequest.h"
#include "QXTools/Category/Calculate.h"
#include "QXTools/Category/InitWithDictionary.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "UserAccount.h"
#include "UserInfo.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"
#include "net/CookieStore.h"

namespace {

// A function-local static, so setLoginPresenter and presentLoginPage share one presenter without a
// global of unknown construction order.
UserManager::LoginPresenter& loginPresenter() {
    static UserManager::LoginPresenter presenter;
    return presenter;
}

// The host part of the service address ("https://127.0.0.1:8443" gives "127.0.0.1").
std::string serviceHostName() {
    std::string host = BaseRequest::serviceHost();
    if (auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
    if (auto slash = host.find('/'); slash != std::string::npos) host = host.substr(0, slash);
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        // An unclosed bracket leaves the text as it stands, bracket included.
        return close == std::string::npos ? host : host.substr(1, close - 1);
    }
    if (auto colon = host.find(':'); colon != std::string::npos) host = host.substr(0, colon);
    return host;
}

// The last character of a text (a surrogate pair kept whole).
std::string lastCharacter(const std::string& text) {
    // Counts UTF-16 units; when the text from the last unit comes back empty, the last two units
    // are taken together.
    size_t n = base::utf16::length(text);
    if (n == 0) return "";
    std::string last = base::utf16::substringFrom(text, n - 1);
    if (last.empty() && n >= 2) last = base::utf16::substringFrom(text, n - 2);
    return last;
}

} // namespace

UserManager& UserManager::sharedUserManager() {
    // A function-local static is made once even when first calls race.
    static UserManager* instance = [] {
        // The models are read from the defaults before any caller gets the instance, so the first
        // caller already sees them filled.
        auto* manager = new UserManager();
        manager->initUser();
        manager->initUserAccount();
        return manager;
    }();
    return *instance;
}

UserManager::UserManager() = default;

void UserManager::setLoginPresenter(LoginPresenter presenter) {
    loginPresenter() = std::move(presenter);
}

void UserManager::initUser() {
    // A fresh model, so keys absent from "user_manager" leave their properties empty and a reload
    // keeps nothing of the previous model.
    userInfo = std::make_shared<UserInfo>();
    InitWithDictionary::initWithDict(
        *userInfo, base::UserDefaults::standard().objectForKey(kDefaultsUserManager), "UserInfo");
}

void UserManager::initUserAccount() {
    userAccount = std::make_shared<UserAccount>();
    InitWithDictionary::initWithDict(
        *userAccount, base::UserDefaults::standard().objectForKey(kDefaultsUserManager), "UserAccount");
}

bool UserManager::isLogin() const {
    return !base::UserDefaults::standard().stringForKey(kDefaultsSessionId).empty();
}

bool UserManager::checkLogin(const std::shared_ptr<ui::ViewController>& controller) {
    if (isLogin()) return true;
    showLoginPage(controller);
    return false;
}

void UserManager::showLoginPage(const std::shared_ptr<ui::ViewController>& controller) {
    presentLoginPage(controller, LoginPresentation::UnlessShown);
}

void UserManager::showLoginPage(const std::shared_ptr<ui::ViewController>& controller, int32_t) {
    presentLoginPage(controller, LoginPresentation::Always);
}

void UserManager::presentLoginPage(const std::shared_ptr<ui::ViewController>& controller,
                                   LoginPresentation how) {
    auto& presenter = loginPresenter();
    // Without a presenter the request ends in a console line, and checkLogin still answers false.
    if (!presenter) {
        base::Log::line("UserManager: no login screen installed");
        return;
    }
    presenter(controller, how);
}

uint64_t UserManager::sessionEpoch() {
    return BaseRequest::sessionEpoch();
}

namespace {
// See UserManager::storedSession(); main thread only.
uint64_t storedSessions = 0;
} // namespace

// A plain counter, not stored, so it starts at 0 on each launch.
uint64_t UserManager::storedSession() {
    return storedSessions;
}

void UserManager::storeSession(const std::string& sessionId, const std::string& token) {
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsSessionId, sessionId);
    defaults.setObject(kDefaultsUserToken, token);
    // Counted before sessionEnded() so that whatever reacts to the news sees the new number beside
    // the new keys.
    ++storedSessions;
    // Told with the new keys in place: what the screens make of the news reads them.
    BaseRequest::sessionEnded();
}

void UserManager::logout() {
    // Ending the session comes first: both keys are emptied and the epoch moves, and only then are
    // the records, gesture keys and cookies cleared.
    storeSession("", "");
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsUserInfo, "");
    // Only the stored dictionary is emptied; the models already built stay in memory until
    // something rebuilds them.
    defaults.setObject(kDefaultsUserManager, base::Value::object());
    // The stored gesture pattern ("lock").
    defaults.removeObject("lock");
    defaults.removeObject(kDefaultsCreate);
    defaults.setObject(kDefaultsGesture, "0");
    defaults.synchronize();
    // The service's session cookies go with the session, so the next user starts clean.
    net::CookieStore::shared().clearCookies(serviceHostName());
}

void UserManager::updateUserInfo(const base::Value& dict) {
    // A fresh model is filled and then swapped in, so holders of the previous shared_ptr keep the
    // old model untouched.
    auto model = std::make_shared<UserInfo>();
    InitWithDictionary::initWithDict(*model, dict, "UserInfo");
    userInfo = model;
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsUserManager, dict);
    defaults.synchronize();
    // The model holds identity data, so the console only hears that it changed.
    base::Log::line("UserManager: user model updated");
}

void UserManager::updateUserAccount(const base::Value& dict) {
    auto model = std::make_shared<UserAccount>();
    InitWithDictionary::initWithDict(*model, dict, "UserAccount");
    userAccount = model;
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsUserAccount, dict);
    defaults.synchronize();
    base::Log::line("UserManager: account model updated");
}

void UserManager::realNameSuccess(const std::string& name) {
    // Works without a prior model; the stored "user_manager" dictionary is replaced by this
    // model's properties alone.
    if (!userInfo) userInfo = std::make_shared<UserInfo>();
    userInfo->userRealname = name;
    auto& defaults = base::UserDefaults::standard();
    defaults.setObject(kDefaultsUserManager, InitWithDictionary::getDictionaryData(*userInfo));
    defaults.synchronize();
}

std::string UserManager::userNameWithComma() const {
    // Lengths count UTF-16 units: a two-character name gives "*" plus its last character, and
    // "Ann" gives "**n".
    std::string name = userInfo && userInfo->userRealname ? *userInfo->userRealname : "";
    size_t n = base::utf16::length(name);
    if (n == 0) return "*";
    return (n <= 2 ? "*" : "**") + lastCharacter(name);
}

std::string UserManager::phoneNumberWithComma() const {
    // "13812345678" keeps "138", drops units 3 to 6 and keeps "5678", giving "138****5678".
    std::string phone = userInfo && userInfo->userPhone ? *userInfo->userPhone : "";
    // Shorter numbers keep at most their first three characters; the rest stays hidden.
    return base::utf16::substringTo(phone, 3) + "****" + base::utf16::substringFrom(phone, 7);
}

std::string UserManager::desEncode(const std::string& text) {
    // Only an empty input stops here; a text of white space alone is trimmed and then passed to
    // the cipher.
    if (text.empty()) return "";
    auto cipher = QXDesOperation::encryptUseDES(Calculate::trimmingWhitespaceAndNewlines(text),
                                                QXDesOperation::appKey(), true);
    // A failed encipherment gives "", the same as empty input.
    if (!cipher) return "";
    std::string out;
    out.reserve(cipher->size());
    // Each "+" becomes a multi-byte character, so the reserved size is only a starting point.
    for (char c : *cipher) {
        if (c == '+')
            out += "我";
        else
            out += c;
    }
    return out;
}
