#include "Intent.h"

#include <algorithm>
#include <map>

#include "BaseViewController.h"
#include "StepHold.h"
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

} // namespace

Intent::~Intent() = default;

std::shared_ptr<Intent> Intent::named(const std::string& name, Kind kind) {
    auto& intents = namedIntents();
    std::erase_if(intents, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = intents.find(name); it != intents.end())
        if (auto live = it->second.lock()) return live;
    auto fresh = std::make_shared<Intent>(kind);
    intents[name] = fresh;
    return fresh;
}

bool Intent::send(BaseViewController& step, const Wait& wait) {
    if (state_ != State::Open) return false;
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
    return true;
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
        if (!message.empty()) BaseViewController::showMessageAboveAll(message);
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
    state_ = accepted && kind_ == Kind::Once ? State::Spent : State::Open;
}
