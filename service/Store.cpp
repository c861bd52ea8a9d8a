/*
 * Loads four JSON demo files, replaces "@now…" strings with times relative to the load, and keeps
 * the products, one demand product, the transfers and the users (keyed by phone). Each record is
 * then given derived fields: yuan amounts as integer cents, deadlines as epoch seconds counted
 * from the load time, missing lists as empty arrays, and generated tenders and balance history.
 * Lookups return pointers into the store's own containers, or null when nothing matches. moveMoney
 * changes a balance and appends the matching log entry.
 */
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
    // Only strings that start with "@now" are expanded. Example "@now-3d %Y-%m-%d": the amount
    // "-3d" gives n=-3 and offset=-259200, i moves to the space, and the format becomes
    // "%Y-%m-%d".
    if (s.rfind("@now", 0) != 0) return false;
    size_t i = 4;
    double offset = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        size_t end = s.find(' ', i);
        std::string amount = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // An amount needs a sign, at least one digit and a unit, so "+d" is refused and the string
        // is left as it is.
        if (amount.size() < 3) return false;
        char unit = amount.back();
        double n = std::atof(amount.substr(0, amount.size() - 1).c_str());
        double scale = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
        if (scale == 0) return false;
        offset = n * scale;
        i = end == std::string::npos ? s.size() : end;
    }
    // With nothing after "@now" or after its offset (as in "@now+2h"), the full date and time
    // format is used.
    std::string format = i < s.size() ? s.substr(i + 1) : "%Y-%m-%d %H:%M:%S";
    out = formatTime(now + static_cast<std::time_t>(offset), format.c_str());
    return true;
}

// Walks objects and arrays depth-first and rewrites every expandable string value in place; object
// keys and non-string values are not changed.
void expandTimes(Value& v, std::time_t now) {
    if (v.is_object() || v.is_array()) {
        for (auto& child : v)
            expandTimes(child, now);
    } else if (v.is_string()) {
        std::string out;
        if (expandRelativeTime(v.get<std::string>(), now, out)) v = out;
    }
}

// Names shown as earlier investors in generated tenders, picked by a running index taken modulo
// the pool size.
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
    // A file that parses but is not a JSON object is also an error.
    if (!base::parseJson(buf.str(), out, false) || !out.is_object()) {
        error = "not a JSON object: " + dir + "/" + name;
        return false;
    }
    return true;
}

// All four files must read and parse before any held state is cleared, so a failed read keeps the
// earlier data, although loadedAt_ is already updated.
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
            // Products get their 1-based position, which makes each one's generated tenders start
            // at a different name and time.
            prepareProduct(products_.back(), products_.size());
        }
    }
    demand_ = Value();
    const Value& demand = base::entry(site_, "demandProduct");
    if (base::isDictionary(demand) && !base::text(demand, "borrowEid").empty()) {
        demand_ = demand;
        // The demand product counts as fully sold, so biddingOpen is false for it. It takes the
        // position after the last product.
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
            // A later entry with the same phone replaces an earlier one.
            if (!u.is_object() || phone.empty()) continue;
            users_[phone] = u;
            prepareUser(users_[phone]);
        }
    }
    // Loading fails only when no product survived; transfers and users may be empty.
    if (products_.empty()) {
        error = "no products in " + dir + "/products.json";
        return false;
    }
    return true;
}

void Store::prepareProduct(Value& p, size_t index) {
    p["borrowSumCents"] = yuan(p, "borrowSum");
    // The sold amount is capped at the total, so the generated tenders never add up to more than
    // the product.
    p["soldCents"] = std::min(yuan(p, "sold"), yuan(p, "borrowSum"));
    p["minAmountCents"] = yuan(p, "minAmount");
    p["maxAmountCents"] = yuan(p, "maxAmount");
    // Example: tenderHoursLeft 1.5 gives a deadline of loadedAt_ + 5400.
    p["deadline"] = static_cast<int64_t>(
        loadedAt_ + static_cast<std::time_t>(base::doubleValue(p, "tenderHoursLeft") * 3600));
    // Tenders given in the data are kept as they are.
    if (!base::isArray(base::entry(p, "tenders"))) {
        // Earlier investors: the sold amount split into round sums, newest first.
        Value tenders = Value::array();
        Cents left = cents(p, "soldCents");
        // Because index*7 is a multiple of 7, every product's first step is 500000 cents. Example:
        // index 1, 1200000 cents sold: k=7 takes 500000, then k=8 takes the remaining 700000,
        // giving two tenders by kNamePool[7] and [8], the newest dated two hours before the load.
        size_t k = index * 7;
        std::time_t t = loadedAt_ - 3600 * static_cast<std::time_t>(index % 5 + 1);
        const Cents steps[] = {500000, 1000000, 200000, 3000000, 100000, 5000000, 800000};
        while (left > 0) {
            Cents m = std::min(left, steps[k % 7]);
            tenders.push_back({{"tenderUser", kNamePool[k % std::size(kNamePool)]},
                               {"tenderMoney", formatPlainAmount(m)},
                               {"tenderTime", formatDateTime(t)}});
            left -= m;
            // Each older tender is 1800 s plus (k*977)%7200 s earlier, which keeps the list newest
            // first.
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
    // Every transfer has a bids array after loading.
    if (!base::isArray(base::entry(t, "bids"))) t["bids"] = Value::array();
}

void Store::prepareUser(Value& u) {
    u["balanceCents"] = yuan(u, "balance");
    u["frozenCents"] = yuan(u, "frozen");
    // Missing lists become empty arrays, so later code can iterate over them without checks.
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
    // Example: a balance of 100.00 with the log [+50, -20]. The -20 entry shows 100.00 and the
    // balance becomes 120.00; the +50 entry then shows 120.00.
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
    // The code is first tried as an invitation code, then as a phone number.
    if (Value* byCode = userByInvitationCode(code)) return byCode;
    return user(code);
}

Value* Store::userByAccount(const std::string& name) {
    // An empty name never matches, since new users start with an empty userAccount.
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

// A name is taken if it equals any user's account or any phone number. An empty name counts as
// taken whenever some user has no account.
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
    // The demand product is searched only after the ordinary products.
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

// The invitation code uses nextId_ before it is incremented. An existing user with this phone is
// replaced, and prepareUser then adds the empty lists and cent fields.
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
    // Increments first and shares the counter with newUser. Example: with nextId_ at 5, newUser
    // gives "BV5", and a later newId("P") gives "P7".
    return prefix + std::to_string(++nextId_);
}

Cents Store::yuan(const Value& record, const char* key) {
    // Rounds to the nearest cent, for example 0.1 yuan becomes 10.
    return static_cast<Cents>(std::llround(base::doubleValue(record, key) * 100.0));
}

Cents Store::cents(const Value& record, const char* key) {
    return base::integerValue(record, key);
}

std::string Store::maskPhone(const std::string& phone) {
    // Only 11-character numbers are masked: "13912345678" becomes "139****5678".
    if (phone.size() != 11) return phone;
    return phone.substr(0, 3) + "****" + phone.substr(7);
}

bool Store::biddingOpen(const Value& p) const {
    // Open while any amount is unsold and strictly before the deadline.
    return cents(p, "soldCents") < cents(p, "borrowSumCents") && now() < base::integerValue(p, "deadline");
}

bool Store::transferOpen(const Value& t) const {
    // Open for status "1" up to and including offerEnd.
    return base::text(t, "transferStatus") == "1" && now() <= base::integerValue(t, "offerEnd");
}

void Store::moveMoney(Value& u, const std::string& tradeCode, Cents delta) {
    Cents balance = cents(u, "balanceCents") + delta;
    u["balanceCents"] = balance;
    // The entry is appended at the end, which keeps the oldest-first order that prepareUser relies
    // on; a negative delta debits the balance.
    u["accountLog"].push_back({{"tradeCodes", tradeCode},
                               {"dealMoney", (delta >= 0 ? "+" : "") + formatAmount(delta)},
                               {"alLogAddTime", formatDateTime(now())},
                               {"availableMoney", formatAmount(balance)}});
}

} // namespace service
