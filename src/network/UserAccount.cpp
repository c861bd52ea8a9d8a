/*
 * Describes UserAccount to InitWithDictionary: a factory for an empty model, then one dictionary
 * key per member of the same name, so initWithDict fills each figure by key.
 */
#include "UserAccount.h"

#include <memory>

const InitWithDictionary::ClassDescription& UserAccount::description() {
    // Built on the first call and returned by reference from then on.
    static const InitWithDictionary::ClassDescription d{
        "UserAccount", [] { return std::make_shared<UserAccount>(); },
        [](InitWithDictionary::ClassDescription& c) {
            c.property("totalProfit", &UserAccount::totalProfit)
                .property("frozenMoney", &UserAccount::frozenMoney)
                .property("balanceMoney", &UserAccount::balanceMoney)
                .property("allMoney", &UserAccount::allMoney)
                .property("userAccount", &UserAccount::userAccount)
                .property("DEPOSIT", &UserAccount::DEPOSIT)
                .property("userEid", &UserAccount::userEid);
        }};
    return d;
}
