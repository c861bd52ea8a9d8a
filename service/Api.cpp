/*
 * Holds the request-side state of the service: the endpoint table filled by four registration
 * calls at construction, login sessions, password failure counters and verification-code limits.
 * It also provides helpers for reply shapes, form fields and paging. session() finds a session by
 * id, then by token, and refreshes its idle timer on each hit. Secrets are stored as salted PBKDF2
 * hashes, and checkPassword counts failures per secret name and phone, locking after too many.
 * Codes go through sendCode and takeCode, both gated by CodeLimits, and every time comes from
 * now(), so an injected clock drives expiry, locks and code limits alike.
 */
#include "Api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Crypto.h"
#include "base/Random.h"

namespace service {

// A missing key gives an empty string, so an absent field and an empty one read the same.
std::string Call::field(const std::string& key) const {
    auto it = form.find(key);
    return it == form.end() ? std::string() : it->second;
}

Reply Reply::ok(const std::string& message, Value result) {
    Reply r;
    r.body = {{"code", "0"}, {"message", message}};
    // "code" is "0" for success. A null result leaves the "result" key out entirely.
    if (!result.is_null()) r.body["result"] = std::move(result);
    return r;
}

Reply Reply::refuse(const std::string& message, const std::string& code) {
    Reply r;
    r.body = {{"code", code}, {"message", message}};
    return r;
}

// codes_ reads options_, not the moved-from parameter, which needs options_ declared before
// codes_.
Api::Api(Options options)
    : options_(std::move(options)),
      codes_(CodeLimits::Limits{options_.codesPerHour, options_.codeGuessesPerHour,
                                options_.codesPerAddressPerHour, options_.codeLifetimeSeconds,
                                options_.codeTries}) {
    addAccountEndpoints(*this);
    addFundsEndpoints(*this);
    addProductEndpoints(*this);
    addRewardEndpoints(*this);
}

void Api::add(const std::string& path, bool needsSession, std::function<Reply(Call&)> handle) {
    // Assignment means a later add on the same path replaces the earlier endpoint.
    endpoints[path] = Endpoint{needsSession, std::move(handle)};
}

std::chrono::steady_clock::time_point Api::now() const {
    // An injected clock replaces the steady clock everywhere this class measures time.
    return options_.clock ? options_.clock() : std::chrono::steady_clock::now();
}

bool Api::expired(const Session& s, std::chrono::steady_clock::time_point now) const {
    // The limit is inclusive: with zero idle seconds every session is already expired.
    return now - s.lastUsed >= std::chrono::duration<double>(options_.sessionIdleSeconds);
}

void Api::dropExpiredSessions() {
    const auto t = now();
    std::erase_if(sessions_, [&](const auto& entry) { return expired(entry.second, t); });
}

std::pair<std::string, std::string> Api::openSession(const std::string& phone) {
    // Every login opens a session: those left idle go here, so the table does not only grow.
    dropExpiredSessions();
    // Id and token are drawn separately, so either one alone can find the session.
    std::string id = base::crypto::randomHex(16);
    std::string token = base::crypto::randomHex(24);
    sessions_[id] = Session{phone, token, "", now()};
    return {id, token};
}

void Api::closeSession(const std::string& sessionId) {
    sessions_.erase(sessionId);
}

void Api::closeSessionsOf(const std::string& phone, const std::string& keepId) {
    // Removes every session of that phone except the one under keepId.
    std::erase_if(sessions_,
                  [&](const auto& entry) { return entry.second.phone == phone && entry.first != keepId; });
}

Api::Session* Api::session(const std::string& sessionId, const std::string& token, std::string* idOut) {
    const auto t = now();
    // An expired entry is erased and yields null. A live one gets its idle timer reset and reports
    // its id.
    auto live = [&](std::map<std::string, Session>::iterator it) -> Session* {
        if (expired(it->second, t)) {
            sessions_.erase(it);
            return nullptr;
        }
        it->second.lastUsed = t;
        if (idOut) *idOut = it->first;
        return &it->second;
    };
    if (!sessionId.empty()) {
        auto it = sessions_.find(sessionId);
        if (it != sessions_.end()) {
            // An unknown or expired id falls through to the token search.
            if (Session* s = live(it)) return s;
        }
    }
    if (!token.empty()) {
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
            // A linear scan with a constant-time compare; the first token match decides. If that
            // session has expired the result is null, and erasing is safe only because the lambda
            // returns at once.
            if (base::crypto::equalConstantTime(it->second.token, token)) return live(it);
        }
    }
    return nullptr;
}

std::optional<std::string> Api::decipher(const std::string& field) const {
    // An empty field or bad Base64 gives no value; otherwise the bytes are DES-decrypted with the
    // configured key.
    if (field.empty()) return std::nullopt;
    auto bytes = base::crypto::base64Decode(field);
    if (!bytes) return std::nullopt;
    return base::crypto::desDecrypt(*bytes, options_.desKey);
}

bool Api::validPassword(const std::string& plain) {
    // Allows 6 to 16 ASCII letters and digits: "abc12" is too short and "abc-123" is refused.
    if (plain.size() < 6 || plain.size() > 16) return false;
    for (char c : plain) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!ok) return false;
    }
    return true;
}

bool Api::validPhone(const std::string& phone) {
    // Requires exactly eleven ASCII digits with a leading '1'.
    if (phone.size() != 11 || phone[0] != '1') return false;
    for (char c : phone) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

namespace {
constexpr int kIterations = 10000;
}

void Api::setSecret(Value& user, const char* name, const std::string& plain) {
    // A fresh salt on each set gives the same password a different hash each time, stored as
    // <name>Salt and <name>Hash.
    std::string salt = base::crypto::randomHex(16);
    user[std::string(name) + "Salt"] = salt;
    user[std::string(name) + "Hash"] = base::crypto::pbkdf2Hex(plain, salt, kIterations);
}

bool Api::checkSecret(const Value& user, const char* name, const std::string& plain) {
    std::string salt = base::text(user, std::string(name) + "Salt");
    std::string hash = base::text(user, std::string(name) + "Hash");
    // A user without this hash never matches.
    if (hash.empty()) return false;
    return base::crypto::equalConstantTime(base::crypto::pbkdf2Hex(plain, salt, kIterations), hash);
}

namespace {
std::string failureKey(const Value& user, const char* name) {
    // The key joins secret name and phone, so login and pay-password failures count separately.
    return std::string(name) + ":" + base::text(user, "userPhone");
}
} // namespace

std::optional<Reply> Api::checkPassword(const Value& user, const char* name,
                                        const std::optional<std::string>& plain,
                                        const std::string& wrongMessage) {
    const auto t = now();
    const std::string key = failureKey(user, name);
    auto lockedReply = [&] {
        const long minutes = std::max(1L, static_cast<long>(std::ceil(options_.lockSeconds / 60)));
        const std::string what = std::string(name) == "payPassword" ? "支付密码" : "密码";
        return Reply::refuse(what + "错误次数过多，请" + std::to_string(minutes) + "分钟后再试");
    };
    auto it = failures_.find(key);
    // The lock is checked first: while it holds, even the right password is refused and not
    // counted.
    if (it != failures_.end() && t < it->second.lockedUntil) return lockedReply();
    // A missing plain text, such as input that would not decipher, counts as a wrong try.
    if (plain && checkSecret(user, name, *plain)) {
        if (it != failures_.end()) failures_.erase(it);
        return std::nullopt;
    }
    Failures& f = failures_[key];
    // A passwordTries below one acts as one. Reaching it resets the count and starts the lock, so
    // after the lock ends counting starts again from zero.
    if (++f.count >= std::max(1, options_.passwordTries)) {
        f.count = 0;
        f.lockedUntil = t + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(options_.lockSeconds));
        return lockedReply();
    }
    return Reply::refuse(wrongMessage);
}

void Api::clearPasswordFailures(const Value& user, const char* name) {
    failures_.erase(failureKey(user, name));
}

namespace {
// "验证码获取过于频繁，请N分钟后再试": `what`, and the whole minutes of `wait`, at least one.
Reply refuseFor(const std::string& what, std::chrono::steady_clock::duration wait) {
    // For example, 61 seconds shows 2 minutes, and no wait still shows 1.
    const long minutes = std::max(1L, long(std::ceil(std::chrono::duration<double>(wait).count() / 60)));
    return Reply::refuse(what + "，请" + std::to_string(minutes) + "分钟后再试");
}
} // namespace

std::optional<Reply> Api::sendCode(const std::string& target, const std::string& purpose,
                                   const std::string& clientAddress) {
    const auto t = now();
    std::chrono::steady_clock::duration wait{};
    if (codes_.maySend(target, clientAddress, t, wait) != CodeLimits::Refusal::None)
        return refuseFor("验证码获取过于频繁", wait);
    // A non-empty fixedCode is sent every time instead of a random one.
    std::string code = options_.fixedCode;
    if (code.empty()) {
        char buf[8];
        // Six digits, zero-padded; the buffer holds them plus the terminator.
        std::snprintf(buf, sizeof buf, "%06u", static_cast<unsigned>(base::Random::uniform(1000000)));
        code = buf;
    }
    codes_.sent(target, clientAddress, code, t);
    if (options_.console) {
        // Phone targets are masked for the console; other targets are shown unchanged.
        std::string shown = validPhone(target) ? Store::maskPhone(target) : target;
        options_.console(purpose + "验证码 " + shown + ": " + code);
    }
    return std::nullopt;
}

std::optional<Reply> Api::takeCode(const std::string& target, const std::string& code,
                                   const std::string& wrongMessage) {
    const auto t = now();
    // Past the wrong tries the target's codes may have in an hour, no code is weighed, the right
    // one included: guessing gets no further.
    std::chrono::steady_clock::duration wait{};
    if (!codes_.mayTry(target, t, wait)) return refuseFor("验证码错误次数过多", wait);
    // Void means the code has lapsed. Wrong and None share one reply, so a wrong code and a
    // missing one look the same.
    switch (codes_.weigh(target, code, t)) {
    case CodeLimits::Try::Right:
        return std::nullopt;
    case CodeLimits::Try::Void:
        return Reply::refuse("验证码已失效，请重新获取");
    case CodeLimits::Try::Wrong:
    case CodeLimits::Try::None:
        break;
    }
    return Reply::refuse(wrongMessage);
}

std::string Api::lastCode(const std::string& target) const {
    return codes_.lastCode(target);
}

std::optional<Api::Page> Api::page(const Call& call, size_t defaultSize, Reply& reply) const {
    Page p;
    p.numPerPage = defaultSize;
    auto number = [](const std::string& s, size_t& out) {
        // Takes one to six digits, so the value stays at most 999999 and cannot overflow. Zero is
        // refused.
        if (s.empty() || s.size() > 6) return false;
        size_t v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + static_cast<size_t>(c - '0');
        }
        out = v;
        return v > 0;
    };
    std::string pageNum = call.field("pageNum");
    // An absent field keeps the default; only a present but bad one is refused.
    if (!pageNum.empty() && !number(pageNum, p.pageNum)) {
        reply = Reply::refuse("页码不正确");
        return std::nullopt;
    }
    std::string size = call.field("numPerPage");
    // Sizes above 100 are refused as well as malformed ones.
    if (!size.empty() && (!number(size, p.numPerPage) || p.numPerPage > 100)) {
        reply = Reply::refuse("每页条数不正确");
        return std::nullopt;
    }
    return p;
}

Value Api::slice(const std::vector<Value>& items, const Page& page, size_t& totalPage) {
    // Rounds up: 25 items at 10 per page give 3 pages, and page 4 starts at 30 and comes back
    // empty. pageNum and numPerPage must both be at least one.
    totalPage = (items.size() + page.numPerPage - 1) / page.numPerPage;
    Value out = Value::array();
    size_t start = (page.pageNum - 1) * page.numPerPage;
    for (size_t i = start; i < items.size() && i < start + page.numPerPage; ++i)
        out.push_back(items[i]);
    return out;
}

Value Api::pageInfo(const Page& page, size_t totalPage, size_t totalCount) {
    return {{"pageNum", page.pageNum},
            {"numPerPage", page.numPerPage},
            {"totalPage", totalPage},
            {"totalCount", totalCount}};
}

} // namespace service
