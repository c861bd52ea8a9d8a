/*
 * Keeps one helper object for the process that asks the platform for notification types and hands
 * a telephone number to the platform as a "tel:" address only after a character check passes.
 */
#include "ApplicationUtil.h"

#include "base/Log.h"
#include "ui/Application.h"

ApplicationUtil& ApplicationUtil::sharedApplicationUtil() {
    // Allocated and never deleted, so the helper outlives every static destructor at exit.
    static ApplicationUtil* instance = new ApplicationUtil();
    return *instance;
}

void ApplicationUtil::registerNotification() {
    ui::Application::shared().registerUserNotificationSettings(
        {ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound | ui::UserNotificationTypeAlert});
}

// Empty text gives false; "+86 10-1234" passes, while "1a" fails at the letter.
bool ApplicationUtil::isDialableNumber(const std::string& number) {
    if (number.empty()) return false;
    for (char c : number) {
        bool ok =
            (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',' || c == '-' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

void ApplicationUtil::makeTelephoneCall(const std::string& number) {
    if (!isDialableNumber(number)) {
        base::Log::line("telephone: the number holds characters a dial pad cannot send; no call");
        return;
    }
    ui::Application::shared().openURL("tel:" + number);
}
