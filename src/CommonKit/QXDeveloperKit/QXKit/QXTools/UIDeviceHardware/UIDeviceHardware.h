#pragma once
// The machine's hardware identifier and a readable model name. On a phone the identifier names the
// model ("iPhone7,2"); the table below turns the known ones into names. This host is a Linux
// machine, whose identifier is its processor architecture ("x86_64"), so its model name is
// "Linux" and that architecture.
#include <string>

class UIDeviceHardware {
public:
    UIDeviceHardware() = delete;

    // The machine field of uname(2), as "x86_64"; "" when the system does not answer.
    static std::string platform();
    // This host's model name: "Linux " followed by platform().
    static std::string platformString();
    // The phone model named by a hardware identifier ("iPhone7,2" gives "iPhone 6", "x86_64" and
    // "i386" give "iPhone Simulator"); an identifier not in the table is returned as it is.
    static std::string platformString(const std::string& identifier);
};
