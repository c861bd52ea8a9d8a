#pragma once
// The process-wide helper that asks for notification permission at launch and places telephone
// calls for the More tab.
#include <string>

class ApplicationUtil {
public:
    static ApplicationUtil& sharedApplicationUtil();

    // Asks the platform for badge, sound and alert notifications; the answer reaches the
    // application delegate, which then registers for remote notifications.
    void registerNotification();
    // Places a call to `number` through a "tel:" address. The number comes from the server, so it
    // is used only when it holds nothing but dial characters (digits, "+", "*", "#", ",", "-" and
    // blanks); anything else is refused with a console line and no call.
    void makeTelephoneCall(const std::string& number);
    static bool isDialableNumber(const std::string& number);
    // This system has no location service: always false.
    bool bIsOpenLocationService() const { return false; }
    // There is no system settings page for the app here: does nothing.
    void gotoSettings() {}

private:
    ApplicationUtil() = default;
};
