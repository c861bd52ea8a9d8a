#include "CodeCountdown.h"

#include "base/RunLoop.h"

CodeCountdown::CodeCountdown(Style style) : style_{style} {}

CodeCountdown::~CodeCountdown() {
    if (timer_) timer_->invalidate();
}

std::string CodeCountdown::textFor(Style style, int seconds) {
    std::string n = std::to_string(seconds);
    return style == Style::Seconds ? n + "S" : std::string(kResend) + n + "s";
}

std::string CodeCountdown::text() const {
    return isRunning() ? textFor(style_, count_) : kResend;
}

void CodeCountdown::start() {
    // One timer at a time: a second start must not leave the first one ticking.
    if (timer_) timer_->invalidate();
    count_ = kSeconds;
    // The timer is ours and invalidated with us, so it may call back into this object.
    timer_ = base::Timer::scheduled(1.0, true, [this](base::Timer&) { tick(); });
    changed();
}

void CodeCountdown::stop() {
    if (!timer_) return;
    end();
}

void CodeCountdown::tick() {
    if (count_ < 1) {
        end();
        return;
    }
    --count_;
    changed();
}

void CodeCountdown::end() {
    auto timer = std::move(timer_);
    timer->invalidate();
    count_ = 0;
    changed();
}

void CodeCountdown::changed() {
    if (onChange) onChange(text(), !isRunning());
}
