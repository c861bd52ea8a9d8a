/*
 * Describes UserInfo to InitWithDictionary: a factory for an empty model and one entry per key,
 * each naming the member it fills, so a stored dictionary becomes a UserInfo by key.
 */
#include "UserInfo.h"

#include <memory>

const InitWithDictionary::ClassDescription& UserInfo::description() {
    // Made once, on the first call, and shared by every later call.
    static const InitWithDictionary::ClassDescription d{
        "UserInfo", [] { return std::make_shared<UserInfo>(); },
        [](InitWithDictionary::ClassDescription& c) {
            c.property("userRealname", &UserInfo::userRealname)
                .property("userPhone", &UserInfo::userPhone)
                .property("userAccount", &UserInfo::userAccount)
                .property("depositUserid", &UserInfo::depositUserid)
                .property("userSex", &UserInfo::userSex)
                .property("userBirthday", &UserInfo::userBirthday)
                .property("userEmail", &UserInfo::userEmail)
                .property("userArea", &UserInfo::userArea)
                .property("userAddress", &UserInfo::userAddress)
                .property("userBank", &UserInfo::userBank)
                .property("userIndex", &UserInfo::userIndex, "NSDictionary");
        }};
    return d;
}
