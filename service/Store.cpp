#include "Store.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace service {

namespace {

// "@now-3d %Y-%m-%d" → the time three days ago in that format (UTC+8). Units: d, h, m.
bool expandRelativeTime(const std::string& s, std::time_t now, std::string& out) {
    if (s.rfind("@now", 0) != 0) return false;
    size_t i = 4;
    double offset = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        size_t end = s.find(' ', i);
        std::string amount = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (amount.size() < 3) return false;
        char unit = amount.back();
        double n = std::atof(amount.substr(0, amount.size() - 1).c_str());
        double scale = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
        if (scale == 0) return false;
        offset = n * scale;
        i = end == std::string::npos ? s.size() : end;
    }
    std::string format = i < s.size() ? s.substr(i + 1) : "%Y-%m-%d %H:%M:%S";
    out = formatTime(now + static_cast<std::time_t>(offset), format.c_str());
    return true;
}

void expandTimes(Value& v, std::time_t now) {
    if (v.is_object() || v.is_array()) {
        for (auto& child : v)
            expandTimes(child, now);
    } else if (v.is_string()) {
        std::string out;
        if (expandRelativeTime(v.get<std::string>(), now, out)) v = out;
    }
}

Cents yuan(const Value& record, const char* key) {
    return static_cast<Cents>(std::llround(base::doubleValue(record, key) * 100.0));
}

std::time_t addMonths(std::time_t t, int months) {
    std::time_t shifted = t + 8 * 3600;
    std::tm tm{};
    gmtime_r(&shifted, &tm);
    tm.tm_mon += months;
    return timegm(&tm) - 8 * 3600;
}

const char* kNamePool[] = {"13912345678", "liuyang88",  "15867001234", "chenxi_2016", "王",
                           "18655102345", "wangfang",   "13788820000", "王五",        "zhoujie",
                           "18912340987", "sunlei1985", "李小明",      "13567891234", "hanmeimei",
                           "15012348888", "lixiaolong", "17712345601"};

} // namespace

std::time_t Store::now() const {
    return std::time(nullptr);
}

bool Store::loadFile(const std::string& dir, const std::string& name, Value& out, std::string& error) {
    std::ifstream in(dir + "/" + name);
    if (!in) {
        error = "cannot read " + dir + "/" + name;
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (!base::parseJson(buf.str(), out, false) || !out.is_object()) {
        error = "not a JSON object: " + dir + "/" + name;
        return false;
    }
    return true;
}

bool Store::load(const std::string& dir, std::time_t now, std::string& error) {
    loadedAt_ = now;
    Value users, products, transfers, site;
    if (!loadFile(dir, "users.json", users, error) || !loadFile(dir, "products.json", products, error) ||
        !loadFile(dir, "transfers.json", transfers, error) || !loadFile(dir, "site.json", site, error)) {
        return false;
    }
    expandTimes(users, now);
    expandTimes(products, now);
    expandTimes(transfers, now);
    expandTimes(site, now);
    site_ = site;
    products_.clear();
    transfers_.clear();
    users_.clear();
    if (base::isArray(base::entry(products, "products"))) {
        for (const auto& p : products["products"]) {
            if (!p.is_object() || base::text(p, "borrowEid").empty()) continue;
            products_.push_back(p);
            prepareProduct(products_.back(), products_.size());
        }
    }
    demand_ = Value();
    const Value& demand = base::entry(site_, "demandProduct");
    if (base::isDictionary(demand) && !base::text(demand, "borrowEid").empty()) {
        demand_ = demand;
        demand_["sold"] = base::doubleValue(demand, "borrowSum");
        prepareProduct(demand_, products_.size() + 1);
    }
    if (base::isArray(base::entry(transfers, "transfers"))) {
        for (const auto& t : transfers["transfers"]) {
            if (!t.is_object() || base::text(t, "borrowTransId").empty()) continue;
            transfers_.push_back(t);
            prepareTransfer(transfers_.back());
        }
    }
    if (base::isArray(base::entry(users, "users"))) {
        for (const auto& u : users["users"]) {
            std::string phone = base::text(u, "userPhone");
            if (!u.is_object() || phone.empty()) continue;
            users_[phone] = u;
            prepareUser(users_[phone]);
        }
    }
    if (products_.empty()) {
        error = "no products in " + dir + "/products.json";
        return false;
    }
    return true;
}

void Store::prepareProduct(Value& p, size_t index) {
    p["borrowSumCents"] = yuan(p, "borrowSum");
    p["soldCents"] = std::min(yuan(p, "sold"), yuan(p, "borrowSum"));
    p["minAmountCents"] = yuan(p, "minAmount");
    p["maxAmountCents"] = yuan(p, "maxAmount");
    p["deadline"] = static_cast<int64_t>(
        loadedAt_ + static_cast<std::time_t>(base::doubleValue(p, "tenderHoursLeft") * 3600));
    if (!base::isArray(base::entry(p, "tenders"))) {
        // Earlier investors: the sold amount split into round sums, newest first.
        Value tenders = Value::array();
        Cents left = cents(p, "soldCents");
        size_t k = index * 7;
        std::time_t t = loadedAt_ - 3600 * static_cast<std::time_t>(index % 5 + 1);
        const Cents steps[] = {500000, 1000000, 200000, 3000000, 100000, 5000000, 800000};
        while (left > 0) {
            Cents m = std::min(left, steps[k % 7]);
            tenders.push_back({{"tenderUser", kNamePool[k % std::size(kNamePool)]},
                               {"tenderMoney", formatPlainAmount(m)},
                               {"tenderTime", formatDateTime(t)}});
            left -= m;
            t -= 1800 + static_cast<std::time_t>((k * 977) % 7200);
            ++k;
        }
        p["tenders"] = tenders;
    }
}

void Store::prepareTransfer(Value& t) {
    t["transferMoneyCents"] = yuan(t, "transferMoney");
    t["prepareAmountCents"] = yuan(t, "prepareAmount");
    t["offerEnd"] = static_cast<int64_t>(
        loadedAt_ + static_cast<std::time_t>(base::doubleValue(t, "offerHoursLeft") * 3600));
    if (!base::isArray(base::entry(t, "bids"))) t["bids"] = Value::array();
}

void Store::prepareUser(Value& u) {
    u["balanceCents"] = yuan(u, "balance");
    u["frozenCents"] = yuan(u, "frozen");
    for (const char* list : {"investments", "accountLog", "redEnvelopes", "coupons", "experience", "messages",
                             "addresses", "invitees", "demand"}) {
        if (!base::isArray(base::entry(u, list))) u[list] = Value::array();
    }
    for (auto& inv : u["investments"]) {
        inv["amountCents"] = yuan(inv, "amount");
        inv["time"] = static_cast<int64_t>(
            loadedAt_ - static_cast<std::time_t>(base::doubleValue(inv, "daysAgo") * 86400));
        if (inv.contains("prepareAmount")) inv["prepareCents"] = yuan(inv, "prepareAmount");
    }
    // The log is written oldest first in the data; each entry's balance after it is worked out
    // backwards from the present balance.
    Cents balance = cents(u, "balanceCents");
    auto& log = u["accountLog"];
    for (auto it = log.rbegin(); it != log.rend(); ++it) {
        Cents delta = yuan(*it, "amount");
        (*it)["availableMoney"] = formatAmount(balance);
        (*it)["dealMoney"] = (delta >= 0 ? "+" : "") + formatAmount(delta);
        balance -= delta;
    }
    if (!u.contains("share") || !u["share"].is_object()) u["share"] = {{"ShareCount", 0}, {"numShare", 0}};
}

Value* Store::user(const std::string& phone) {
    auto it = users_.find(phone);
    return it == users_.end() ? nullptr : &it->second;
}

Value* Store::userByInvitationCode(const std::string& code) {
    for (auto& [phone, u] : users_) {
        if (base::text(u, "invitationCode") == code) return &u;
    }
    return nullptr;
}

Value* Store::inviter(const std::string& code) {
    if (Value* byCode = userByInvitationCode(code)) return byCode;
    return user(code);
}

Value* Store::userByAccount(const std::string& name) {
    if (name.empty()) return nullptr;
    for (auto& [phone, u] : users_) {
        if (base::text(u, "userAccount") == name) return &u;
    }
    return nullptr;
}

std::vector<Value*> Store::users() {
    std::vector<Value*> all;
    for (auto& [phone, u] : users_)
        all.push_back(&u);
    return all;
}

bool Store::userAccountTaken(const std::string& name) const {
    for (const auto& [phone, u] : users_) {
        if (base::text(u, "userAccount") == name || phone == name) return true;
    }
    return false;
}

Value* Store::product(const std::string& borrowEid) {
    for (auto& p : products_) {
        if (base::text(p, "borrowEid") == borrowEid) return &p;
    }
    if (demand_.is_object() && base::text(demand_, "borrowEid") == borrowEid) return &demand_;
    return nullptr;
}

Value* Store::transfer(const std::string& borrowTransId) {
    for (auto& t : transfers_) {
        if (base::text(t, "borrowTransId") == borrowTransId) return &t;
    }
    return nullptr;
}

Value* Store::investment(Value& u, const std::string& tenderId) {
    for (auto& inv : u["investments"]) {
        if (base::text(inv, "tenderId") == tenderId) return &inv;
    }
    return nullptr;
}

Value& Store::newUser(const std::string& phone) {
    Value u = {{"userPhone", phone},
               {"userAccount", ""},
               {"nameStatus", "0"},
               {"userRealname", ""},
               {"cardNumber", ""},
               {"userEmail", ""},
               {"emailStatus", "0"},
               {"avatarImg", ""},
               {"userType", 0},
               {"checkBankCompanyType", "tl"},
               {"vipStatus", ""},
               {"registeredAt", formatDateTime(now())},
               {"invitationCode", "BV" + std::to_string(nextId_++)}};
    users_[phone] = u;
    prepareUser(users_[phone]);
    return users_[phone];
}

std::string Store::newId(const std::string& prefix) {
    return prefix + std::to_string(++nextId_);
}

Cents Store::cents(const Value& record, const char* key) {
    return base::integerValue(record, key);
}

std::string Store::maskPhone(const std::string& phone) {
    if (phone.size() != 11) return phone;
    return phone.substr(0, 3) + "****" + phone.substr(7);
}

bool Store::biddingOpen(const Value& p) const {
    return cents(p, "soldCents") < cents(p, "borrowSumCents") && now() < base::integerValue(p, "deadline");
}

std::string Store::borrowStatus(const Value& p) const {
    if (cents(p, "soldCents") >= cents(p, "borrowSumCents")) {
        std::string full = base::text(p, "fullStatus");
        return full.empty() ? "已满标" : full;
    }
    if (now() >= base::integerValue(p, "deadline")) return "已流标";
    return "招标中";
}

std::string Store::progressText(const Value& p) const {
    Cents sum = cents(p, "borrowSumCents");
    Cents sold = cents(p, "soldCents");
    if (sum <= 0) return "0";
    int64_t hundredths = sold * 10000 / sum;
    if (sold < sum && hundredths >= 10000) hundredths = 9999;
    return formatBasisPoints(hundredths);
}

std::string Store::transferProgressText(const Value& t) const {
    // How far the offer has got with other investors, as the data gives it; only a sale makes 100.
    const double percent = base::doubleValue(t, "progress");
    if (!(percent > 0)) return "0";
    return formatBasisPoints(std::min<int64_t>(std::llround(percent * 100), 9999));
}

Value Store::borrowRecord(const Value& p, bool homeKeys) const {
    return {{"borrowEid", base::text(p, "borrowEid")},
            {"borrowTitle", base::text(p, "borrowTitle")},
            {"companyName", base::text(p, "companyName")},
            {"rate", base::text(p, "rate")},
            {homeKeys ? "isday" : "isDay", base::text(p, "isDay")},
            {"borrowTimeLimit", base::text(p, "borrowTimeLimit")},
            {"borrowSum", formatPlainAmount(cents(p, "borrowSumCents"))},
            {"tenderProgressRate", progressText(p)},
            {"borrowStatus", borrowStatus(p)},
            {"bidKind", base::text(p, "bidKind")},
            {"loanType", base::text(p, "loanType")}};
}

Value Store::borrowInfo(const Value& p) const {
    Value info = borrowRecord(p);
    std::time_t deadline = base::integerValue(p, "deadline");
    std::time_t start = deadline + 86400;
    int term = base::intValue(p, "borrowTimeLimit");
    std::time_t maturity = base::text(p, "isDay") == "2" ? addMonths(start, term) : start + term * 86400;
    info["minAmount"] = formatPlainAmount(cents(p, "minAmountCents"));
    info["balanceMoney"] = formatPlainAmount(cents(p, "borrowSumCents") - cents(p, "soldCents"));
    info["maxAmount"] = formatPlainAmount(cents(p, "maxAmountCents"));
    info["tenderPassword"] = base::text(p, "directedPassword").empty() ? "0" : "1";
    info["publishTime"] = formatTime(start, "%Y-%m-%d");
    info["endTime"] = formatTime(maturity, "%Y-%m-%d");
    info["allowTenderTime_cal"] = formatTime(deadline, "%Y-%m-%d %H:%M:%S +0800");
    info["repayType"] = base::text(p, "repayType");
    return info;
}

bool Store::transferOpen(const Value& t) const {
    return base::text(t, "transferStatus") == "1" && now() <= base::integerValue(t, "offerEnd");
}

Value Store::transferRecord(const Value& t) const {
    std::string status = base::text(t, "transferStatus");
    return {{"borrowTransId", base::text(t, "borrowTransId")},
            {"borrowTitle", base::text(t, "borrowTitle")},
            {"companyName", base::text(t, "companyName")},
            {"transferMoney", formatPlainAmount(cents(t, "transferMoneyCents"))},
            {"daysBetween", base::text(t, "daysBetween")},
            {"isDay", base::text(t, "isDay")},
            {"prepareAmount", formatPlainAmount(cents(t, "prepareAmountCents"))},
            {"tenderProgressRate", status == "2" ? "100" : transferProgressText(t)},
            {"transferStatus", status},
            {"rate", base::text(t, "rate")},
            {"loanType", base::text(t, "loanType")},
            {"endTime", formatTime(base::integerValue(t, "offerEnd"), "%Y%m%d%H%M%S")},
            {"nowDate", formatTime(now(), "%Y%m%d%H%M%S")}};
}

Value Store::transferDetail(const Value& t) const {
    Value d = transferRecord(t);
    d["borrow_title"] = base::text(t, "borrowTitle");
    d["borrowSum"] = base::text(t, "borrowSum");
    d["publishDatetime"] = base::text(t, "publishDatetime");
    d["userAccount"] = base::text(t, "sellerAccount");
    d["repaymentStyle"] = base::text(t, "repaymentStyle");
    return d;
}

std::vector<Value> Store::repaymentPlan(const Value& inv) const {
    std::vector<Value> plan;
    Cents amount = cents(inv, "amountCents");
    std::time_t start = base::integerValue(inv, "time");
    std::string status = base::text(inv, "status");
    struct Period {
        Cents principal, interest;
        std::time_t time;
    };
    std::vector<Period> periods;
    if (inv.contains("prepareCents")) {
        // A bought claim pays its value at maturity in one sum.
        Cents prepare = cents(inv, "prepareCents");
        periods.push_back({amount, prepare - amount, start + 86400 * base::intValue(inv, "daysToMaturity")});
    } else {
        const Value* pp = nullptr;
        for (const auto& p : products_) {
            if (base::text(p, "borrowEid") == base::text(inv, "borrowEid")) pp = &p;
        }
        double rate = pp ? base::doubleValue(*pp, "rate") : 0;
        rate += base::doubleValue(inv, "couponRate");
        int term = pp ? base::intValue(*pp, "borrowTimeLimit") : 1;
        bool months = pp && base::text(*pp, "isDay") == "2";
        if (months && term > 0) {
            Cents monthly = interestOf(amount, rate, 1, 0);
            for (int k = 1; k <= term; ++k) {
                periods.push_back({k == term ? amount : 0, monthly, addMonths(start, k)});
            }
        } else {
            int days = std::max(term, 1);
            periods.push_back({amount, interestOf(amount, rate, 0, days), start + 86400 * days});
        }
    }
    int paid = status == "4" ? static_cast<int>(periods.size()) : base::intValue(inv, "paidPeriods");
    const Value& overrides = base::entry(inv, "periodStatus");
    for (size_t k = 0; k < periods.size(); ++k) {
        std::string st = static_cast<int>(k) < paid ? "2" : (status == "7" ? "5" : "1");
        if (base::isArray(overrides) && k < overrides.size()) st = base::text(overrides[k]);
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

Value Store::investmentRow(const Value& inv) const {
    const Value* pp = nullptr;
    for (const auto& p : products_) {
        if (base::text(p, "borrowEid") == base::text(inv, "borrowEid")) pp = &p;
    }
    Value empty = Value::object();
    const Value& p = pp ? *pp : empty;
    std::string status = base::text(inv, "status");
    Value row = {{"borrowTitle", base::text(p, "borrowTitle")},
                 {"company", base::text(p, "companyName")},
                 {"tenderAddtime", formatDateTime(base::integerValue(inv, "time"))},
                 {"tenderId", base::text(inv, "tenderId")},
                 {"borrowId", base::text(inv, "borrowEid")}};
    if (status == "1") {
        row["annualInterestRate"] = base::text(p, "rate");
        row["borrowSum"] = formatPlainAmount(cents(p, "borrowSumCents"));
        row["borrowTimeLimit"] = base::text(p, "borrowTimeLimit");
        row["isDay"] = base::text(p, "isDay");
        row["tenderAmount"] = formatPlainAmount(cents(inv, "amountCents"));
        row["tenderProgressRate"] = pp ? progressText(p) : "0";
        row["EborrowId"] = base::text(inv, "borrowEid");
    } else if (status == "7") {
        const Value& t = base::entry(inv, "transfer");
        row["rate"] = base::text(t, "rate");
        row["borrowSum"] = formatPlainAmount(cents(inv, "amountCents"));
        row["money"] = base::text(t, "money");
        row["effectiveAmount"] = formatPlainAmount(cents(inv, "amountCents"));
        row["transferStatus"] = base::text(t, "transferStatus");
        row["borrowUserId"] = base::text(inv, "tenderId");
    } else {
        Cents interest = 0, paid = 0, paidInterest = 0, paidPrincipal = 0;
        for (const auto& period : repaymentPlan(inv)) {
            Cents pi = cents(period, "interestCents");
            interest += pi;
            if (base::text(period, "repossessedStatus") == "2") {
                paid += pi + cents(period, "principalCents");
                paidInterest += pi;
                paidPrincipal += cents(period, "principalCents");
            }
        }
        row["stayingAmount"] = formatAmount(cents(inv, "amountCents") - paidPrincipal);
        row["interestAmount"] = formatAmount(interest);
        row["paidAmount"] = formatAmount(paid);
        row["interestPaid"] = formatAmount(paidInterest);
    }
    return row;
}

Value Store::accountRecord(const Value& u) const {
    Value assets = assetsBreakdown(u);
    Cents red = 0;
    for (const auto& r : base::entry(u, "redEnvelopes")) {
        if (base::text(r, "status") == "0") red += yuan(r, "red_money");
    }
    int unread = 0;
    for (const auto& m : base::entry(u, "messages")) {
        if (base::text(m, "messageStatus") != "1") ++unread;
    }
    bool payPassword = !base::text(u, "payPasswordHash").empty();
    return {{"userIndex",
             {{"userPhone", base::text(u, "userPhone")},
              {"userAccount", base::text(u, "userAccount")},
              {"avatarImg", base::text(u, "avatarImg")},
              {"nameStatus", base::text(u, "nameStatus")},
              {"userRealname", base::text(u, "userRealname")},
              {"cardNumber", base::text(u, "cardNumber")},
              {"payPassword", payPassword ? "1" : "0"},
              {"accountMoney", formatAmount(cents(u, "balanceCents"))},
              {"allMoney", base::text(assets, "allMoney")},
              {"allGet", base::text(assets, "accumulatedIncome")},
              {"totalRedMoney", formatAmount(red)},
              {"messageNotread", unread},
              {"userEmail", base::text(u, "userEmail")},
              {"emailStatus", base::text(u, "emailStatus")}}},
            {"userBank", base::isDictionary(base::entry(u, "bank")) ? "1" : "0"},
            {"checkBankCompanyType", base::text(u, "checkBankCompanyType")}};
}

Value Store::assetsBreakdown(const Value& u) const {
    Cents waitPrincipal = 0, waitInterest = 0, earned = 0, allInterest = 0, bidding = 0;
    Cents nearestMoney = 0;
    std::time_t nearest = 0;
    int waitingProjects = 0;
    for (const auto& inv : base::entry(u, "investments")) {
        std::string status = base::text(inv, "status");
        if (status == "1") {
            bidding += cents(inv, "amountCents");
            continue;
        }
        if (status == "7") continue;
        bool waiting = false;
        for (const auto& period : repaymentPlan(inv)) {
            Cents pi = cents(period, "interestCents");
            allInterest += pi;
            if (base::text(period, "repossessedStatus") == "2") {
                earned += pi;
            } else if (base::text(period, "repossessedStatus") == "1") {
                waiting = true;
                waitPrincipal += cents(period, "principalCents");
                waitInterest += pi;
                std::time_t t = base::integerValue(period, "time");
                if (nearest == 0 || t < nearest) {
                    nearest = t;
                    nearestMoney = pi + cents(period, "principalCents");
                }
            }
        }
        if (waiting) ++waitingProjects;
    }
    for (const auto& inv : base::entry(u, "demand"))
        bidding += yuan(inv, "amount");
    Cents experience = 0;
    std::string experienceStatus = "1", useExperience = "0";
    for (const auto& e : base::entry(u, "experience")) {
        if (base::text(e, "status") == "1" && base::text(e, "inUse") == "1") {
            experience += yuan(e, "experienceMoney");
            experienceStatus = "0";
            useExperience = "1";
        }
    }
    Cents balance = cents(u, "balanceCents");
    Cents frozen = cents(u, "frozenCents") + bidding;
    return {{"allMoney", formatAmount(balance + frozen + waitPrincipal + waitInterest)},
            {"experienceMoneyStatus", experienceStatus},
            {"useExperienceMoney", useExperience},
            {"experienceMoney", formatAmount(experience)},
            {"rateMoney", formatAmount(interestOf(experience, 8.0, 0, 7))},
            {"allInterest", formatAmount(allInterest)},
            {"accumulatedIncome", formatAmount(earned + yuan(u, "otherIncome"))},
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

void Store::moveMoney(Value& u, const std::string& tradeCode, Cents delta) {
    Cents balance = cents(u, "balanceCents") + delta;
    u["balanceCents"] = balance;
    u["accountLog"].push_back({{"tradeCodes", tradeCode},
                               {"dealMoney", (delta >= 0 ? "+" : "") + formatAmount(delta)},
                               {"alLogAddTime", formatDateTime(now())},
                               {"availableMoney", formatAmount(balance)}});
}

} // namespace service
