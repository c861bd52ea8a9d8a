#pragma once
// Small class-method helpers the request layer and the screens lean on: the random code and the
// device identifier sent with every request, and text tests for mobile numbers, e-mail addresses
// and bank-card numbers.
#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class QXUtils {
public:
    // `length` characters drawn uniformly from 0-9, A-Z and a-z (0 or less gives "").
    static std::string generateRandomStringWithLength(int64_t length);
    // This installation's identifier as UUID text (36 upper-case characters): a random UUID made
    // on first use and kept in the data folder, so it says nothing about the machine.
    static std::string getUUIDString();

    // The screen on top of the key window (none without a window). These two come with the kit's
    // views (QXTopViewController.cpp, target qxkit); the rest of the class needs no UI.
    static std::shared_ptr<ui::ViewController> obtainTopViewController();
    // The screen on top of `root`: a screen presented over it, else a tab bar's selected screen,
    // else a navigation stack's top screen, followed until none applies. Presented screens come
    // first because here a presentation hangs on the screen that asked for it, so the login or
    // lock screen over a tab is found whichever controller presented it.
    static std::shared_ptr<ui::ViewController>
    obtainTopViewControllerWithRootViewController(std::shared_ptr<ui::ViewController> root);

    // 11 characters: "13" and a digit, "15" and a digit other than 4, or "18" and a digit or a
    // comma, then 8 digits.
    static bool isPhoneNumberByRegex(const std::string& text);
    static bool isValitadeEmail(const std::string& text);
    // Digits only (the empty text included) passing the Luhn check.
    static bool isBankCardNumber(const std::string& text);

    // Whether the whole `text` matches the ICU regular expression `pattern`.
    static bool matchesPattern(const std::string& pattern, const std::string& text);
};
