#pragma once
// What the user is told when a road's request left and no complete answer came back: the service
// may have carried it out, so the app says that the outcome is not known yet and where the user can
// see it, never that it failed. One text a kind of road, kept here.
#include <cstdint>
#include <string>

namespace UnknownOutcome {

enum class Road {
    Purchase,         // a tender for a product
    TransferPurchase, // a debt-transfer item bought
    Recharge,         // a quick-pay recharge committed
    Withdrawal,       // a withdrawal committed
    CardBinding,      // a bank card bound
    RealName,         // real-name certification
    ExperienceMoney,  // experience money used
    LoginPassword,    // a new login password saved
    PayPassword,      // a new pay password saved
    UserName,         // the user name set
    EmailBinding,     // an e-mail address bound
    Address,          // a delivery address added, changed or deleted
    Registration,     // an account registered
    PasswordReset,    // the login password reset
};

std::string text(Road road);

// Outcomes not known so far in this process: the request layer's intent counts each one
// (Intent::outcomeUnknown), and screens that show what a road may have changed at the service load
// again when they next appear after one (BaseViewController::reloadsAfterUnknownOutcomes).
uint64_t count();
void happened();

} // namespace UnknownOutcome
