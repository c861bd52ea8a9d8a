#pragma once
// The account figures under the service's key names, filled by name from a stored dictionary
// (InitWithDictionary). Unset properties are empty.
#include <optional>
#include <string>

#include "QXTools/Category/InitWithDictionary.h"

class UserAccount : public InitWithDictionary::Mappable {
public:
    std::optional<std::string> totalProfit;
    std::optional<std::string> frozenMoney;
    std::optional<std::string> balanceMoney;
    std::optional<std::string> allMoney;
    std::optional<std::string> userAccount;
    std::optional<std::string> DEPOSIT;
    std::optional<std::string> userEid;

    static const InitWithDictionary::ClassDescription& description();
    const InitWithDictionary::ClassDescription& classDescription() const override { return description(); }
};
