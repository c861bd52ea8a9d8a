#pragma once
// The logged-in user's personal data under the service's key names, filled by name from a stored
// dictionary (InitWithDictionary). Unset properties are empty.
#include <optional>
#include <string>

#include "QXTools/Category/InitWithDictionary.h"

class UserInfo : public InitWithDictionary::Mappable {
public:
    std::optional<std::string> userRealname; // the certified name
    std::optional<std::string> userPhone;    // the mobile number
    std::optional<std::string> userAccount;  // the user name
    std::optional<std::string> depositUserid;
    std::optional<std::string> userSex;
    std::optional<std::string> userBirthday;
    std::optional<std::string> userEmail;
    std::optional<std::string> userArea;
    std::optional<std::string> userAddress;
    std::optional<std::string> userBank;
    base::Value userIndex; // a dictionary; null when unset

    static const InitWithDictionary::ClassDescription& description();
    const InitWithDictionary::ClassDescription& classDescription() const override { return description(); }
};
