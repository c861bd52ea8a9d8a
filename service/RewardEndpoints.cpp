// Reward endpoints: full-cut and share red envelopes, rate coupons, experience money, the
// purchase choosers' envelope lists and the share-envelope give-out.
#include "Api.h"

namespace service {

namespace {

// min_time repeats limit_time, since the stored envelope has no separate field for it.
Value envelopeRecord(const Value& v) {
    return {{"redEnvelopID", base::text(v, "redEnvelopID")},
            {"red_money", base::text(v, "red_money")},
            {"title", base::text(v, "title")},
            {"instruction", base::text(v, "instruction")},
            {"limit_time", base::text(v, "limit_time")},
            {"min_time", base::text(v, "limit_time")},
            {"status", base::text(v, "status")}};
}

Value couponRecord(const Value& v) {
    return {{"redEnvelopID", base::text(v, "redEnvelopID")},
            {"rise_rate", base::text(v, "rise_rate")},
            {"title", base::text(v, "title")},
            {"instruction", base::text(v, "instruction")},
            {"valid_time", base::text(v, "valid_time")},
            {"status", base::text(v, "status")}};
}

// api.page decides the page, with a default size of 10. When it fails, its refusal is returned
// unchanged. pageInfo is built from the page, the slice's total and the item count.
Reply paged(Api& api, const Call& call, const std::vector<Value>& items, const char* key) {
    Reply refusal;
    auto page = api.page(call, 10, refusal);
    if (!page) return refusal;
    size_t total = 0;
    Value slice = Api::slice(items, *page, total);
    return Reply::ok("成功", {{key, slice}, {"pageInfo", Api::pageInfo(*page, total, items.size())}});
}

// Envelopes of one kind on the usable ("useRed") or the unusable ("usedRed") list.
std::vector<Value> envelopes(const Value& user, const char* kind, bool usable) {
    std::vector<Value> out;
    for (const auto& v : base::entry(user, "redEnvelopes")) {
        if (base::text(v, "kind") != kind) continue;
        // Status "0" is the only usable one; every other status puts the envelope on the unusable
        // list.
        if ((base::text(v, "status") == "0") == usable) out.push_back(envelopeRecord(v));
    }
    return out;
}

// The counters go out as text, the invite basePath comes from the site settings, and the user's
// invitationCode goes out under "u".
Value shareSummary(Api& api, const Value& user) {
    const Value& share = base::entry(user, "share");
    return {{"ShareCount", std::to_string(base::integerValue(share, "ShareCount"))},
            {"numShare", std::to_string(base::integerValue(share, "numShare"))},
            {"basePath", base::text(base::entry(api.store.site(), "invite"), "basePath")},
            {"u", base::text(user, "invitationCode")}};
}

} // namespace

void addRewardEndpoints(Api& api) {
    api.add("/extension/redList.app", true, [&api](Call& call) {
        std::string rel = call.field("rel");
        if (rel != "useRed" && rel != "usedRed") return Reply::refuse("红包状态不正确");
        return paged(api, call, envelopes(*call.user, "full", rel == "useRed"), "detailList");
    });

    api.add("/extension/redShareList.app", true, [&api](Call& call) {
        // Only type "8", the share envelopes, is accepted here.
        if (call.field("redType") != "8") return Reply::refuse("红包类型不正确");
        std::string rel = call.field("rel");
        if (rel != "useRed" && rel != "usedRed") return Reply::refuse("红包状态不正确");
        return paged(api, call, envelopes(*call.user, "share", rel == "useRed"), "detailList");
    });

    api.add("/extension/getCouponUserPage.app", true, [&api](Call& call) {
        std::string rel = call.field("rel");
        if (rel != "useCoupon" && rel != "usedCoupon" && rel != "inCoupon")
            return Reply::refuse("加息券状态不正确");
        std::vector<Value> items;
        for (const auto& c : (*call.user)["coupons"]) {
            std::string status = base::text(c, "status");
            // useCoupon takes status "0", inCoupon takes "1", and usedCoupon takes every other
            // status.
            bool wanted = rel == "useCoupon"  ? status == "0"
                          : rel == "inCoupon" ? status == "1"
                                              : status != "0" && status != "1";
            if (wanted) items.push_back(couponRecord(c));
        }
        return paged(api, call, items, "detailList");
    });

    api.add("/extension/getExperienceMoneyPage.app", true, [&api](Call& call) {
        std::string rel = call.field("rel");
        if (rel != "useE" && rel != "usedE") return Reply::refuse("体验金状态不正确");
        std::vector<Value> items;
        for (const auto& e : (*call.user)["experience"]) {
            // Entries are kept when their being unused (status "0") matches the asked list.
            if ((base::text(e, "status") == "0") != (rel == "useE")) continue;
            items.push_back({{"experienceMoney", base::text(e, "experienceMoney")},
                             {"title", base::text(e, "title")},
                             {"instruction", base::text(e, "instruction")},
                             {"limitTime", base::text(e, "limitTime")},
                             {"status", base::text(e, "status")}});
        }
        return paged(api, call, items, "List");
    });

    // The purchase chooser: envelopes usable for this product and amount, or the others.
    api.add("/appBorrowTender/getRedList.app", true, [&api](Call& call) {
        Value* p = api.store.product(call.field("borrowEid"));
        if (!p || call.field("borrowEid").empty()) return Reply::refuse("项目不存在");
        // Refused for novice products, matching saveTender, which rejects any voucher on them.
        if (base::text(*p, "bidKind") == "12") return Reply::refuse("新手标不能使用红包");
        auto amount = parseAmount(call.field("minMoney"));
        if (!amount) return Reply::refuse("请输入投资金额");
        std::string rel = call.field("rel");
        if (rel != "useRed" && rel != "usedRed") return Reply::refuse("红包状态不正确");
        // With no redType this lists full-cut envelopes, with "8" share envelopes, and anything
        // else is refused.
        bool share = !call.field("redType").empty();
        if (share && call.field("redType") != "8") return Reply::refuse("红包类型不正确");
        std::vector<Value> items;
        for (const auto& v : (*call.user)["redEnvelopes"]) {
            if (base::text(v, "kind") != (share ? "share" : "full")) continue;
            // The same usability rule as the purchase applies, so what this lists as usable,
            // saveTender accepts for the same amount.
            bool usable = base::text(v, "status") == "0" &&
                          parseAmount(base::text(v, "minTender")).value_or(0) <= *amount;
            if (usable == (rel == "useRed")) items.push_back(envelopeRecord(v));
        }
        Reply reply = paged(api, call, items, "detailList");
        // The share summary is added only to a reply with code "0", never to a refusal from
        // paging.
        if (share && reply.body["code"] == "0")
            reply.body["result"]["shareList"] = shareSummary(api, *call.user);
        return reply;
    });

    // Returns every unusable full-cut envelope at once, unpaged; rel must be "usedRed".
    api.add("/appBorrowTender/getNoRedList.app", true, [](Call& call) {
        if (call.field("rel") != "usedRed") return Reply::refuse("红包状态不正确");
        Value items = Value::array();
        for (const auto& v : envelopes(*call.user, "full", false))
            items.push_back(v);
        return Reply::ok("成功", {{"detailList", items}});
    });

    api.add("/extension/useExperienceMoney.app", true, [](Call& call) {
        // Only the first unused entry in stored order is taken, one per call.
        for (auto& e : (*call.user)["experience"]) {
            if (base::text(e, "status") == "0") {
                e["status"] = "1";
                e["inUse"] = "1";
                return Reply::ok("体验金使用成功");
            }
        }
        return Reply::refuse("暂无可用体验金");
    });

    api.add("/extension/shareRedButton.app", true, [&api](Call& call) {
        return Reply::ok("成功", {{"shareList", shareSummary(api, *call.user)}});
    });
}

} // namespace service
