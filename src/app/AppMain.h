#pragma once
// What the hosts call to start the app: the application delegate they hand to ui::Application.
#include <memory>

#include "ui/ApplicationDelegate.h"

std::shared_ptr<ui::ApplicationDelegate> brevantoMakeAppDelegate();
