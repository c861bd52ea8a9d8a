#pragma once
// Named notifications between screens. Delivery is synchronous on the posting thread, in
// registration order. An observation lasts as long as its token.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Value.h"

namespace base {

struct Notification {
    std::string name;
    const void* object{nullptr};
    Value userInfo;
};

class NotificationCenter {
public:
    class Token {
    public:
        Token() = default;
        ~Token();
        Token(Token&&) noexcept;
        Token& operator=(Token&&) noexcept;
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        // Ends the observation now.
        void reset();
        bool active() const { return id_ != 0; }

    private:
        friend class NotificationCenter;
        explicit Token(uint64_t id) : id_{id} {}
        uint64_t id_{0};
    };

    static NotificationCenter& defaultCenter();

    // Observes `name`; with `object` set, only posts that name that object are delivered.
    [[nodiscard]] Token addObserver(const std::string& name, std::function<void(const Notification&)> fn,
                                    const void* object = nullptr);
    void post(const std::string& name, const void* object = nullptr, const Value& userInfo = Value());
    // Number of live observations of `name` (tests).
    size_t observerCount(const std::string& name) const;
    void removeAll();

private:
    struct Entry {
        uint64_t id;
        std::string name;
        const void* object;
        std::shared_ptr<std::function<void(const Notification&)>> fn;
    };
    void remove(uint64_t id);
    std::vector<Entry> entries_;
    uint64_t nextId_{1};
};

} // namespace base
