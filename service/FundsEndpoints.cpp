// Funds endpoints: recharge, withdrawal, bank cards, the account log, the assets breakdown and
// the user's investments with their repayment plans.
#include <algorithm>
#include <cmath>

#include "Api.h"
#include "base/Crypto.h"

namespace service {

namespace {

// Reads one named section of the site configuration held in the store.
const Value& siteEntry(Api& api, const char* key) {
    return base::entry(api.store.site(), key);
}

// A missing or unparsable entry reads as 0. An absent maxWithdrawal therefore refuses every
// positive withdrawal, while recharge treats a zero max as no limit.
Cents limit(const Value& table, const char* key) {
    return parseAmount(base::text(table, key)).value_or(0);
}

// The quick-pay fee of a recharge by the site's fee table; users of type 1 pay none.
Cents rechargeFee(Api& api, const Value& user, Cents amount) {
    // Only userType 0 is charged; every other value returns zero before the fee table is read.
    if (base::integerValue(user, "userType") != 0) return 0;
    const Value& t = siteEntry(api, "recharge");
    // The rate comes from three tiers: below the first threshold, below the second, and anything
    // else. It is a percentage, so 200000 cents at rate 0.3 gives 200000*0.3/100 = 600 cents,
    // rounded half away from zero.
    double rate = amount < limit(t, "recharge_fee_19_1_money") ? base::doubleValue(t, "recharge_fee_19_1_fee")
                  : amount < limit(t, "recharge_fee_19_2_money")
                      ? base::doubleValue(t, "recharge_fee_19_2_fee")
                      : base::doubleValue(t, "recharge_fee_19_3_fee");
    return static_cast<Cents>(std::llround(static_cast<double>(amount) * rate / 100.0));
}

bool knownBidKind(Api& api, const std::string& code) {
    // An empty code means no filter, so it is accepted; any other code must equal the code of some
    // bidConditions entry.
    if (code.empty()) return true;
    for (const auto& c : siteEntry(api, "bidConditions")) {
        if (base::text(c, "code") == code) return true;
    }
    return false;
}

std::string productKind(Api& api, const Value& investment) {
    // When the investment's product is not in the store this yields "", so any non-empty kind
    // filter drops that investment.
    Value* p = api.store.product(base::text(investment, "borrowEid"));
    return p ? base::text(*p, "bidKind") : "";
}

Reply investmentPage(Api& api, Call& call, const std::string& status) {
    Reply refusal;
    auto page = api.page(call, 10, refusal);
    if (!page) return refusal;
    std::string kind = call.field("bidkind");
    if (!knownBidKind(api, kind)) return Reply::refuse("项目类型不正确");
    std::vector<Value> rows;
    const Value& list = (*call.user)["investments"];
    // Walks the list from its end, so entries appended later are listed first, before paging.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (base::text(*it, "status") != status) continue;
        if (!kind.empty() && productKind(api, *it) != kind) continue;
        rows.push_back(api.answers.investmentRow(*it));
    }
    size_t total = 0;
    Value slice = Api::slice(rows, *page, total);
    return Reply::ok("成功", {{"borrowList", slice}, {"pageInfo", Api::pageInfo(*page, total, rows.size())}});
}

bool validCardNumber(const std::string& number) {
    return number.size() >= 16 && number.size() <= 19 && std::all_of(number.begin(), number.end(), ::isdigit);
}

} // namespace

void addFundsEndpoints(Api& api) {
    api.add("/appUserAccount/toRecharge.app", true, [&api](Call& call) {
        // The card check is the only condition; the reply hands back the whole recharge
        // configuration.
        if (!base::isDictionary(base::entry(*call.user, "bank"))) return Reply::refuse("请先绑定银行卡");
        return Reply::ok("成功", {{"account", siteEntry(api, "recharge")},
                                  {"userType", base::integerValue(*call.user, "userType")}});
    });

    api.add("/appUserAccount/onlineRecharge.app", true, [&api](Call&) {
        return Reply::ok("成功",
                         {{"channels", Value::array({"快捷支付"})}, {"account", siteEntry(api, "recharge")}});
    });

    api.add("/appUserAccount/fyApiRechargesendSms.app", true, [&api](Call& call) {
        Value& user = *call.user;
        if (!base::isDictionary(base::entry(user, "bank"))) return Reply::refuse("请先绑定银行卡");
        auto amount = parseAmount(call.field("rechargeMoney"));
        // A zero amount is refused here, before the limits are read.
        if (!amount || *amount == 0) return Reply::refuse("请输入正确的充值金额");
        const Value& t = siteEntry(api, "recharge");
        Cents min = limit(t, "recharge_ys_min_money");
        if (*amount < min)
            return Reply::refuse("充值金额不能小于最小充值金额" + formatPlainAmount(min) + "元");
        Cents max = limit(t, "recharge_max_money");
        // A max of 0 (absent or unparsable) means no upper limit, unlike the minimum, where 0 lets
        // every positive amount through.
        if (max > 0 && *amount > max)
            return Reply::refuse("单笔充值金额不能超过" + formatPlainAmount(max) + "元");
        // The fee is recomputed here rather than taken from the request; the client's figure is
        // only checked against it. An empty field counts as "0", and a difference of one cent is
        // tolerated. For example, with a fee of 500, "5.01" passes and "5.02" is refused.
        Cents fee = rechargeFee(api, user, *amount);
        std::string feeText = call.field("rechargeFee");
        auto sentFee = parseAmount(feeText.empty() ? "0" : feeText);
        if (!sentFee || std::llabs(*sentFee - fee) > 1)
            return Reply::refuse("手续费有误，请重新输入充值金额");
        // A refusal from sendCode ends the call before any order is created, so a pending order
        // always follows a code that was sent.
        if (auto refusal = api.sendCode(base::text(user, "userPhone"), "充值", call.clientAddress))
            return *refusal;
        std::string orderId = api.store.newId("CZ" + formatTime(api.store.now(), "%Y%m%d"));
        // The signature joins the order id with fresh randomness and keeps 32 hex characters.
        // fyApiRecharge must receive it back unchanged.
        std::string signpay = base::crypto::sha256Hex(orderId + base::crypto::randomHex(8)).substr(0, 32);
        // Storing the order replaces any earlier pending one, so only the latest order id and
        // signature can complete a recharge. The amount and fee are kept here so the completing
        // call cannot change them.
        user["rechargeOrder"] = {
            {"orderId", orderId}, {"signpay", signpay}, {"amountCents", *amount}, {"feeCents", fee}};
        return Reply::ok("验证码已发送", {{"result", {{"orderId", orderId}, {"signpay", signpay}}}});
    });

    api.add("/appUserAccount/fyApiRecharge.app", true, [&api](Call& call) {
        Value& user = *call.user;
        const Value& order = base::entry(user, "rechargeOrder");
        // The serial must match the stored id and must not be empty, and a pending order must
        // exist.
        if (!base::isDictionary(order) || base::text(order, "orderId") != call.field("rechargeSerialNo") ||
            call.field("rechargeSerialNo").empty()) {
            return Reply::refuse("充值订单不存在，请重新获取验证码");
        }
        // The signature is compared in constant time and checked before the SMS code is used.
        if (!base::crypto::equalConstantTime(base::text(order, "signpay"), call.field("signpay"))) {
            return Reply::refuse("订单签名不正确");
        }
        if (auto refusal = api.takeCode(base::text(user, "userPhone"), call.field("smsCode")))
            return *refusal;
        // Amount and fee come from the stored order, never from this request.
        Cents amount = Store::cents(order, "amountCents");
        Cents fee = Store::cents(order, "feeCents");
        // The amount is credited under trade code "1" and the fee debited under "8" as a separate
        // movement, skipped when the fee is zero.
        api.store.moveMoney(user, "1", amount);
        if (fee > 0) api.store.moveMoney(user, "8", -fee);
        // Removing the order means a repeated submission finds no order and is refused.
        user.erase("rechargeOrder");
        return Reply::ok("充值成功");
    });

    api.add("/appUserAccount/withdraw.app", true, [&api](Call& call) {
        const Value& bank = base::entry(*call.user, "bank");
        if (!base::isDictionary(bank)) return Reply::refuse("请先绑定银行卡");
        return Reply::ok("成功",
                         {{"result",
                           {{"bankAccount", base::text(bank, "bAccount")},
                            {"bankName", base::text(bank, "bName")},
                            {"availableMoney", formatAmount(Store::cents(*call.user, "balanceCents"))},
                            {"bankPicture", base::text(bank, "bPicture")}}},
                          {"withdraw", siteEntry(api, "withdraw")}});
    });

    api.add("/appUserAccount/applyWithDraw.app", true, [&api](Call& call) {
        Value& user = *call.user;
        if (!base::isDictionary(base::entry(user, "bank"))) return Reply::refuse("请先绑定银行卡");
        // The phone sent must equal the account's phone; the SMS code is checked later against
        // that same number.
        if (call.field("mobile") != base::text(user, "userPhone"))
            return Reply::refuse("手机号与当前账户不符");
        auto amount = parseAmount(call.field("cashTotal"));
        if (!amount) return Reply::refuse("请输入正确的提现金额");
        // Parsing already rejects negatives, so 0 is the only non-positive amount to refuse. The
        // balance check comes before the site limits.
        if (*amount == 0) return Reply::refuse("提现金额必须大于0");
        if (*amount > Store::cents(user, "balanceCents")) return Reply::refuse("提现金额不能超过账户余额");
        const Value& w = siteEntry(api, "withdraw");
        if (*amount < limit(w, "minWithdrawal")) return Reply::refuse("提现金额必须大于最小提现金额");
        if (*amount > limit(w, "maxWithdrawal")) return Reply::refuse("提现金额必须小于最大提现金额");
        // Checks run from cheapest to costliest. The pay password must exist before it is
        // deciphered and compared, and the SMS code is taken only after the password passes.
        if (base::text(user, "payPasswordHash").empty()) return Reply::refuse("请先设置支付密码");
        auto pay = api.decipher(call.field("payPassword"));
        if (auto refusal = api.checkPassword(user, "payPassword", pay, "支付密码错误")) return *refusal;
        if (auto refusal = api.takeCode(base::text(user, "userPhone"), call.field("verify"))) return *refusal;
        // The balance is debited at once under trade code "2"; no pending state is kept.
        api.store.moveMoney(user, "2", -*amount);
        return Reply::ok("提现申请已提交，预计1-2个工作日到账");
    });

    api.add("/appUserAccount/bankCard.app", true, [](Call& call) {
        const Value& bank = base::entry(*call.user, "bank");
        // Having no card is a success with an empty object, not a refusal. bankPhone is never
        // returned.
        if (!base::isDictionary(bank)) return Reply::ok("暂无银行卡", Value::object());
        return Reply::ok("成功", {{"userBank",
                                   {{"bName", base::text(bank, "bName")},
                                    {"bAccount", base::text(bank, "bAccount")},
                                    {"bPicture", base::text(bank, "bPicture")}}}});
    });

    auto bindCard = [&api](Call& call) {
        Value& user = *call.user;
        // Real-name status must be "2", and at most one card may be bound; a second bind is
        // refused until "bank" is removed.
        if (base::text(user, "nameStatus") != "2") return Reply::refuse("请先完成实名认证");
        if (base::isDictionary(base::entry(user, "bank"))) return Reply::refuse("每个账户限绑定1张银行卡");
        std::string number = call.field("bankAccount");
        if (!validCardNumber(number)) return Reply::refuse("请输入正确的银行卡号");
        if (!Api::validPhone(call.field("bankPhone"))) return Reply::refuse("请输入正确的银行预留手机号");
        // Banks are tried in configuration order and the first non-empty prefix that begins the
        // number wins. Entries with an empty prefix never match, and an unmatched number is
        // refused.
        for (const auto& bank : siteEntry(api, "banks")) {
            std::string prefix = base::text(bank, "prefix");
            if (!prefix.empty() && number.rfind(prefix, 0) == 0) {
                user["bank"] = {{"bName", base::text(bank, "bName")},
                                {"bAccount", number},
                                {"bPicture", base::text(bank, "bPicture")},
                                {"bankPhone", call.field("bankPhone")}};
                return Reply::ok("银行卡绑定成功");
            }
        }
        return Reply::refuse("暂不支持该银行的银行卡");
    };
    // Both paths share the same handler and rules.
    api.add("/appUserAccount/addBankCard.app", true, bindCard);
    api.add("/appUserAccount/addBankCardFy.app", true, bindCard);

    api.add("/appUserAccount/accountLog.app", true, [&api](Call& call) {
        Reply refusal;
        auto page = api.page(call, 15, refusal);
        if (!page) return refusal;
        std::string code = call.field("tradeCode");
        const Value& names = siteEntry(api, "tradeNames");
        // A filter code must name a string entry in tradeNames. The whole tradeNames table is also
        // returned so the client can label the codes.
        if (!code.empty() && !base::entry(names, code).is_string()) return Reply::refuse("交易类型不正确");
        std::vector<Value> rows;
        const Value& log = (*call.user)["accountLog"];
        // Newest entries come first, and the log's fields are passed through as text.
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (!code.empty() && base::text(*it, "tradeCodes") != code) continue;
            rows.push_back({{"tradeCodes", base::text(*it, "tradeCodes")},
                            {"dealMoney", base::text(*it, "dealMoney")},
                            {"alLogAddTime", base::text(*it, "alLogAddTime")},
                            {"availableMoney", base::text(*it, "availableMoney")}});
        }
        size_t total = 0;
        Value slice = Api::slice(rows, *page, total);
        return Reply::ok("成功", {{"accountList", slice},
                                  {"accountLog", names},
                                  {"pageInfo", Api::pageInfo(*page, total, rows.size())}});
    });

    api.add("/appUserAccount/conditions.app", true, [&api](Call&) {
        return Reply::ok("成功", {{"tradeCode", siteEntry(api, "tradeCodes")}});
    });

    api.add("/appUserAccount/moneyLog.app", true,
            [&api](Call& call) { return Reply::ok("成功", api.answers.assetsBreakdown(*call.user)); });

    api.add("/appUserAccount/inBidPage.app", true,
            [&api](Call& call) { return investmentPage(api, call, "1"); });

    api.add("/appUserAccount/inRepayingPage.app", true, [&api](Call& call) {
        std::string status = call.field("tenderStatus");
        if (status != "3" && status != "4") return Reply::refuse("投资状态不正确");
        return investmentPage(api, call, status);
    });

    api.add("/appUserAccount/transfered.app", true, [&api](Call& call) {
        if (call.field("tenderStatus") != "7") return Reply::refuse("投资状态不正确");
        return investmentPage(api, call, "7");
    });

    api.add("/appUserAccount/queryTransfer.app", true, [&api](Call& call) {
        Reply refusal;
        auto page = api.page(call, 10, refusal);
        if (!page) return refusal;
        std::vector<Value> rows;
        // Unlike the other investment lists, this one walks forward, so older entries come first.
        // It keeps status "7" entries whose transfer has transferStatus "2".
        for (const auto& inv : (*call.user)["investments"]) {
            if (base::text(inv, "status") == "7" &&
                base::text(base::entry(inv, "transfer"), "transferStatus") == "2") {
                rows.push_back(api.answers.investmentRow(inv));
            }
        }
        size_t total = 0;
        Value slice = Api::slice(rows, *page, total);
        return Reply::ok("成功",
                         {{"transferList", slice}, {"pageInfo", Api::pageInfo(*page, total, rows.size())}});
    });

    api.add("/appUserAccount/queryInvestRedeem.app", true, [&api](Call& call) {
        Reply refusal;
        auto page = api.page(call, 10, refusal);
        if (!page) return refusal;
        const Value& demand = siteEntry(api, "demandProduct");
        std::vector<Value> rows;
        // Every row takes its product fields from the single site demandProduct entry; only the
        // date and amount come from the user's own entry.
        const Value& list = (*call.user)["demand"];
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            rows.push_back({{"borrowTitle", base::text(demand, "borrowTitle")},
                            {"company", base::text(demand, "companyName")},
                            {"tenderAddtime", base::text(*it, "tenderAddtime")},
                            {"annualInterestRate", base::text(demand, "rate")},
                            {"borrowSum", base::text(demand, "borrowSum")},
                            {"borrowTimeLimit", base::text(demand, "borrowTimeLimit")},
                            {"isDay", base::text(demand, "isDay")},
                            {"tenderAmount", base::text(*it, "amount")},
                            {"tenderProgressRate", base::text(demand, "tenderProgressRate")},
                            {"EborrowId", base::text(demand, "borrowEid")}});
        }
        size_t total = 0;
        Value slice = Api::slice(rows, *page, total);
        return Reply::ok("成功",
                         {{"borrowList", slice}, {"pageInfo", Api::pageInfo(*page, total, rows.size())}});
    });

    api.add("/appUserAccount/inRepayingDetail.app", true, [&api](Call& call) {
        Reply refusal;
        auto page = api.page(call, 10, refusal);
        if (!page) return refusal;
        Value* inv = api.store.investment(*call.user, call.field("tenderId"));
        // The page is validated before the lookup. An empty tenderId is refused even when the
        // lookup finds something.
        if (!inv || call.field("tenderId").empty()) return Reply::refuse("投资记录不存在");
        std::vector<Value> rows;
        for (auto& period : api.answers.repaymentPlan(*inv)) {
            // The raw cent figures and the timestamp are removed from each period before it is
            // sent.
            for (const char* k : {"principalCents", "interestCents", "time"})
                period.erase(k);
            rows.push_back(period);
        }
        size_t total = 0;
        Value slice = Api::slice(rows, *page, total);
        return Reply::ok("成功",
                         {{"detailList", slice}, {"pageInfo", Api::pageInfo(*page, total, rows.size())}});
    });
}

} // namespace service
