#include "Intent.h"

#include <algorithm>
#include <map>

#include "AccountRecord.h"
#include "BaseRequest.h"
#include "BaseViewController.h"
#include "StepHold.h"
#include "UnknownOutcome.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace {

// The intents of the account by name, while something holds them. Never destroyed: an intent may
// end while the process exits.
std::map<std::string, std::weak_ptr<Intent>>& namedIntents() {
    static auto* intents = new std::map<std::string, std::weak_ptr<Intent>>();
    return *intents;
}

// The key of a reload notification's information that says an outcome was not known.
constexpr const char* kOutcomeUnknownKey = "outcomeUnknown";

} // namespace

Intent::~Intent() = default;

bool Intent::isOutcomeUnknown(const base::Notification& note) {
    return base::isDictionary(note.userInfo) && base::entry(note.userInfo, kOutcomeUnknownKey) == true;
}

std::shared_ptr<Intent> Intent::named(const std::string& name, Kind kind) {
    auto& intents = namedIntents();
    std::erase_if(intents, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = intents.find(name); it != intents.end())
        if (auto live = it->second.lock()) return live;
    auto fresh = std::make_shared<Intent>(kind);
    intents[name] = fresh;
    return fresh;
}

bool Intent::begin(BaseViewController& step, const roads::SendingRoad& road, IntentNext next) {
    Wait wait{.holdStep = road.waiting.holdStep, .overlay = road.waiting.overlay};
    if (road.waiting.unknown)
        wait.unknown = IntentUnknown{.message = *road.waiting.unknown,
                                     .then = next.endWhenUnknown.value_or(next.end),
                                     .reloads = road.waiting.reloads};
    if (!send(step, wait)) return false;
    road_ = &road;
    next_ = std::move(next);
    return true;
}

void Intent::answerAccepted(base::Value& payload) {
    if (state_ != State::Sending || !road_) return;
    const roads::SendingRoad& road = *road_;
    IntentReading reading{.words = road.words == roads::Words::EnvelopeMessage
                                       ? base::text(payload, "message")
                                   : road.words == roads::Words::Own ? road.ownWords
                                                                     : std::string(),
                          .then = next_.end};
    if (next_.accepted) next_.accepted(payload, reading);
    if (reading.refusal) {
        auto shown = next_.shown;
        refused(*reading.refusal);
        if (shown) shown();
        return;
    }
    auto shown = next_.shown;
    if (road.acceptedInOverlay)
        acceptedInOverlay(reading.words, *road.acceptedInOverlay, std::move(reading.then));
    else
        accepted(reading.words, std::move(reading.then));
    for (const auto& name : road.posts)
        base::NotificationCenter::defaultCenter().post(name);
    if (shown) shown();
}

void Intent::answerRefused(int64_t code, const std::string& message) {
    // A quiet failure of an answer dropped with its session finds the intent ended already.
    if (state_ != State::Sending || !road_ || code == BaseRequest::kAnswerDropped) return;
    std::string words = message;
    Then then;
    if (next_.refused) next_.refused(code, words, then);
    auto shown = next_.shown;
    if (road_->refusedInOverlay)
        refusedInOverlay(words, *road_->refusedInOverlay, std::move(then));
    else
        refused(words, std::move(then));
    if (shown) shown();
}

bool Intent::send(BaseViewController& step, const Wait& wait) {
    if (state_ != State::Open) return false;
    road_ = nullptr;
    next_ = {};
    state_ = State::Sending;
    step_ = step.weakSelf();
    auto nav = step.navigationController();
    stack_ = nav;
    tabs_ = nav ? nav->tabBarController() : step.tabBarController();
    stepIndex_ = 0;
    if (nav) {
        const auto& screens = nav->viewControllers();
        auto at =
            std::find_if(screens.begin(), screens.end(), [&](const auto& vc) { return vc.get() == &step; });
        if (at != screens.end()) stepIndex_ = at - screens.begin();
    }
    hold_ = std::make_shared<StepHold>(step, wait.holdStep, wait.overlay);
    unknown_ = wait.unknown;
    unknownOutcome_ = false;
    return true;
}

bool Intent::takesUnknownOutcome() const {
    return state_ == State::Sending && unknown_.has_value();
}

void Intent::outcomeUnknown() {
    if (!takesUnknownOutcome()) return;
    state_ = State::Ending;
    unknownOutcome_ = true;
    UnknownOutcome::happened();
    if (hold_) hold_->hideOverlay();
    // The secrets of the road (the trade password, typed on this step or one below it) go: nothing
    // may be sent again from the same form.
    if (auto stack = stack_.lock()) {
        for (const auto& screen : stack->viewControllers())
            if (screen->isViewLoaded()) BaseViewController::emptySecretFields(*screen->view());
    } else if (auto step = step_.lock(); step && step->isViewLoaded()) {
        BaseViewController::emptySecretFields(*step->view());
    }
    BaseViewController::showMessageAboveAll(unknown_->message);
    // Every figure shown afterwards is the service's: the account record is asked for again, and the
    // screens that show the account reload.
    auto& center = base::NotificationCenter::defaultCenter();
    if (UserManager::sharedUserManager().isLogin()) {
        AccountRecord::reload();
        center.post(kNotificationModifySuccess);
    }
    for (const auto& name : unknown_->reloads)
        center.post(name, nullptr, base::Value{{kOutcomeUnknownKey, true}});
    Then then = unknown_->then;
    if (!then.run && !then.onStack) {
        end(false);
        return;
    }
    base::RunLoop::main().after(then.after, [self = shared_from_this(), then = std::move(then)] {
        self->follow(then);
        self->end(false);
    });
}

void Intent::answerDropped() {
    if (state_ != State::Sending) return;
    // The answer is of a session that has ended: nothing of it is shown; the step is let go.
    if (unknown_) unknownOutcome_ = true;
    end(false);
}

void Intent::refused(const std::string& message, Then then) {
    finish(false, message, Shown::Toast, 0, std::move(then));
}

void Intent::accepted(const std::string& message, Then then) {
    finish(true, message, Shown::Toast, 0, std::move(then));
}

void Intent::refusedInOverlay(const std::string& message, double seconds, Then then) {
    finish(false, message, Shown::Overlay, seconds, std::move(then));
}

void Intent::acceptedInOverlay(const std::string& message, double seconds, Then then) {
    finish(true, message, Shown::Overlay, seconds, std::move(then));
}

Intent::Then Intent::backBelow(BaseViewController& step, int64_t below, double after) {
    auto popTo = [below](ui::NavigationController& stack, int64_t stepIndex) {
        const auto& screens = stack.viewControllers();
        if (screens.empty()) return;
        const int64_t index = std::clamp<int64_t>(stepIndex - below, 0, int64_t(screens.size()) - 1);
        stack.popToViewController(screens[size_t(index)].get(), true);
    };
    return {.after = after,
            .run =
                [weak = step.weakSelf(), popTo] {
                    auto screen = weak.lock();
                    auto stack = screen ? screen->navigationController() : nullptr;
                    if (!stack) return;
                    const auto& screens = stack->viewControllers();
                    auto at = std::find(screens.begin(), screens.end(), screen);
                    if (at != screens.end()) popTo(*stack, at - screens.begin());
                },
            .onStack = popTo};
}

bool Intent::stepInPlace(bool overWindow) const {
    auto step = step_.lock();
    // A closed step is not asked anything that reaches out of it (its stack, its tab bar): the
    // stack and the tab bar it stood on were noted when it sent.
    if (!step || step->isClosed()) return false;
    auto nav = stack_.lock();
    if (nav && nav->topViewController() != step) return false;
    if (auto tabs = tabs_.lock(); tabs && nav && tabs->selectedViewController() != nav) return false;
    if (overWindow && step->presentedViewController()) return false;
    return true;
}

bool Intent::stepTakenOffItsStack() const {
    auto nav = stack_.lock();
    if (!nav || nav->isClosed()) return false;
    if (auto tabs = tabs_.lock(); tabs && tabs->selectedViewController() != nav) return false;
    auto step = step_.lock();
    const auto& screens = nav->viewControllers();
    return !step || std::find(screens.begin(), screens.end(), step) == screens.end();
}

void Intent::finish(bool accepted, const std::string& message, Shown shown, double overlaySeconds,
                    Then then) {
    if (state_ != State::Sending) return;
    state_ = State::Ending;
    // The overlay shows the result only to a user who sees the step; anyone else sees a toast above
    // whatever is on screen.
    const bool inOverlay =
        shown == Shown::Overlay && !message.empty() && hold_ && hold_->hasOverlay() && stepInPlace(true);
    if (inOverlay) {
        hold_->showResult(message, overlaySeconds);
    } else {
        if (hold_) hold_->hideOverlay();
        // An acceptance without words shows nothing; a refusal is always told, the toast titled
        // "提示" alone when the service gave no words. (An answer dropped because its session
        // ended never gets here: the intent has ended quietly by then.)
        if (!accepted)
            BaseViewController::showRefusalAboveAll(message);
        else if (!message.empty())
            BaseViewController::showMessageAboveAll(message);
    }
    if (!then.run) {
        end(accepted);
        return;
    }
    if (then.after <= 0) {
        follow(then);
        end(accepted);
        return;
    }
    // The intent (and with it the hold) lives until its road has ended, whatever holds the step.
    base::RunLoop::main().after(then.after, [self = shared_from_this(), accepted, then = std::move(then)] {
        self->follow(then);
        self->end(accepted);
    });
}

void Intent::follow(const Then& then) {
    if (!stepInPlace(false)) {
        if (then.onStack && stepTakenOffItsStack())
            then.onStack(*stack_.lock(), stepIndex_);
        else if (!then.otherwise.empty())
            BaseViewController::showMessageAboveAll(then.otherwise);
        return;
    }
    auto step = step_.lock();
    if (then.overWindow && step->presentedViewController()) {
        // Covered (the lock screen): it comes once the user sees the step again, if still there.
        step->afterNextAppearance([self = shared_from_this(), then] {
            if (self->stepInPlace(true)) then.run();
        });
        return;
    }
    then.run();
}

void Intent::end(bool accepted) {
    hold_.reset();
    // What followed the road held the step's screen: let it go.
    next_ = {};
    state_ = endState(accepted);
}

Intent::State Intent::endState(bool accepted) const {
    if (unknownOutcome_) return State::Unknown;
    return accepted && kind_ == Kind::Once ? State::Spent : State::Open;
}
