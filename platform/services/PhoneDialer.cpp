/*
 * Turns "tel:" addresses into dial strings and lets the Linux dialer ask before calling. The
 * shared helper numberOf checks the prefix, decodes percent-escapes and filters characters.
 * dialNumber and shownNumber differ only in whether grouping separators are kept. openUrl shows a
 * prompt with the shown form, and tapping the non-cancel button passes the dial form to call(),
 * which records and reports it.
 */
#include "PhoneDialer.h"

#include <cctype>
#include <cstdlib>

#include "base/Log.h"
#include "ui/AlertView.h"
#include "ui/Application.h"

namespace services {

namespace {
std::shared_ptr<PhoneDialer>& installedDialer() {
    // Created on first use. setShared swaps it through the returned reference.
    static std::shared_ptr<PhoneDialer> dialer = std::make_shared<LinuxPhoneDialer>();
    return dialer;
}
} // namespace

std::shared_ptr<PhoneDialer> PhoneDialer::shared() {
    return installedDialer();
}
void PhoneDialer::setShared(std::shared_ptr<PhoneDialer> dialer) {
    // A null argument restores a fresh default dialer rather than leaving none.
    installedDialer() = dialer ? std::move(dialer) : std::make_shared<LinuxPhoneDialer>();
}

namespace {

// The characters of a "tel:" address's number (percent-escapes decoded) that a dial pad sends,
// and with `separators` the "-" and spaces that group them; "" for another kind of address.
std::string numberOf(const std::string& address, bool separators) {
    // substr copes with addresses shorter than four characters. Lowercasing makes the prefix match
    // case-insensitively.
    std::string head = address.substr(0, 4);
    for (auto& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (head != "tel:") return "";
    std::string rest = address.substr(4);
    if (rest.starts_with("//")) rest = rest.substr(2);
    std::string number;
    bool digits = false;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // Decodes only a complete two-hex-digit escape. The decoded character still goes through
        // the filter below, so "%2B" yields "+" and "%26" is dropped; a lone "%" is simply
        // skipped.
        if (c == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            c = static_cast<char>(std::strtol(rest.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '*' || c == '#' || c == ',' ||
            c == ';') {
            number += c;
            digits = true;
        } else if (separators && (c == '-' || c == ' ') && !number.empty() && number.back() != c) {
            number += c;
        }
    }
    if (!digits) return "";
    // Strips trailing separators, which the loop could only add after the last dial character.
    while (!number.empty() && (number.back() == '-' || number.back() == ' '))
        number.pop_back();
    return number;
}

} // namespace

std::string PhoneDialer::dialNumber(const std::string& address) {
    return numberOf(address, false);
}

std::string PhoneDialer::shownNumber(const std::string& address) {
    return numberOf(address, true);
}

bool LinuxPhoneDialer::openUrl(const std::string& address) {
    std::string number = dialNumber(address);
    if (number.empty()) return false;
    // Without a key window no prompt is shown and the address counts as not handled.
    if (!ui::Application::shared().keyWindow()) {
        base::Log::line("phone (stand-in): no window to show the call prompt on");
        return false;
    }
    // The prompt shows the grouped form, while the dial characters alone are what call() receives.
    auto prompt = ui::AlertView::create(shownNumber(address), "", {}, "取消", {"呼叫"});
    // A weak reference means a dialer released before the tap places no call. It can only be
    // obtained when the dialer is owned by a shared_ptr, as shared() does.
    std::weak_ptr<LinuxPhoneDialer> weak = weak_from_this();
    prompt->onClick = [weak, number](ui::AlertView& alert, int index) {
        // The cancel button does nothing further. Any other button index dials.
        if (index == alert.cancelButtonIndex()) return;
        if (auto self = weak.lock()) self->call(number);
    };
    prompt->show();
    return true;
}

void LinuxPhoneDialer::call(const std::string& number) {
    dialed.push_back(number);
    base::Log::line("phone (stand-in): call " + number);
    if (onDial) onDial(number);
}

} // namespace services
