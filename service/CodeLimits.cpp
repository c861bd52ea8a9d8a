/*
 * Keeps per-target and per-address records in hash maps, each with sliding-hour time lists and,
 * for targets, the last code sent. maySend and mayTry first drop aged records, then trim one time
 * list with roomIn to decide and report the wait; sent and weigh record what happened. Each touch
 * moves a record's key to the back of an order list, so dropAged only looks at the front.
 */
#include "CodeLimits.h"

#include <algorithm>

#include "base/Crypto.h"

namespace service {

namespace {
constexpr auto kHour = std::chrono::hours(1);
} // namespace

// Times are oldest first, so the aged ones are a prefix found by one scan. Example: limit 5, sends
// at minutes 0, 10, 20, 30, 40, now at 50: none aged, five is not under five, so the wait is 0 +
// 60 − 50 = 10 minutes. A limit of zero or less never has room; with no times left the wait is a
// full hour.
CodeLimits::Clock::duration CodeLimits::roomIn(Times& times, int limit, Time now) {
    size_t aged = 0;
    while (aged < times.size() && now - times[aged] >= kHour)
        ++aged;
    steps_ += aged + 1;
    times.erase(times.begin(), times.begin() + std::ptrdiff_t(aged));
    if (int(times.size()) < std::max(0, limit)) return Clock::duration::zero();
    // Free again once the oldest of the hour is an hour old.
    return times.empty() ? Clock::duration(kHour) : times.front() + kHour - now;
}

// Void once the lifetime has passed or the wrong tries reach codeTries, taken as at least one.
bool CodeLimits::voided(const Code& code, Time now) const {
    return now - code.sentAt >= std::chrono::duration<double>(limits_.codeLifetimeSeconds) ||
           code.wrongTries >= std::max(1, limits_.codeTries);
}

void CodeLimits::dropAged(Time now) {
    // A target is of no use once its newest entry is an hour old and its code has expired; an
    // address once its newest entry is an hour old.
    const auto targetKept = std::max<Clock::duration>(
        kHour, std::chrono::duration_cast<Clock::duration>(
                   std::chrono::duration<double>(std::max(0.0, limits_.codeLifetimeSeconds))));
    // A target is kept for the longer of an hour and the code lifetime, so a code still good is
    // not dropped. The list is ordered by last use, so the first record still in use ends the
    // loop, as every later one is newer; keys without a record are popped too.
    while (!targetOrder_.empty()) {
        auto it = targets_.find(targetOrder_.front());
        if (it != targets_.end() && now - it->second.lastUse < targetKept) break;
        if (it != targets_.end()) targets_.erase(it);
        targetOrder_.pop_front();
        ++steps_;
    }
    while (!addressOrder_.empty()) {
        auto it = addresses_.find(addressOrder_.front());
        if (it != addresses_.end() && now - it->second.lastUse < kHour) break;
        if (it != addresses_.end()) addresses_.erase(it);
        addressOrder_.pop_front();
        ++steps_;
    }
}

// Splicing the existing node to the back takes constant time and keeps the iterator stored in the
// record valid.
CodeLimits::Target& CodeLimits::target(const std::string& key, Time now) {
    auto [it, added] = targets_.try_emplace(key);
    Target& t = it->second;
    if (added) {
        t.order = targetOrder_.insert(targetOrder_.end(), key);
    } else {
        targetOrder_.splice(targetOrder_.end(), targetOrder_, t.order);
    }
    t.lastUse = now;
    return t;
}

CodeLimits::Address& CodeLimits::address(const std::string& key, Time now) {
    auto [it, added] = addresses_.try_emplace(key);
    Address& a = it->second;
    if (added) {
        a.order = addressOrder_.insert(addressOrder_.end(), key);
    } else {
        addressOrder_.splice(addressOrder_.end(), addressOrder_, a.order);
    }
    a.lastUse = now;
    return a;
}

// The target's limit is checked before the address's, so `wait` reports the target's wait when
// both refuse.
CodeLimits::Refusal CodeLimits::maySend(const std::string& targetKey, const std::string& addressKey, Time now,
                                        Clock::duration& wait) {
    dropAged(now);
    if (auto it = targets_.find(targetKey); it != targets_.end()) {
        wait = roomIn(it->second.sent, limits_.codesPerHour, now);
        if (wait > Clock::duration::zero()) return Refusal::TargetSent;
    }
    if (auto it = addresses_.find(addressKey); it != addresses_.end()) {
        wait = roomIn(it->second.sent, limits_.codesPerAddress, now);
        if (wait > Clock::duration::zero()) return Refusal::AddressSent;
    }
    wait = Clock::duration::zero();
    return Refusal::None;
}

// Times stay within a limit's worth only when maySend allowed this send first.
void CodeLimits::sent(const std::string& targetKey, const std::string& addressKey, const std::string& code,
                      Time now) {
    Target& t = target(targetKey, now);
    t.sent.push_back(now);
    // A new code has tries of its own; the hour's wrong tries of the target stay.
    t.code = Code{code, now, 0};
    address(addressKey, now).sent.push_back(now);
}

bool CodeLimits::mayTry(const std::string& targetKey, Time now, Clock::duration& wait) {
    dropAged(now);
    wait = Clock::duration::zero();
    auto it = targets_.find(targetKey);
    // A target with no record has had no wrong tries this hour.
    if (it == targets_.end()) return true;
    wait = roomIn(it->second.wrong, limits_.guessesPerHour, now);
    return wait == Clock::duration::zero();
}

CodeLimits::Try CodeLimits::weigh(const std::string& targetKey, const std::string& code, Time now) {
    auto it = targets_.find(targetKey);
    if (it == targets_.end() || !it->second.code) return Try::None;
    Code& current = *it->second.code;
    if (voided(current, now)) return Try::Void;
    // An empty code never matches; on a match the code is used up so it cannot be taken twice.
    if (!code.empty() && base::crypto::equalConstantTime(current.value, code)) {
        it->second.code.reset();
        return Try::Right;
    }
    // Going through target() also marks the record as just used, moving it to the back of the
    // order. With codeTries 5, the fifth wrong try returns Void; the void code stays until a new
    // one is sent.
    Target& t = target(targetKey, now);
    t.wrong.push_back(now);
    // Each wrong try uses the code up a little: after a few it is void, so it cannot be guessed.
    return ++current.wrongTries >= std::max(1, limits_.codeTries) ? Try::Void : Try::Wrong;
}

std::string CodeLimits::lastCode(const std::string& targetKey) const {
    auto it = targets_.find(targetKey);
    return it == targets_.end() || !it->second.code ? std::string() : it->second.code->value;
}

CodeLimits::Work CodeLimits::work() const {
    return Work{targets_.size(), addresses_.size(), steps_};
}

} // namespace service
