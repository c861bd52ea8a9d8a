#pragma once
// The SMS and e-mail codes of the stand-in and how often they may be sent and tried, over any hour
// (a sliding one: an entry counts until it is an hour old):
// - per target (a phone number or an e-mail address): at most `codesPerHour` codes sent, and at
//   most `guessesPerHour` wrong tries of all its codes together;
// - per client address: at most `codesPerAddress` codes sent, to all targets together.
// Each target keeps its last code, good for `codeLifetimeSeconds` and `codeTries` wrong tries; a
// new code starts with none (the hour's wrong tries stay).
//
// Every call costs the same whatever the number of targets (constant time, amortised): a target's
// or an address's times are at most its limit, found by hashing, and records whose newest entry has
// aged past use are dropped oldest first from a list in the order they were last used, never
// searched for.
#include <chrono>
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace service {

class CodeLimits {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;

    struct Limits {
        int codesPerHour = 5;
        int guessesPerHour = 10;
        int codesPerAddress = 100;
        double codeLifetimeSeconds = 300;
        int codeTries = 5;
    };

    // What the book holds and the work it has done: entries of times looked at or dropped, and
    // records dropped (tests count it against the calls made).
    struct Work {
        size_t targets = 0;
        size_t addresses = 0;
        size_t steps = 0;
    };

    explicit CodeLimits(Limits limits) : limits_{limits} {}

    enum class Refusal { None, TargetSent, AddressSent };
    // Whether a code may be sent to `target` for a client at `address` now; when not, which limit
    // refuses and how long until it would allow one (`wait`).
    Refusal maySend(const std::string& target, const std::string& address, Time now, Clock::duration& wait);
    // Keeps `code` as the target's code, sent now, counted against the target and the address.
    void sent(const std::string& target, const std::string& address, const std::string& code, Time now);

    // Whether a try of the target's code may be weighed now: no once the target's codes had as many
    // wrong tries in the last hour as they may (`wait`: until one more would be).
    bool mayTry(const std::string& target, Time now, Clock::duration& wait);
    enum class Try { Right, Wrong, Void, None };
    // Weighs `code` against the target's code: Right (the code is used up), Wrong (one of its tries
    // and of the hour's), Void (expired or out of tries; kept until a new one is sent), None (no
    // code was sent).
    Try weigh(const std::string& target, const std::string& code, Time now);

    std::string lastCode(const std::string& target) const;
    Work work() const;

private:
    struct Code {
        std::string value;
        Time sentAt;
        int wrongTries = 0;
    };
    // Times of the last hour, oldest first, at most a limit's worth.
    using Times = std::vector<Time>;
    struct Target {
        Times sent;
        Times wrong;
        std::optional<Code> code;
        Time lastUse;
        std::list<std::string>::iterator order;
    };
    struct Address {
        Times sent;
        Time lastUse;
        std::list<std::string>::iterator order;
    };

    // Drops what is an hour old from `times`; the wait until it has room for one more, or zero.
    Clock::duration roomIn(Times& times, int limit, Time now);
    bool voided(const Code& code, Time now) const;
    // Drops the records nothing of which is of use any more, oldest first.
    void dropAged(Time now);
    Target& target(const std::string& key, Time now);
    Address& address(const std::string& key, Time now);

    const Limits limits_;
    std::unordered_map<std::string, Target> targets_;
    std::unordered_map<std::string, Address> addresses_;
    // Keys in the order their records were last used, least recently first.
    std::list<std::string> targetOrder_;
    std::list<std::string> addressOrder_;
    size_t steps_ = 0;
};

} // namespace service
