#pragma once
// Telephone calls from "tel:" addresses. Only dial characters (digits, "+", "*", "#", "," and ";")
// of the address are used; nothing ever goes through a shell. shared() is the Linux stand-in
// unless a test installs a fake.
//
// As on the phone, a call is not placed at once: the system's call prompt shows the number with
// "取消" and "呼叫", so the person sees whom they would call and decides.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

class PhoneDialer {
public:
    virtual ~PhoneDialer() = default;

    static std::shared_ptr<PhoneDialer> shared();
    static void setShared(std::shared_ptr<PhoneDialer> dialer);

    // The number of a "tel:" address ("tel:", "tel://" or "TEL:" prefix, percent-escapes decoded),
    // reduced to dial characters; "" when the address is not a telephone address or has none.
    static std::string dialNumber(const std::string& address);
    // The number as the call prompt shows it: the dial characters with the address's "-" and
    // spaces between them.
    static std::string shownNumber(const std::string& address);

    // Asks to place the call; false when the address holds no number to dial.
    virtual bool openUrl(const std::string& address) = 0;
};

// Stand-in: shows the call prompt on the key window. "呼叫" cannot dial on this system: it closes
// the prompt, records the number in `dialed`, writes it to the console (where the other stand-ins
// report) and hands it to `onDial`; "取消" only closes the prompt.
class LinuxPhoneDialer : public PhoneDialer, public std::enable_shared_from_this<LinuxPhoneDialer> {
public:
    bool openUrl(const std::string& address) override;
    std::function<void(const std::string& number)> onDial;
    std::vector<std::string> dialed;

private:
    void call(const std::string& number);
};

} // namespace services
