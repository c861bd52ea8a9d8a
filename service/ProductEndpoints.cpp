// Product endpoints: the home page, the product and debt-transfer lists and details with their
// investment records, and the two purchases (a tender and a transfer purchase).
#include <algorithm>
#include <sstream>

#include "Api.h"

namespace service {

namespace {

// An empty type means no filter and is accepted. Otherwise only the four listed loan types pass,
// and the list endpoints refuse anything else before reading the store.
bool knownLoanType(const std::string& type) {
    return type.empty() || type == "PIAO_JU" || type == "BIAO_LI" || type == "ZU_LIN" || type == "DAN_BAO";
}

// Lists without a page size: ten to a page, "totalPage" at the top of the result.
constexpr size_t kListPage = 10;

// The paging both list kinds share. It asks api.page for the caller's page. If that fails, ok is
// false, the refusal to send is in refusal, and the value returned is null, so callers must test
// ok first. If it succeeds, the slice goes out under key, next to the page number and the total
// that Api::slice reports.
Value topLevelPage(Api& api, const Call& call, const std::vector<Value>& items, const char* key,
                   Reply& refusal, bool& ok) {
    auto page = api.page(call, kListPage, refusal);
    ok = page.has_value();
    if (!ok) return nullptr;
    Api::Page p = *page;
    // This overrides whatever page size api.page chose, so these lists are always cut ten to a
    // page.
    p.numPerPage = kListPage;
    size_t total = 0;
    Value slice = Api::slice(items, p, total);
    return {{"totalPage", total}, {"pageNum", p.pageNum}, {key, slice}};
}

// Splits at commas and drops empty pieces, so "a,,b," gives {"a", "b"}. Repeated ids are kept, and
// saveTender refuses them later.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    std::stringstream in(text);
    std::string id;
    while (std::getline(in, id, ',')) {
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

// Returns a pointer into the user's own list, so the caller can change the voucher's status in
// place. It finds the first entry whose redEnvelopID equals id, or returns null when none matches.
Value* voucher(Value& user, const char* list, const std::string& id) {
    for (auto& v : user[list]) {
        if (base::text(v, "redEnvelopID") == id) return &v;
    }
    return nullptr;
}

// The voucher must be of this kind and unused (status "0"), and its minimum must not exceed the
// amount. A missing or unparsable minTender counts as 0. For example, a minTender of "100.00"
// (10000 cents) rules the voucher out for an amount of 5000 cents.
bool usableFor(const Value& v, const char* kind, Cents amount) {
    return base::text(v, "kind") == kind && base::text(v, "status") == "0" &&
           parseAmount(base::text(v, "minTender")).value_or(0) <= amount;
}

// Both detail endpoints use this. A caller without a session sees the balance "0.00", and a
// signed-in caller sees their own balanceCents formatted.
Reply detailOf(Api& api, Call& call, const std::string& eid) {
    Value* p = api.store.product(eid);
    if (!p || eid.empty()) return Reply::refuse("项目不存在");
    std::string balance = call.user ? formatAmount(Store::cents(*call.user, "balanceCents")) : "0.00";
    return Reply::ok(
        "成功", {{"borrowInfo", api.answers.borrowInfo(*p)}, {"avalableMoney", balance}, {"borrowEid", eid}});
}

} // namespace

void addProductEndpoints(Api& api) {
    // Each banner's image and link are stored as paths and get the service's base URL in front.
    // Each home section lists product ids, and an id with no product behind it is skipped.
    api.add("/appIndex/getBanner.app", false, [&api](Call&) {
        Value result = Value::object();
        Value banners = Value::array();
        std::string base = api.baseUrl();
        for (const auto& b : base::entry(api.store.site(), "banners")) {
            banners.push_back({{"bannerUrl", base + base::text(b, "image")},
                               {"linkUrl", base + base::text(b, "link")},
                               {"title", base::text(b, "title")}});
        }
        result["bannerList"] = banners;
        const Value& home = base::entry(api.store.site(), "home");
        for (const char* section :
             {"latestBorrow", "noviceBorrows", "noviceBorrow", "billBorrow", "factoringBorrow"}) {
            Value items = Value::array();
            for (const auto& eid : base::entry(home, section)) {
                if (Value* p = api.store.product(base::text(eid)))
                    items.push_back(api.answers.borrowRecord(*p, true));
            }
            result[section] = items;
        }
        return Reply::ok("成功", result);
    });

    // Products still open for bidding come first, then the closed ones, each group in the store's
    // order, and the combined list is cut into pages.
    api.add("/appBorrowTender/getTenderBorrows.app", false, [&api](Call& call) {
        std::string type = call.field("loanType");
        if (!knownLoanType(type)) return Reply::refuse("项目类型不正确");
        std::vector<Value> open, closed;
        for (const auto& p : api.store.products()) {
            if (!type.empty() && base::text(p, "loanType") != type) continue;
            (api.store.biddingOpen(p) ? open : closed).push_back(api.answers.borrowRecord(p));
        }
        open.insert(open.end(), closed.begin(), closed.end());
        Reply refusal;
        bool ok = false;
        Value result = topLevelPage(api, call, open, "tenderBorrows", refusal, ok);
        return ok ? Reply::ok("成功", result) : refusal;
    });

    api.add("/appBorrowTender/getBorrowDetail.app", false,
            [&api](Call& call) { return detailOf(api, call, call.field("borrowEid")); });

    api.add("/appIndex/borrowDetail.app", false,
            [&api](Call& call) { return detailOf(api, call, call.field("borrowEid")); });

    // Copied in stored order. saveTender inserts each new tender at the front, so the newest comes
    // first.
    api.add("/appBorrowTender/getTenderBorrowRecord.app", false, [&api](Call& call) {
        Value* p = api.store.product(call.field("borrowEid"));
        if (!p || call.field("borrowEid").empty()) return Reply::refuse("项目不存在");
        std::vector<Value> records;
        for (const auto& t : (*p)["tenders"])
            records.push_back(t);
        Reply refusal;
        bool ok = false;
        Value result = topLevelPage(api, call, records, "page", refusal, ok);
        return ok ? Reply::ok("成功", result) : refusal;
    });

    api.add("/appUserAccount/borrowConditions.app", false, [&api](Call&) {
        return Reply::ok("成功", {{"borrowList", base::entry(api.store.site(), "bidConditions")}});
    });

    // Same ordering as the product list: open transfers first, then closed ones, filtered by the
    // optional loan type.
    api.add("/appBorrowTender/appTransferList.app", false, [&api](Call& call) {
        std::string type = call.field("loanType");
        if (!knownLoanType(type)) return Reply::refuse("项目类型不正确");
        std::vector<Value> open, closed;
        for (const auto& t : api.store.transfers()) {
            if (!type.empty() && base::text(t, "loanType") != type) continue;
            (api.store.transferOpen(t) ? open : closed).push_back(api.answers.transferRecord(t));
        }
        open.insert(open.end(), closed.begin(), closed.end());
        Reply refusal;
        bool ok = false;
        Value result = topLevelPage(api, call, open, "transferMap", refusal, ok);
        return ok ? Reply::ok("成功", result) : refusal;
    });

    api.add("/appBorrowTender/getBorrowTransferDetail.app", false, [&api](Call& call) {
        Value* t = api.store.transfer(call.field("borrowTransId"));
        if (!t || call.field("borrowTransId").empty()) return Reply::refuse("债权转让不存在");
        return Reply::ok("成功", {{"borrowTransfer", api.answers.transferDetail(*t)}});
    });

    // Bids are stored newest first, because a purchase inserts its bid at the front.
    api.add("/appBorrowTender/getTransferAutionByTransferId.app", false, [&api](Call& call) {
        Value* t = api.store.transfer(call.field("transferId"));
        if (!t || call.field("transferId").empty()) return Reply::refuse("债权转让不存在");
        std::vector<Value> bids;
        for (const auto& b : (*t)["bids"])
            bids.push_back(b);
        Reply refusal;
        bool ok = false;
        Value result = topLevelPage(api, call, bids, "autoList", refusal, ok);
        return ok ? Reply::ok("成功", result) : refusal;
    });

    // Checks come in a fixed order, each refusing with its own message: the product exists, is not
    // full and is open, then the bid kind, real-name status "2", a bound bank card, a pay password
    // that is set and correct, and the directed password when the product has one.
    api.add("/appBorrowTender/ saveTender.app", true, [&api](Call& call) {
        Value& user = *call.user;
        Value* pp = api.store.product(call.field("borrowId"));
        if (!pp || call.field("borrowId").empty()) return Reply::refuse("项目不存在");
        Value& p = *pp;
        if (Store::cents(p, "soldCents") >= Store::cents(p, "borrowSumCents"))
            return Reply::refuse("该项目已满标");
        if (!api.store.biddingOpen(p)) return Reply::refuse("该项目投标已结束");
        std::string kind = call.field("bidKind");
        if (!kind.empty() && kind != base::text(p, "bidKind")) return Reply::refuse("项目类型有误");
        if (base::text(user, "nameStatus") != "2") return Reply::refuse("请先完成实名认证");
        if (!base::isDictionary(base::entry(user, "bank"))) return Reply::refuse("请先绑定银行卡");
        if (base::text(user, "payPasswordHash").empty()) {
            return Reply::refuse("您还未设置支付密码，请设置支付密码后再投资");
        }
        auto pay = api.decipher(call.field("payPassword"));
        if (auto refusal = api.checkPassword(user, "payPassword", pay, "支付密码错误")) return *refusal;
        std::string directed = base::text(p, "directedPassword");
        if (!directed.empty() && call.field("tenderPassword") != directed)
            return Reply::refuse("定向标密码错误");

        // tenderAmountShow is the full amount invested, before any envelope is taken off. A
        // missing, unparsable or zero amount is refused.
        auto amount = parseAmount(call.field("tenderAmountShow"));
        if (!amount || *amount == 0) return Reply::refuse("请输入正确的投资金额");
        Cents remaining = Store::cents(p, "borrowSumCents") - Store::cents(p, "soldCents");
        Cents min = Store::cents(p, "minAmountCents");
        Cents max = Store::cents(p, "maxAmountCents");
        if (*amount > remaining) return Reply::refuse("投资金额大于项目剩余可投金额");
        // An amount below the minimum is allowed only when it takes exactly what remains. With
        // 5000 cents left and a minimum of 10000, an amount of 5000 fills the product.
        if (*amount < min && *amount != remaining) {
            return Reply::refuse("投资金额不能小于起投金额" + formatPlainAmount(min) + "元");
        }
        // A maximum of 0 means no cap per purchase.
        if (max > 0 && *amount > max)
            return Reply::refuse("单笔投资金额不能超过" + formatPlainAmount(max) + "元");
        // Any earlier investment rules the user out, including a transfer purchase, since both
        // kinds are appended to investments.
        bool novice = base::text(p, "bidKind") == "12";
        if (novice && !user["investments"].empty()) return Reply::refuse("新手标仅限首次投资的用户");

        std::string redId = call.field("eRedId");
        std::vector<std::string> shareIds = splitIds(call.field("shareRedIds"));
        std::string couponId = call.field("eCouponId");
        bool anyVoucher = !redId.empty() || !shareIds.empty() || !couponId.empty();
        if (novice && anyVoucher) return Reply::refuse("新手标不能使用红包");
        // A rate coupon excludes every envelope, while one full-cut envelope and any number of
        // share envelopes can be combined.
        if (!couponId.empty() && (!redId.empty() || !shareIds.empty())) {
            return Reply::refuse("加息券不能与红包同时使用");
        }
        std::vector<Value*> used;
        Cents red = 0;
        if (!redId.empty()) {
            Value* v = voucher(user, "redEnvelopes", redId);
            if (!v || !usableFor(*v, "full", *amount)) return Reply::refuse("所选满减红包不可用");
            used.push_back(v);
        }
        // A repeated id finds the same entry again, so the count check refuses it along with any
        // unusable share envelope.
        for (const auto& id : shareIds) {
            Value* v = voucher(user, "redEnvelopes", id);
            if (!v || !usableFor(*v, "share", *amount) || std::count(used.begin(), used.end(), v)) {
                return Reply::refuse("所选分享红包不可用");
            }
            used.push_back(v);
        }
        // Adds up red_money over every chosen envelope; an unparsable value adds nothing.
        for (Value* v : used)
            red += parseAmount(base::text(*v, "red_money")).value_or(0);
        Value* coupon = nullptr;
        if (!couponId.empty()) {
            coupon = voucher(user, "coupons", couponId);
            if (!coupon || base::text(*coupon, "status") != "0") return Reply::refuse("所选加息券不可用");
        }
        // Envelopes can cover the whole amount but never yield a negative charge. The tenderAmount
        // the client sends must match within one cent: a payable of 9500 accepts 9499 to 9501.
        Cents payable = std::max<Cents>(0, *amount - red);
        auto sent = parseAmount(call.field("tenderAmount"));
        if (!sent || std::llabs(*sent - payable) > 1) return Reply::refuse("投资金额有误");
        if (payable > Store::cents(user, "balanceCents")) return Reply::refuse("账户余额不足，请先充值");

        // Every check is finished before anything changes, so a refusal leaves the user, the
        // vouchers and the product untouched.
        for (Value* v : used)
            (*v)["status"] = "1";
        if (coupon) (*coupon)["status"] = "1";
        // Only payable leaves the balance, but soldCents rises by the full amount, because the
        // envelopes cover the difference.
        api.store.moveMoney(user, "3", -payable);
        p["soldCents"] = Store::cents(p, "soldCents") + *amount;
        std::string account = base::text(user, "userAccount");
        // The new record goes to the front so the record list reads newest first. It shows the
        // user's account name, or the phone number when there is none.
        p["tenders"].insert(p["tenders"].begin(),
                            Value{{"tenderUser", account.empty() ? base::text(user, "userPhone") : account},
                                  {"tenderMoney", formatPlainAmount(*amount)},
                                  {"tenderTime", formatDateTime(api.store.now())}});
        // The coupon's rate is kept on the investment, because the coupon itself is only marked
        // used.
        Value investment = {{"tenderId", api.store.newId("T")},
                            {"borrowEid", base::text(p, "borrowEid")},
                            {"amountCents", *amount},
                            {"time", static_cast<int64_t>(api.store.now())},
                            {"status", "1"}};
        if (coupon) investment["couponRate"] = base::text(*coupon, "rise_rate");
        user["investments"].push_back(investment);
        // Investments from the phone of 1000 yuan or more earn one share envelope to give out.
        if (*amount >= 100000 && call.field("tenderFrom") == "3") {
            // Both counters rise together; shareSummary reports them to the client.
            user["share"]["ShareCount"] = base::integerValue(user["share"], "ShareCount") + 1;
            user["share"]["numShare"] = base::integerValue(user["share"], "numShare") + 1;
        }
        return Reply::ok("投资成功");
    });

    // Same identity and pay-password checks as saveTender, but a missing pay password is refused
    // with code "303". The seller is matched by phone number.
    api.add("/appBorrowTender/saveAppTransferPrice.app", true, [&api](Call& call) {
        Value& user = *call.user;
        Value* tp = api.store.transfer(call.field("transferId"));
        if (!tp || call.field("transferId").empty()) return Reply::refuse("债权转让不存在");
        Value& t = *tp;
        if (!api.store.transferOpen(t)) return Reply::refuse("该债权转让已结束");
        if (base::text(t, "seller") == base::text(user, "userPhone"))
            return Reply::refuse("不能购买自己转让的债权");
        if (base::text(user, "nameStatus") != "2") return Reply::refuse("请先完成实名认证");
        if (!base::isDictionary(base::entry(user, "bank"))) return Reply::refuse("请先绑定银行卡");
        if (base::text(user, "payPasswordHash").empty()) return Reply::refuse("请先设置支付密码", "303");
        auto pay = api.decipher(call.field("payPassword"));
        if (auto refusal = api.checkPassword(user, "payPassword", pay, "支付密码错误")) return *refusal;
        auto price = parseAmount(call.field("auctionMoney"));
        Cents asked = Store::cents(t, "transferMoneyCents");
        // The price must equal the asked transfer money exactly; unlike a tender, no one-cent
        // tolerance applies.
        if (!price || *price != asked) return Reply::refuse("购买金额与转让价格不符");
        if (asked > Store::cents(user, "balanceCents")) return Reply::refuse("账户余额不足，请先充值");

        api.store.moveMoney(user, "7", -asked);
        t["transferStatus"] = "2";
        t["bids"].insert(t["bids"].begin(), Value{{"account", base::text(user, "userPhone")},
                                                  {"money", formatPlainAmount(asked)},
                                                  {"autionDate", formatDateTime(api.store.now())}});
        // When isDay is "2", daysBetween counts months of 30 days, so 3 gives 90; otherwise it is
        // taken as days.
        int days = base::intValue(t, "daysBetween") * (base::text(t, "isDay") == "2" ? 30 : 1);
        // Status "3" marks a bought transfer, where a tender is recorded with "1". prepareCents
        // comes from the transfer's prepareAmountCents.
        user["investments"].push_back({{"tenderId", api.store.newId("T")},
                                       {"borrowEid", base::text(t, "borrowEid")},
                                       {"amountCents", asked},
                                       {"prepareCents", Store::cents(t, "prepareAmountCents")},
                                       {"daysToMaturity", days},
                                       {"time", static_cast<int64_t>(api.store.now())},
                                       {"status", "3"}});
        return Reply::ok("购买成功");
    });
}

} // namespace service
