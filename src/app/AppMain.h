#pragma once
// What the hosts call to start the app: the application delegate they hand to ui::Application, and
// the screens a headless scenario may open by class name.
#include <memory>
#include <string>
#include <vector>

#include "ui/ApplicationDelegate.h"
#include "ui/ViewController.h"

std::shared_ptr<ui::ApplicationDelegate> brevantoMakeAppDelegate();

// A new screen of the class named `className`, or nullptr when no such screen can be opened by name.
std::shared_ptr<ui::ViewController> brevantoMakeScreen(const std::string& className);
// The class names brevantoMakeScreen() knows, sorted.
std::vector<std::string> brevantoScreenNames();
