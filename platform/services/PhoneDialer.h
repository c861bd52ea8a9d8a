#pragma once
// Telephone calls from "tel:" addresses. Only dial characters (digits, "+", "*", "#", "," and ";")
// of the address are used; nothing ever goes through a shell. shared() is the Linux stand-in
// unless a test installs a fake.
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

    // Places the call; false when the address holds no number to dial.
    virtual bool openUrl(const std::string& address) = 0;
};

// Stand-in: records the number and hands it to `onDial` (the desktop host shows it).
class LinuxPhoneDialer : public PhoneDialer {
public:
    bool openUrl(const std::string& address) override;
    std::function<void(const std::string& number)> onDial;
    std::vector<std::string> dialed;
};

} // namespace services
