#pragma once
// The shapes of the stand-in's answers: products, transfer items, investments, repayment plans and
// the account, as the platform's replies write them (amounts as text, times in UTC+8), built from
// the store's records. Nothing here changes the store.
#include <string>
#include <vector>

#include "Store.h"

namespace service {

class Answers {
public:
    explicit Answers(const Store& store) : store_(store) {}

    // Product state as the lists write it.
    std::string borrowStatus(const Value& product) const;
    std::string progressText(const Value& product) const;
    // The progress of a debt-transfer item that is not sold: its "progress" percent (0 without one).
    std::string transferProgressText(const Value& transfer) const;
    // One product as the lists show it; `homeKeys` writes the term unit under "isday".
    Value borrowRecord(const Value& product, bool homeKeys = false) const;
    // One product as the detail shows it ("borrowInfo").
    Value borrowInfo(const Value& product) const;

    Value transferRecord(const Value& transfer) const;
    Value transferDetail(const Value& transfer) const;

    // The account record ("userIndex", "userBank", "checkBankCompanyType").
    Value accountRecord(const Value& user) const;
    Value assetsBreakdown(const Value& user) const;

    // Repayment plan of one investment: instalments with "currentPeriod", "totalPeriod",
    // "prepareAmount", "prepareDatetime", "repossessedStatus" plus "principalCents",
    // "interestCents" and "time" for the figures built on it.
    std::vector<Value> repaymentPlan(const Value& investment) const;
    Value investmentRow(const Value& investment) const;

private:
    const Store& store_;
};

} // namespace service
