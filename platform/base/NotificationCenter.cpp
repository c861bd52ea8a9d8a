/*
 * Keeps a list of observations (id, name, optional object filter and a shared callback) and calls
 * them synchronously, in the order they were added, when a matching name is posted. addObserver
 * hands back a move-only Token holding the entry's id, and the Token's destructor or reset()
 * erases that entry through defaultCenter(). post() collects the matching callbacks first and
 * checks that each entry still exists before calling it.
 */
#include "NotificationCenter.h"

#include <algorithm>

namespace base {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Allocated and never deleted, so Tokens destroyed during static teardown can still reach the
    // center.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token::~Token() {
    reset();
}
NotificationCenter::Token::Token(Token&& o) noexcept : id_{o.id_} {
    // Zeroing the source's id keeps its destructor from ending the observation this token now
    // owns.
    o.id_ = 0;
}
NotificationCenter::Token& NotificationCenter::Token::operator=(Token&& o) noexcept {
    if (this != &o) {
        // Ends this token's own observation before taking over the other's.
        reset();
        id_ = o.id_;
        o.id_ = 0;
    }
    return *this;
}
void NotificationCenter::Token::reset() {
    // Id 0 marks an empty token; nextId_ starts at 1, so no entry ever has it.
    if (id_) NotificationCenter::defaultCenter().remove(id_);
    id_ = 0;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          std::function<void(const Notification&)> fn,
                                                          const void* object) {
    uint64_t id = nextId_++;
    entries_.push_back(
        {id, name, object, std::make_shared<std::function<void(const Notification&)>>(std::move(fn))});
    return Token(id);
}

void NotificationCenter::remove(uint64_t id) {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; }),
        entries_.end());
}

void NotificationCenter::post(const std::string& name, const void* object, const Value& userInfo) {
    // Observers may add or remove observations while being notified: deliver to a snapshot, skipping
    // any that ended meanwhile.
    std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void(const Notification&)>>>> targets;
    for (const auto& e : entries_)
        if (e.name == name && (e.object == nullptr || e.object == object)) targets.emplace_back(e.id, e.fn);
    Notification n{name, object, userInfo};
    for (auto& [id, fn] : targets) {
        // An observer removed by an earlier callback of this same post is no longer found, so it
        // is skipped.
        bool alive =
            std::any_of(entries_.begin(), entries_.end(), [id = id](const Entry& e) { return e.id == id; });
        if (alive && *fn) (*fn)(n);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }));
}

void NotificationCenter::removeAll() {
    entries_.clear();
}

} // namespace base
