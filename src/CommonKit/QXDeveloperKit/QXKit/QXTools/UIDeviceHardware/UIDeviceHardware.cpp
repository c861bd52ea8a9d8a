/*
 * Reads the machine name from uname and turns a model identifier into a readable name through a
 * fixed table.
 */
#include "QXTools/UIDeviceHardware/UIDeviceHardware.h"

#include <sys/utsname.h>

#include <utility>

std::string UIDeviceHardware::platform() {
    struct utsname name {};
    // When uname fails, the machine name reads as "".
    if (::uname(&name) != 0) return "";
    return name.machine;
}

std::string UIDeviceHardware::platformString() {
    return "Linux " + platform();
}

std::string UIDeviceHardware::platformString(const std::string& identifier) {
    // Several identifiers share one name; the lookup below takes the first pair whose identifier
    // is equal to the text.
    static const std::pair<const char*, const char*> models[] = {
        {"iPhone1,1", "iPhone 1G"},     {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},    {"iPhone3,1", "iPhone 4"},
        {"iPhone3,3", "iPhone 4V"},     {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5"},      {"iPhone5,2", "iPhone 5"},
        {"iPhone5,3", "iPhone 5C"},     {"iPhone5,4", "iPhone 5C"},
        {"iPhone6,1", "iPhone 5S"},     {"iPhone6,2", "iPhone 5S"},
        {"iPhone7,2", "iPhone 6"},      {"iPhone7,1", "iPhone 6 plus"},
        {"iPod1,1", "iPod Touch 1G"},   {"iPod2,1", "iPod Touch 2G"},
        {"iPod3,1", "iPod Touch 3G"},   {"iPod4,1", "iPod Touch 4G"},
        {"iPod5,1", "iPod Touch 5G"},   {"iPad1,1", "iPad"},
        {"iPad2,1", "iPad2 Wifi"},      {"iPad2,2", "iPad2 GSM 3G"},
        {"iPad2,3", "iPad2 CDMA 3G"},   {"iPad2,5", "iPad mini"},
        {"iPad2,6", "iPad mini"},       {"iPad2,7", "iPad mini"},
        {"iPad3,1", "iPad New"},        {"iPad3,2", "iPad New"},
        {"iPad3,3", "iPad New"},        {"iPad3,4", "iPad 4"},
        {"iPad3,5", "iPad 4"},          {"iPad3,6", "iPad 4"},
        {"iPad4,1", "iPad Air"},        {"iPad4,2", "iPad Air"},
        {"iPad4,3", "iPad Air"},        {"iPad4,4", "iPad mini 2"},
        {"iPad4,5", "iPad mini 2"},     {"iPad4,6", "iPad mini 2"},
        {"iPad4,7", "iPad mini 3"},     {"iPad4,8", "iPad mini 3"},
        {"iPad4,9", "iPad mini 3"},     {"iPad5,3", "iPad Air 2"},
        {"iPad5,4", "iPad Air 2"},      {"Watch1,1", "Apple Watch"},
        {"Watch1,2", "Apple Watch"},    {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
    };
    for (const auto& [id, model] : models)
        if (identifier == id) return model;
    // An identifier not in the table comes back unchanged, e.g. "x" gives "x".
    return identifier;
}
