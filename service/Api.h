#pragma once
// The endpoint table of the stand-in and what every endpoint shares: the store, the sessions,
// the SMS and e-mail codes, password checks and the envelope.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Answers.h"
#include "CodeLimits.h"
#include "Store.h"

namespace service {

struct UploadedFile {
    std::string name;
    std::string filename;
    std::string contentType;
    std::string content;
};

// One call of an endpoint: the form fields, the uploaded files and the caller's session.
struct Call {
    std::string path;
    std::map<std::string, std::string> form;
    std::vector<UploadedFile> files;
    Value* user = nullptr;
    std::string sessionId;
    // The client's network address, as the connection gives it.
    std::string clientAddress;

    // A form field, "" when absent.
    std::string field(const std::string& key) const;
};

// The answer of an endpoint: the JSON envelope and extra header fields.
struct Reply {
    Value body;
    std::vector<std::pair<std::string, std::string>> headers;

    // {"code": "0", "message": message, "result": result} (no "result" when it is null).
    static Reply ok(const std::string& message, Value result = nullptr);
    // {"code": code, "message": message}.
    static Reply refuse(const std::string& message, const std::string& code = "1");
};

struct Endpoint {
    bool needsSession = true;
    std::function<Reply(Call&)> handle;
};

class Api {
public:
    struct Options {
        std::string desKey; // the "desKey" setting when empty
        // "" = a new random code for every request.
        std::string fixedCode;
        // Where the codes are shown (the service's console).
        std::function<void(const std::string&)> console;
        // Address of the service itself ("https://127.0.0.1:8443"), for absolute image links.
        std::function<std::string()> baseUrl;
        // A session unused for this long ends; its cookie and token then answer 401.
        double sessionIdleSeconds = 1800;
        // The clock sessions, codes and locks age by; unset = std::chrono::steady_clock.
        std::function<std::chrono::steady_clock::time_point()> clock;
        // An SMS or e-mail code is good for this long after it was sent, and for this many wrong
        // tries: then it is void and a new one must be asked for.
        double codeLifetimeSeconds = 300;
        int codeTries = 5;
        // Codes are limited per phone number or e-mail address (the account they go to) over any
        // hour: at most `codesPerHour` sent, and at most `codeGuessesPerHour` wrong tries of all
        // its codes together; past either the service refuses ("验证码获取过于频繁…",
        // "验证码错误次数过多…", saying how many minutes to wait), the right code included. A code
        // is six digits: at ten wrong tries an hour, a day allows 240 guesses of a million, so an
        // account is taken by guessing within a day with a chance of 0.024 %.
        int codesPerHour = 5;
        int codeGuessesPerHour = 10;
        // Codes sent to all numbers and e-mail addresses together per client address over any
        // hour; past it the service refuses as above. A person asks for a few codes an hour, and
        // the app's own tests and scenarios, all from 127.0.0.1, send at most five to one service
        // they start; a client that asks for codes to number after number is held to this many.
        int codesPerAddressPerHour = 100;
        // After this many wrong passwords in a row, an account's login (or its pay password) is
        // refused for `lockSeconds`, right password or not.
        int passwordTries = 5;
        double lockSeconds = 900;
    };

    explicit Api(Options options);

    Store store;
    // The store's records in the shapes of answers.
    Answers answers{store};
    std::map<std::string, Endpoint> endpoints;
    // Avatars uploaded, served back under their path.
    std::map<std::string, std::string> uploads;
    // Guards everything above; the server runs calls on several threads.
    std::recursive_mutex mutex;

    void add(const std::string& path, bool needsSession, std::function<Reply(Call&)> handle);

    // Sessions: cookie "JSESSIONID" and a token, either one identifies the user.
    struct Session {
        std::string phone;
        std::string token;
        // The phone whose SMS code was checked for a password change in this session.
        std::string verifiedPhone;
        std::chrono::steady_clock::time_point lastUsed;
    };
    std::pair<std::string, std::string> openSession(const std::string& phone);
    void closeSession(const std::string& sessionId);
    // The live session of a cookie or a token (its idle time starts again); nullptr when none.
    Session* session(const std::string& sessionId, const std::string& token, std::string* idOut = nullptr);
    size_t sessionCount() const { return sessions_.size(); }
    // Ends every session of `phone` but `keepId` (a password reset or change).
    void closeSessionsOf(const std::string& phone, const std::string& keepId = "");

    // Deciphers a DES (ECB, PKCS#7, Base64) password field; nullopt when it does not decipher.
    std::optional<std::string> decipher(const std::string& field) const;
    static bool validPassword(const std::string& plain);
    static bool validPhone(const std::string& phone);
    static void setSecret(Value& user, const char* name, const std::string& plain);
    static bool checkSecret(const Value& user, const char* name, const std::string& plain);
    // Checks a password the user typed ("password" or "payPassword") against `user`, counting the
    // wrong ones: nothing when it is right, else the refusal — `wrongMessage`, or, once the account
    // is locked after too many wrong tries in a row, a message that says for how long.
    std::optional<Reply> checkPassword(const Value& user, const char* name,
                                       const std::optional<std::string>& plain,
                                       const std::string& wrongMessage);
    // Lifts the lock and the count of wrong tries of one of the user's passwords.
    void clearPasswordFailures(const Value& user, const char* name);

    // Makes a code for a phone number or an e-mail address, shows it on the console, keeps it;
    // nothing then. Past the codes `target` may be sent in an hour, or those a client at
    // `clientAddress` may have sent to all targets, sends none and gives the refusal.
    [[nodiscard]] std::optional<Reply> sendCode(const std::string& target, const std::string& purpose,
                                                const std::string& clientAddress);
    // Nothing when `code` is the last code sent to `target` and still good (it is used up then);
    // else the refusal: `wrongMessage` for a wrong code, which counts as one of its tries, or
    // "验证码已失效，请重新获取" once it expired or ran out of tries, or, once `target`'s codes
    // had as many wrong tries in the last hour as they may, a refusal that says how long to wait
    // (whatever the code).
    std::optional<Reply> takeCode(const std::string& target, const std::string& code,
                                  const std::string& wrongMessage = "验证码错误");
    std::string lastCode(const std::string& target) const;
    // What the code limits hold and the work they have done.
    CodeLimits::Work codeWork() const { return codes_.work(); }

    // Paging fields of a call; nullopt (with the refusal in `reply`) when they are not numbers.
    struct Page {
        size_t pageNum = 1;
        size_t numPerPage = 10;
    };
    std::optional<Page> page(const Call& call, size_t defaultSize, Reply& reply) const;
    // One page of `items` and its total page count.
    static Value slice(const std::vector<Value>& items, const Page& page, size_t& totalPage);
    static Value pageInfo(const Page& page, size_t totalPage, size_t totalCount);

    std::string baseUrl() const { return options_.baseUrl ? options_.baseUrl() : ""; }

private:
    std::chrono::steady_clock::time_point now() const;
    bool expired(const Session& s, std::chrono::steady_clock::time_point now) const;
    void dropExpiredSessions();
    struct Failures {
        int count = 0;
        std::chrono::steady_clock::time_point lockedUntil{};
    };

    Options options_;
    std::map<std::string, Session> sessions_;
    CodeLimits codes_;
    // Wrong passwords per account and kind ("password:PHONE", "payPassword:PHONE").
    std::map<std::string, Failures> failures_;
};

void addAccountEndpoints(Api& api);
void addFundsEndpoints(Api& api);
void addProductEndpoints(Api& api);
void addRewardEndpoints(Api& api);

} // namespace service
