#pragma once
// Where the run loop's time comes from. The real host uses the steady clock; tests install a
// ManualClock and move time on with RunLoop::main().advance().
#include <memory>

namespace base {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed origin; never goes back.
    virtual double now() const = 0;
    // Seconds since 1970-01-01 UTC (dates shown to the user, countdowns against server times).
    virtual double wallNow() const = 0;
};

class SystemClock : public Clock {
public:
    double now() const override;
    double wallNow() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double wallStart = 1'780'000'000.0) : wall_{wallStart} {}
    double now() const override { return now_; }
    double wallNow() const override { return wall_ + now_; }
    void set(double t) { now_ = t; }

private:
    double now_{0};
    double wall_{0};
};

} // namespace base
