/*
 * Builds the reply objects for products, debt-transfer items, investments and the account from
 * store records, reading each field through base helpers and turning cent amounts into text. The
 * figures depend on one another: investmentRow and assetsBreakdown both walk the instalments from
 * repaymentPlan, and accountRecord takes its totals from assetsBreakdown, so a change to the
 * plan's statuses or numeric fields moves all three. The store is only read through a const
 * reference. Its clock decides whether a product has lapsed and stamps each transfer record.
 * Calendar steps are taken on UTC+8 wall time.
 */
#include "Answers.h"

#include <algorithm>
#include <cmath>

namespace service {

namespace {

// Adds calendar months in UTC+8. The timestamp is moved eight hours ahead so the UTC breakdown
// shows local wall time, and the month field is raised. Then timegm folds any overflow back into a
// valid date, and the eight hours are taken off again. Day overflow rolls forward, so 31 January
// plus one month lands in early March.
std::time_t addMonths(std::time_t t, int months) {
    std::time_t shifted = t + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    tm.tm_mon += months;
    return timegm(&tm) - 8 * 3600;
}

} // namespace

// Order decides the label. A product whose sold cents reach its sum reports the full status even
// past its deadline: its own "fullStatus" text, or the default when that is empty. Only unsold
// products turn lapsed once the store clock reaches "deadline"; the rest are still open.
std::string Answers::borrowStatus(const Value& p) const {
    if (Store::cents(p, "soldCents") >= Store::cents(p, "borrowSumCents")) {
        std::string full = base::text(p, "fullStatus");
        return full.empty() ? "已满标" : full;
    }
    if (store_.now() >= base::integerValue(p, "deadline")) return "已流标";
    return "招标中";
}

// Progress is given in hundredths of a percent of the sum, truncated: 2,500 cents sold of 10,000
// gives 2500.
std::string Answers::progressText(const Value& p) const {
    Cents sum = Store::cents(p, "borrowSumCents");
    Cents sold = Store::cents(p, "soldCents");
    // A zero or negative sum has no share to compute and would divide by zero, so it reads "0".
    if (sum <= 0) return "0";
    // Integer division truncates, so the figure stays under 10000 until sold reaches the sum; sold
    // times 10000 must fit in Cents.
    int64_t hundredths = sold * 10000 / sum;
    if (sold < sum && hundredths >= 10000) hundredths = 9999;
    return formatBasisPoints(hundredths);
}

std::string Answers::transferProgressText(const Value& t) const {
    // How far the offer has got with other investors, as the data gives it; only a sale makes 100.
    const double percent = base::doubleValue(t, "progress");
    // The negated test also sends NaN to "0", which a plain percent <= 0 test would let through.
    if (!(percent > 0)) return "0";
    // The percent becomes hundredths and is rounded, then capped at 9999 so an unsold offer never
    // shows 100: 99.996 rounds to 10000 and is held at 9999.
    return formatBasisPoints(std::min<int64_t>(std::llround(percent * 100), 9999));
}

// Progress and status come from the two methods above, so these rows depend on the store clock as
// well as the record.
Value Answers::borrowRecord(const Value& p, bool homeKeys) const {
    return {{"borrowEid", base::text(p, "borrowEid")},
            {"borrowTitle", base::text(p, "borrowTitle")},
            {"companyName", base::text(p, "companyName")},
            {"rate", base::text(p, "rate")},
            {homeKeys ? "isday" : "isDay", base::text(p, "isDay")},
            {"borrowTimeLimit", base::text(p, "borrowTimeLimit")},
            {"borrowSum", formatPlainAmount(Store::cents(p, "borrowSumCents"))},
            {"tenderProgressRate", progressText(p)},
            {"borrowStatus", borrowStatus(p)},
            {"bidKind", base::text(p, "bidKind")},
            {"loanType", base::text(p, "loanType")}};
}

Value Answers::borrowInfo(const Value& p) const {
    Value info = borrowRecord(p);
    std::time_t deadline = base::integerValue(p, "deadline");
    // The term starts one day after the bidding deadline, and that start is what "publishTime"
    // shows.
    std::time_t start = deadline + 86400;
    int term = base::intValue(p, "borrowTimeLimit");
    // An "isDay" of "2" counts the term in calendar months through addMonths. Any other value
    // counts days, so a 30-day term ends exactly 30 × 86400 seconds after start.
    std::time_t maturity = base::text(p, "isDay") == "2" ? addMonths(start, term) : start + term * 86400;
    info["minAmount"] = formatPlainAmount(Store::cents(p, "minAmountCents"));
    info["balanceMoney"] =
        formatPlainAmount(Store::cents(p, "borrowSumCents") - Store::cents(p, "soldCents"));
    info["maxAmount"] = formatPlainAmount(Store::cents(p, "maxAmountCents"));
    // Only whether a directed password exists is sent, as "1" or "0".
    info["tenderPassword"] = base::text(p, "directedPassword").empty() ? "0" : "1";
    info["publishTime"] = formatTime(start, "%Y-%m-%d");
    info["endTime"] = formatTime(maturity, "%Y-%m-%d");
    info["allowTenderTime_cal"] = formatTime(deadline, "%Y-%m-%d %H:%M:%S +0800");
    info["repayType"] = base::text(p, "repayType");
    return info;
}

Value Answers::transferRecord(const Value& t) const {
    // A status of "2" marks a sold offer. It is the only case that reports "100"; every other
    // status goes through transferProgressText, which stops at 9999 hundredths.
    std::string status = base::text(t, "transferStatus");
    return {{"borrowTransId", base::text(t, "borrowTransId")},
            {"borrowTitle", base::text(t, "borrowTitle")},
            {"companyName", base::text(t, "companyName")},
            {"transferMoney", formatPlainAmount(Store::cents(t, "transferMoneyCents"))},
            {"daysBetween", base::text(t, "daysBetween")},
            {"isDay", base::text(t, "isDay")},
            {"prepareAmount", formatPlainAmount(Store::cents(t, "prepareAmountCents"))},
            {"tenderProgressRate", status == "2" ? "100" : transferProgressText(t)},
            {"transferStatus", status},
            {"rate", base::text(t, "rate")},
            {"loanType", base::text(t, "loanType")},
            {"endTime", formatTime(base::integerValue(t, "offerEnd"), "%Y%m%d%H%M%S")},
            {"nowDate", formatTime(store_.now(), "%Y%m%d%H%M%S")}};
}

Value Answers::transferDetail(const Value& t) const {
    Value d = transferRecord(t);
    // The detail adds these keys on top of transferRecord. Here "borrowSum" is the record's own
    // text, not a figure formatted from cents, and the seller's account is shown as "userAccount".
    d["borrow_title"] = base::text(t, "borrowTitle");
    d["borrowSum"] = base::text(t, "borrowSum");
    d["publishDatetime"] = base::text(t, "publishDatetime");
    d["userAccount"] = base::text(t, "sellerAccount");
    d["repaymentStyle"] = base::text(t, "repaymentStyle");
    return d;
}

std::vector<Value> Answers::repaymentPlan(const Value& inv) const {
    std::vector<Value> plan;
    Cents amount = Store::cents(inv, "amountCents");
    std::time_t start = base::integerValue(inv, "time");
    std::string status = base::text(inv, "status");
    struct Period {
        Cents principal, interest;
        std::time_t time;
    };
    std::vector<Period> periods;
    if (inv.contains("prepareCents")) {
        // A bought claim pays its value at maturity in one sum.
        Cents prepare = Store::cents(inv, "prepareCents");
        // The interest is the value at maturity less the price paid, due "daysToMaturity" days
        // after the purchase time.
        periods.push_back({amount, prepare - amount, start + 86400 * base::intValue(inv, "daysToMaturity")});
    } else {
        const Value* pp = nullptr;
        // Scans every product and keeps the last one with the same "borrowEid". With no match, the
        // rate comes only from "couponRate", the term is one, and the plan is day-based.
        for (const auto& p : store_.products()) {
            if (base::text(p, "borrowEid") == base::text(inv, "borrowEid")) pp = &p;
        }
        double rate = pp ? base::doubleValue(*pp, "rate") : 0;
        rate += base::doubleValue(inv, "couponRate");
        int term = pp ? base::intValue(*pp, "borrowTimeLimit") : 1;
        bool months = pp && base::text(*pp, "isDay") == "2";
        // A month plan charges the same interest each month, from interestOf(amount, rate, 1, 0),
        // and returns all principal in the last month. For a term of 3 this gives (0, m), (0, m),
        // (amount, m) at start plus one, two and three months. A month term of zero or less falls
        // to the day branch.
        if (months && term > 0) {
            Cents monthly = interestOf(amount, rate, 1, 0);
            for (int k = 1; k <= term; ++k) {
                periods.push_back({k == term ? amount : 0, monthly, addMonths(start, k)});
            }
        } else {
            // A day term is at least one day, paid in a single instalment with its interest.
            int days = std::max(term, 1);
            periods.push_back({amount, interestOf(amount, rate, 0, days), start + 86400 * days});
        }
    }
    // Status "4" counts every instalment as paid; otherwise the first "paidPeriods" instalments
    // are paid.
    int paid = status == "4" ? static_cast<int>(periods.size()) : base::intValue(inv, "paidPeriods");
    const Value& overrides = base::entry(inv, "periodStatus");
    for (size_t k = 0; k < periods.size(); ++k) {
        // Paid instalments read "2". Unpaid ones read "5" when the investment's status is "7", and
        // "1" otherwise.
        std::string st = static_cast<int>(k) < paid ? "2" : (status == "7" ? "5" : "1");
        // An array under "periodStatus" replaces statuses by index. A shorter array leaves the
        // later instalments as computed.
        if (base::isArray(overrides) && k < overrides.size()) st = base::text(overrides[k]);
        // The numeric cents and time sit beside the text so that investmentRow and assetsBreakdown
        // can sum them without parsing.
        plan.push_back({{"currentPeriod", std::to_string(k + 1)},
                        {"totalPeriod", std::to_string(periods.size())},
                        {"prepareAmount", formatAmount(periods[k].principal + periods[k].interest)},
                        {"prepareDatetime", formatTime(periods[k].time, "%Y-%m-%d")},
                        {"repossessedStatus", st},
                        {"principalCents", periods[k].principal},
                        {"interestCents", periods[k].interest},
                        {"time", static_cast<int64_t>(periods[k].time)}});
    }
    return plan;
}

Value Answers::investmentRow(const Value& inv) const {
    const Value* pp = nullptr;
    // As in repaymentPlan, the last product with a matching "borrowEid" wins.
    for (const auto& p : store_.products()) {
        if (base::text(p, "borrowEid") == base::text(inv, "borrowEid")) pp = &p;
    }
    // Without a product, the lookups below read from an empty object instead of dereferencing a
    // null pointer.
    Value empty = Value::object();
    const Value& p = pp ? *pp : empty;
    std::string status = base::text(inv, "status");
    Value row = {{"borrowTitle", base::text(p, "borrowTitle")},
                 {"company", base::text(p, "companyName")},
                 {"tenderAddtime", formatDateTime(base::integerValue(inv, "time"))},
                 {"tenderId", base::text(inv, "tenderId")},
                 {"borrowId", base::text(inv, "borrowEid")}};
    // Status "1" is still bidding, so the row shows the product's terms and its progress.
    if (status == "1") {
        row["annualInterestRate"] = base::text(p, "rate");
        row["borrowSum"] = formatPlainAmount(Store::cents(p, "borrowSumCents"));
        row["borrowTimeLimit"] = base::text(p, "borrowTimeLimit");
        row["isDay"] = base::text(p, "isDay");
        row["tenderAmount"] = formatPlainAmount(Store::cents(inv, "amountCents"));
        // Without a product, progress is "0" rather than progressText on the empty object.
        row["tenderProgressRate"] = pp ? progressText(p) : "0";
        row["EborrowId"] = base::text(inv, "borrowEid");
    } else if (status == "7") {
        const Value& t = base::entry(inv, "transfer");
        row["rate"] = base::text(t, "rate");
        row["borrowSum"] = formatPlainAmount(Store::cents(inv, "amountCents"));
        row["money"] = base::text(t, "money");
        row["effectiveAmount"] = formatPlainAmount(Store::cents(inv, "amountCents"));
        row["transferStatus"] = base::text(t, "transferStatus");
        row["borrowUserId"] = base::text(inv, "tenderId");
    } else {
        // Other statuses sum the plan. Take 10,000 over three months at 50 interest each, with two
        // paid: interest is 150, paid is 100, interestPaid is 100, and staying stays 10,000
        // because principal comes only in the last month.
        Cents interest = 0, paid = 0, paidInterest = 0, paidPrincipal = 0;
        for (const auto& period : repaymentPlan(inv)) {
            Cents pi = Store::cents(period, "interestCents");
            interest += pi;
            if (base::text(period, "repossessedStatus") == "2") {
                paid += pi + Store::cents(period, "principalCents");
                paidInterest += pi;
                paidPrincipal += Store::cents(period, "principalCents");
            }
        }
        // Only principal from paid instalments lowers the amount still outstanding.
        row["stayingAmount"] = formatAmount(Store::cents(inv, "amountCents") - paidPrincipal);
        row["interestAmount"] = formatAmount(interest);
        row["paidAmount"] = formatAmount(paid);
        row["interestPaid"] = formatAmount(paidInterest);
    }
    return row;
}

Value Answers::accountRecord(const Value& u) const {
    // The totals come from assetsBreakdown, so the account and asset views show the same figures.
    Value assets = assetsBreakdown(u);
    Cents red = 0;
    // Only envelopes with status "0" count; their "red_money" is read through Store::yuan into
    // cents.
    for (const auto& r : base::entry(u, "redEnvelopes")) {
        if (base::text(r, "status") == "0") red += Store::yuan(r, "red_money");
    }
    int unread = 0;
    for (const auto& m : base::entry(u, "messages")) {
        // Any status other than "1" counts as unread, a missing one included.
        if (base::text(m, "messageStatus") != "1") ++unread;
    }
    // Only whether a pay-password hash is set leaves this method, as "1" or "0".
    bool payPassword = !base::text(u, "payPasswordHash").empty();
    // "userBank" is "1" only when "bank" is an object.
    return {{"userIndex",
             {{"userPhone", base::text(u, "userPhone")},
              {"userAccount", base::text(u, "userAccount")},
              {"avatarImg", base::text(u, "avatarImg")},
              {"nameStatus", base::text(u, "nameStatus")},
              {"userRealname", base::text(u, "userRealname")},
              {"cardNumber", base::text(u, "cardNumber")},
              {"payPassword", payPassword ? "1" : "0"},
              {"accountMoney", formatAmount(Store::cents(u, "balanceCents"))},
              {"allMoney", base::text(assets, "allMoney")},
              {"allGet", base::text(assets, "accumulatedIncome")},
              {"totalRedMoney", formatAmount(red)},
              {"messageNotread", unread},
              {"userEmail", base::text(u, "userEmail")},
              {"emailStatus", base::text(u, "emailStatus")}}},
            {"userBank", base::isDictionary(base::entry(u, "bank")) ? "1" : "0"},
            {"checkBankCompanyType", base::text(u, "checkBankCompanyType")}};
}

Value Answers::assetsBreakdown(const Value& u) const {
    Cents waitPrincipal = 0, waitInterest = 0, earned = 0, allInterest = 0, bidding = 0;
    Cents nearestMoney = 0;
    std::time_t nearest = 0;
    int waitingProjects = 0;
    for (const auto& inv : base::entry(u, "investments")) {
        std::string status = base::text(inv, "status");
        // Status "1" is still bidding: its amount counts as frozen and it has no instalments yet.
        if (status == "1") {
            bidding += Store::cents(inv, "amountCents");
            continue;
        }
        // Status "7" adds nothing to these figures.
        if (status == "7") continue;
        bool waiting = false;
        // Every instalment adds to allInterest. Those marked "2" are earned and those marked "1"
        // are waiting; any other status, such as "5", counts only in allInterest.
        for (const auto& period : repaymentPlan(inv)) {
            Cents pi = Store::cents(period, "interestCents");
            allInterest += pi;
            if (base::text(period, "repossessedStatus") == "2") {
                earned += pi;
            } else if (base::text(period, "repossessedStatus") == "1") {
                waiting = true;
                waitPrincipal += Store::cents(period, "principalCents");
                waitInterest += pi;
                std::time_t t = base::integerValue(period, "time");
                // A zero here means no waiting instalment has been seen yet. The earliest waiting
                // instalment gives "waitTime", and its principal plus interest gives
                // "latelyWaitMoney".
                if (nearest == 0 || t < nearest) {
                    nearest = t;
                    nearestMoney = pi + Store::cents(period, "principalCents");
                }
            }
        }
        // An investment counts once if at least one of its instalments is waiting.
        if (waiting) ++waitingProjects;
    }
    // Demand holdings add to the frozen figure, read in yuan.
    for (const auto& inv : base::entry(u, "demand"))
        bidding += Store::yuan(inv, "amount");
    Cents experience = 0;
    std::string experienceStatus = "1", useExperience = "0";
    for (const auto& e : base::entry(u, "experience")) {
        // Only entries with status "1" and inUse "1" add. Any one of them flips both flags.
        if (base::text(e, "status") == "1" && base::text(e, "inUse") == "1") {
            experience += Store::yuan(e, "experienceMoney");
            experienceStatus = "0";
            useExperience = "1";
        }
    }
    Cents balance = Store::cents(u, "balanceCents");
    Cents frozen = Store::cents(u, "frozenCents") + bidding;
    // Earned interest is not in the total. For example, a balance of 100.00, 50.00 frozen, and
    // 1,000.00 principal with 20.00 interest waiting give 1,170.00.
    return {{"allMoney", formatAmount(balance + frozen + waitPrincipal + waitInterest)},
            {"experienceMoneyStatus", experienceStatus},
            {"useExperienceMoney", useExperience},
            {"experienceMoney", formatAmount(experience)},
            {"rateMoney", formatAmount(interestOf(experience, 8.0, 0, 7))},
            {"allInterest", formatAmount(allInterest)},
            {"accumulatedIncome", formatAmount(earned + Store::yuan(u, "otherIncome"))},
            {"availableMoney", formatAmount(balance)},
            {"unavailableMoney", formatAmount(frozen)},
            {"waitMoney", formatAmount(waitPrincipal + waitInterest)},
            {"waitRepossessedInterest", formatAmount(waitInterest)},
            {"latelyWaitMoney", formatAmount(nearestMoney)},
            {"waitTime", nearest ? formatTime(nearest, "%Y-%m-%d") : ""},
            {"repossessedCount", std::to_string(waitingProjects)},
            {"allRapayMoney", "0.00"},
            {"repayInterest", "0.00"},
            {"repayMoney", "0.00"},
            {"repayTime", ""},
            {"repayCount", "0"}};
}

} // namespace service
