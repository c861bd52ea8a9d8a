#include "PhoneDialer.h"

#include <cctype>
#include <cstdlib>

#include "base/Log.h"

namespace services {

namespace {
std::shared_ptr<PhoneDialer>& instance() {
    static std::shared_ptr<PhoneDialer> dialer = std::make_shared<LinuxPhoneDialer>();
    return dialer;
}
} // namespace

std::shared_ptr<PhoneDialer> PhoneDialer::shared() {
    return instance();
}
void PhoneDialer::setShared(std::shared_ptr<PhoneDialer> dialer) {
    instance() = dialer ? std::move(dialer) : std::make_shared<LinuxPhoneDialer>();
}

std::string PhoneDialer::dialNumber(const std::string& address) {
    std::string head = address.substr(0, 4);
    for (auto& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head != "tel:") return "";
    std::string rest = address.substr(4);
    if (rest.starts_with("//")) rest = rest.substr(2);
    std::string number;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            c = static_cast<char>(std::strtol(rest.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#' || c == ',' ||
            c == ';')
            number += c;
    }
    return number;
}

bool LinuxPhoneDialer::openUrl(const std::string& address) {
    std::string number = dialNumber(address);
    if (number.empty()) return false;
    dialed.push_back(number);
    base::Log::line("phone (stand-in): call " + number);
    if (onDial) onDial(number);
    return true;
}

} // namespace services
