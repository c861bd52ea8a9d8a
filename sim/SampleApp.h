#pragma once
// The screen the hosts show until the app shell provides its application delegate: two tabs in
// the brand look, a list with pull-to-refresh and load-more, a pushed screen with a text field, a
// toast and an alert — enough to try every part of the platform by hand or by script.
#include <memory>

#include "ui/ApplicationDelegate.h"

namespace sim {

std::shared_ptr<ui::ApplicationDelegate> makeSampleDelegate();

} // namespace sim
