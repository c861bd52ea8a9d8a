#pragma once
// One thing a screen loads — a list, a detail, a pop-up's figures, a page, the account record — and
// the rule that every load of it follows: only the answer of the newest ask lands. ask() hands out
// the ticket of a load about to go and makes every earlier ticket stale, so an older answer that
// comes after a newer ask (a slow first load, a pull while it is on its way, the screen shown again)
// is dropped whole instead of putting older data over newer.
//
//   ask()        the ticket of a load about to go; earlier tickets are stale from now on.
//   current()    the ticket of the newest ask, for a further load that belongs with it (the next
//                page of a list asked from page 1).
//   supersede()  every ticket stale, nothing asked (the screen was left, the list replaced).
//
// A ticket stays valid to test after its owner is gone (it is stale then). The request layer
// takes a ticket (BaseRequest) and drops a stale answer before any block of the screen runs;
// what is not a request (a page fetch, an animation's end) tests Ticket::isNewest() itself.
// Main thread only.
#include <cstdint>
#include <memory>

namespace base {

class NewestAsk {
public:
    class Ticket {
    public:
        Ticket() = default;
        // Whether no later ask was made (nor the asks superseded) since this ticket was handed out.
        bool isNewest() const {
            auto newest = newest_.lock();
            return newest && *newest == number_;
        }

    private:
        friend class NewestAsk;
        Ticket(std::weak_ptr<const uint64_t> newest, uint64_t number)
            : newest_{std::move(newest)}, number_{number} {}
        std::weak_ptr<const uint64_t> newest_;
        uint64_t number_{0};
    };

    NewestAsk() = default;
    NewestAsk(const NewestAsk&) = delete;
    NewestAsk& operator=(const NewestAsk&) = delete;

    Ticket ask() { return {newest_, ++*newest_}; }
    Ticket current() const { return {newest_, *newest_}; }
    void supersede() { ++*newest_; }

private:
    std::shared_ptr<uint64_t> newest_{std::make_shared<uint64_t>(0)};
};

} // namespace base
