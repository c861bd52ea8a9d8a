/*
 * Chains a creation hook, once per process, that makes new buttons exclusive-touch after any
 * earlier hook runs.
 */
#include "ButtonSwizzle.h"

#include <mutex>

#include "ui/Button.h"

namespace ButtonSwizzle {

void load() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& hook = ui::Button::onCreate();
        hook = [previous = hook](ui::Button& button) {
            if (previous) previous(button);
            button.exclusiveTouch = true;
        };
    });
}

} // namespace ButtonSwizzle
