#pragma once
// One action of the user that sends something: a purchase, a recharge, a withdrawal, a card
// binding, a certification, a pair of identity photos, an avatar, a password, an address, a code, a
// login or a logout, a mark of the messages, envelopes given out. Every screen that sends on a tap
// goes through one of these, so the same guarantees hold everywhere:
//
//   - One request per intent, whatever the user taps meanwhile: go() is refused while one is on
//     its way, while its outcome still leads somewhere, and (for an intent of Kind::Once) after it
//     was accepted. The guard lives in the intent, not in the screen: screens of one road share it
//     (the purchase confirmation hands its intent to every trade-password step it opens), and an
//     intent of the account (Intent::named) is the same object for every screen that asks for it.
//   - The step is held while leaving it would lose the outcome or cut a step of several requests
//     short (StepHold: the stack refuses the user's way back, and the loading overlay covers the
//     stack and its bar). The hold lasts until the outcome's road has ended.
//   - The outcome is shown wherever the user now is: above everything the window shows (presented
//     screens, the lock screen included), or in the step's own loading overlay where the step
//     shows its result there and the user still sees the step.
//   - What follows an outcome (the method that ends the road: a pop, the next step, a sheet) runs
//     on the step only while the step stands where the user left it: not closed, the top of its
//     stack, on the tab shown. A late answer so never navigates, presents, toasts or slides a sheet
//     in through a screen that was closed, nor over a screen the user went on to.
//   - An outcome the app does not know (the request left, no complete answer came: the service
//     may have acted) is never shown as a refusal. An intent on a road whose waiting has words for it
//     (roads::Waiting::unknown) takes it from the request layer (the road makes its request with the
//     intent: `AccountRequest request{intent}`):
//     the user is told that the outcome is not known yet and where to see it, the step's secret
//     fields (the trade password) are emptied, the account record is loaded again and the account
//     screens are told to reload, and the road ends where a new attempt starts. The intent never
//     sends again; a new attempt is a new intent that the user begins.
//   - An answer of a session that has ended since it was sent is dropped by the request layer; the
//     intent ends quietly (its hold goes, nothing is shown) and, where it takes unknown outcomes,
//     never sends again either.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "RequestIntent.h"
#include "Roads.h"

class BaseViewController;
class StepHold;
namespace base {
struct Notification;
} // namespace base
namespace ui {
class NavigationController;
class TabBarController;
} // namespace ui

// What follows an outcome: `run` is called `after` seconds later, once, when the step still
// stands where the user left it (see above); otherwise it is dropped, and `otherwise` (when not
// empty: what `run` would have told) shows above everything instead. `overWindow`: it shows
// something above the screens (a sheet, an alert, a screen that must not open under a cover):
// while a screen is presented over the step (the lock screen), it waits until the step has
// appeared again.
struct IntentThen {
    double after{0};
    std::function<void()> run;
    bool overWindow{false};
    std::string otherwise;
    // A road that returns to a screen of the step's stack whatever came on top (a payment's):
    // when the app has taken the step off its stack by then, the road ends on that stack instead,
    // while the stack stands on the tab shown (called with it and the index the step stood at).
    std::function<void(ui::NavigationController& stack, int64_t stepIndex)> onStack;
};

// What the step makes of an accepted answer before it is shown (IntentNext::accepted): the words
// and the road's end, both the road's own to begin with; an answer the step cannot use is refused
// with `refusal`'s words instead.
struct IntentReading {
    std::string words;
    IntentThen then;
    std::optional<std::string> refusal;
};

// What happens next on a road (Intent::go): all a screen gives besides its record.
struct IntentNext {
    // Where the road ends after an acceptance; after an outcome not known too, unless
    // `endWhenUnknown` says otherwise (a road that takes unknown outcomes).
    IntentThen end;
    std::optional<IntentThen> endWhenUnknown = std::nullopt;
    // What the step keeps of an accepted answer (a session, an order, a list), and other words or
    // another end than the road's.
    std::function<void(base::Value& payload, IntentReading& reading)> accepted = nullptr;
    // A refusal the step reads itself: its words and what follows may change (a purchase refused
    // for want of a pay password leads on to setting one).
    std::function<void(int64_t code, std::string& words, IntentThen& then)> refused = nullptr;
    // Runs once an acceptance or a refusal has been shown (the step's controls follow the intent's
    // state).
    std::function<void()> shown = nullptr;
};

class Intent : public std::enable_shared_from_this<Intent>, public RequestIntent {
public:
    // Once: accepted for good (a purchase, a binding); nothing is sent again. Again: once its
    // outcome has been shown (and its road ended), the user may send anew (a code, a mark).
    enum class Kind { Once, Again };
    // Open: may be sent. Sending: the request (or the chain of them) is on its way. Ending: the
    // outcome is in and is being shown; its road has not ended yet. Spent: accepted, Kind::Once.
    // Unknown: the outcome is not known (or its answer came for a session that ended); it is never
    // sent again.
    enum class State { Open, Sending, Ending, Spent, Unknown };

    using Then = IntentThen;

    explicit Intent(Kind kind = Kind::Once) : kind_{kind} {}
    ~Intent() override;
    Intent(const Intent&) = delete;
    Intent& operator=(const Intent&) = delete;

    // The intent of `name` that is alive now (held by a screen or by its request), or a new one:
    // every screen asking for the same name shares one guard (the account's card binding, ...).
    static std::shared_ptr<Intent> named(const std::string& name, Kind kind = Kind::Once);

    Kind kind() const { return kind_; }
    State state() const { return state_; }
    bool isOpen() const { return state_ == State::Open; }
    bool isSending() const { return state_ == State::Sending; }

    // Sends `road` with `record` from `step` (false, and nothing happens, unless the intent is
    // open): the step waits as the road says (roads::Waiting), the road's request resolves its
    // answer through this intent (RequestIntent), and the intent shows it — the road's words, its
    // posts, and `next`'s end. The one way a screen sends.
    template <class Record>
    bool go(BaseViewController& step, const roads::Road<Record>& road, const Record& record,
            IntentNext next = {}) {
        if (!start(step, road, std::move(next))) return false;
        road.send(shared_from_this(), record);
        return true;
    }

    // Whether a reload notification was posted by an outcome not known (roads::Waiting::reloads):
    // a screen that keeps its own state until told otherwise takes the service's word then.
    static bool isOutcomeUnknown(const base::Notification& note);

    // The request layer's news (RequestIntent): only while the request is on its way.
    void answerAccepted(base::Value& payload) override;
    void answerRefused(int64_t code, const std::string& message) override;
    bool takesUnknownOutcome() const override;
    void outcomeUnknown() override;
    void answerDropped() override;

    // A road's end that takes the user back `below` screens under `step` on its stack (or, when the
    // app took the step off its stack meanwhile, to the screen that stood there), `after` seconds
    // after the outcome.
    static Then backBelow(BaseViewController& step, int64_t below, double after);

    // Whether the step the intent was sent from stands where the user left it (see above).
    bool stepInPlace(bool overWindow = false) const;
    // Whether the app has taken the step off the stack it sent from, which still stands on the tab
    // shown.
    bool stepTakenOffItsStack() const;

private:
    // go() up to the road's request: the intent leaves Open and the step waits as the road says.
    bool start(BaseViewController& step, const roads::SendingRoad& road, IntentNext next);

    // Shows the outcome: an acceptance without words shows nothing; a refusal without words shows
    // the toast titled "提示" alone; with `overlaySeconds` the words stay that long in the step's
    // loading overlay while the user sees the step (as a toast above everything when not). Then
    // `then` follows (see IntentThen) and the road ends: a refusal opens the intent again, an
    // acceptance spends it (Once) or opens it again (Again).
    void finish(bool accepted, const std::string& message, std::optional<double> overlaySeconds, Then then);
    void follow(const Then& then);
    void end(bool accepted);
    // The state once the road has ended.
    State endState(bool accepted) const;

    Kind kind_;
    State state_{State::Open};
    std::weak_ptr<BaseViewController> step_;
    std::weak_ptr<ui::NavigationController> stack_;
    std::weak_ptr<ui::TabBarController> tabs_;
    // Where the step stood on its stack when it sent (0 when on none).
    int64_t stepIndex_{0};
    std::shared_ptr<StepHold> hold_;
    // The road on its way (or the last one) and what follows it.
    const roads::SendingRoad* road_{nullptr};
    IntentNext next_;
    // The outcome was not known: the road ends in State::Unknown.
    bool unknownOutcome_{false};
};
