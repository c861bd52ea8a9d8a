// Whole roads through the service: a scripted purchase session, the invest list's pages and
// status words, and reads that follow writes.
#include <gtest/gtest.h>

#include <set>

#include "HttpsClient.h"
#include "service/TestService.h"

using servicetest::Answer;
using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

// Posts the account index, stores its whole result in keep and returns keep's userIndex entry. The
// returned reference points into keep, so the caller's keep must outlive it and the next call
// overwrites it.
const base::Value& userIndex(HttpsClient& c, base::Value& keep) {
    keep = c.post("/appUserAccount/accountIndex.app").result();
    return base::entry(keep, "userIndex");
}

// Buys 2000 of the first open non-novice product, then checks each view that should show the
// purchase. The balance moves from 52360.85 to 50360.85, the product's open amount falls by 2000,
// and the tender heads the user's list, the product's records and the account log.
TEST(ScriptedSession, LoginListDetailTenderThenTheAccountShowsTheLowerBalanceAndTheInvestment) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    base::Value record;
    EXPECT_EQ(base::text(userIndex(c, record), "accountMoney"), "52360.85");

    // An empty loanType asks for every loan type.
    Answer list = c.post("/appBorrowTender/getTenderBorrows.app", {{"loanType", ""}, {"pageNum", "1"}});
    ASSERT_EQ(list.code(), "0");
    // The first product open to a user who has invested before (novice products are not).
    base::Value first;
    for (const auto& p : list.result()["tenderBorrows"]) {
        // Only the first entry whose bidKind is not "12" is kept, because first is no longer null
        // after that.
        if (first.is_null() && base::text(p, "bidKind") != "12") first = p;
    }
    std::string eid = base::text(first, "borrowEid");
    ASSERT_FALSE(eid.empty());
    EXPECT_EQ(base::text(first, "borrowStatus"), "招标中");

    Answer detail = c.post("/appBorrowTender/getBorrowDetail.app", {{"borrowEid", eid}});
    ASSERT_EQ(detail.code(), "0");
    const auto& info = detail.result()["borrowInfo"];
    // Before buying, the detail's available money matches the account index balance.
    EXPECT_EQ(base::text(detail.result(), "avalableMoney"), "52360.85");
    EXPECT_EQ(base::text(detail.result(), "borrowEid"), eid);
    double openBefore = base::doubleValue(info, "balanceMoney");
    // The allowed-tender time is written with a +0800 offset in its text.
    EXPECT_NE(base::text(info, "allowTenderTime_cal").find(" +0800"), std::string::npos);

    Answer tender = c.post("/appBorrowTender/ saveTender.app",
                           {{"tenderAmount", "2000.00"},
                            {"tenderAmountShow", "2000"},
                            {"borrowId", eid},
                            {"bidKind", base::text(info, "bidKind")},
                            {"eRedId", ""},
                            {"shareRedIds", ""},
                            {"eCouponId", ""},
                            {"tenderPassword", base::text(info, "tenderPassword")},
                            {"tenderFrom", "3"},
                            {"payPassword", TestService::des(TestService::kDemoTradePassword)}});
    // tenderPassword is copied from the detail, and payPassword is enciphered with des, the same
    // way login enciphers the login password.
    ASSERT_EQ(tender.code(), "0") << tender.message();
    EXPECT_EQ(tender.message(), "投资成功");

    EXPECT_EQ(base::text(userIndex(c, record), "accountMoney"), "50360.85");
    Answer mine =
        c.post("/appUserAccount/inBidPage.app", {{"numPerPage", "10"}, {"pageNum", "1"}, {"bidkind", ""}});
    ASSERT_EQ(mine.code(), "0");
    // borrowList[0] is taken as the tender just made, which relies on the list being ordered
    // newest first.
    const auto& newest = mine.result()["borrowList"][0];
    EXPECT_EQ(base::text(newest, "EborrowId"), eid);
    EXPECT_EQ(base::text(newest, "tenderAmount"), "2000");

    Answer after = c.post("/appBorrowTender/getBorrowDetail.app", {{"borrowEid", eid}});
    // The open amount is compared as a double; subtracting 2000 is exact here, so EXPECT_DOUBLE_EQ
    // holds.
    EXPECT_DOUBLE_EQ(base::doubleValue(after.result()["borrowInfo"], "balanceMoney"), openBefore - 2000);
    Answer records =
        c.post("/appBorrowTender/getTenderBorrowRecord.app", {{"borrowEid", eid}, {"pageNum", "1"}});
    EXPECT_EQ(base::text(records.result()["page"][0], "tenderMoney"), "2000");
    Answer log = c.post("/appUserAccount/accountLog.app",
                        {{"numPerPage", "15"}, {"pageNum", "1"}, {"tradeCode", "3"}});
    // With tradeCode "3", the log's first row is the tender. It appears as negative with two
    // decimals, next to the balance left after it.
    EXPECT_EQ(base::text(log.result()["accountList"][0], "dealMoney"), "-2000.00");
    EXPECT_EQ(base::text(log.result()["accountList"][0], "availableMoney"), "50360.85");
}

// Walks pages 1 to 3 of the product list, collecting ids and the status words of full products.
// Then it checks the bill filter, the four transfer states and the home page's items.
TEST(InvestList, ThreePagesOfProductsWithEveryStatusWordOfTheListCells) {
    TestService svc;
    HttpsClient c(svc.port());
    std::set<std::string> words;
    std::set<std::string> ids;
    size_t totalPage = 0;
    for (int page = 1; page <= 3; ++page) {
        Answer a = c.post("/appBorrowTender/getTenderBorrows.app",
                          {{"loanType", ""}, {"pageNum", std::to_string(page)}});
        ASSERT_EQ(a.code(), "0");
        // totalPage is read from each page, and the value from the last page must be 3.
        totalPage = base::integerValue(a.result(), "totalPage");
        const auto& items = a.result()["tenderBorrows"];
        // Pages 1 and 2 must hold ten items each; page 3 is compared with its own size, so any
        // count passes there.
        EXPECT_EQ(items.size(), page < 3 ? 10u : items.size());
        for (const auto& p : items) {
            ids.insert(base::text(p, "borrowEid"));
            // Only products at 100 percent progress add status words, so the expected set is the
            // three states a full product can be in.
            if (base::text(p, "tenderProgressRate") == "100") words.insert(base::text(p, "borrowStatus"));
            EXPECT_TRUE(base::text(p, "isDay") == "1" || base::text(p, "isDay") == "2");
        }
    }
    EXPECT_EQ(totalPage, 3u);
    // Pages 1 and 2 give at most 20 distinct ids, so more than 20 needs page 3 to add one not seen
    // before.
    EXPECT_GT(ids.size(), 20u);
    EXPECT_EQ(words, (std::set<std::string>{"已满标", "还款中", "已还款"}));

    Answer bills =
        c.post("/appBorrowTender/getTenderBorrows.app", {{"loanType", "PIAO_JU"}, {"pageNum", "1"}});
    // With loanType "PIAO_JU", every item returned must carry that loan type.
    for (const auto& p : bills.result()["tenderBorrows"])
        EXPECT_EQ(base::text(p, "loanType"), "PIAO_JU");

    // Transfer items: offered and open, offered but past their end, sold, failed.
    Answer transfers = c.post("/appBorrowTender/appTransferList.app", {{"loanType", ""}, {"pageNum", "1"}});
    std::set<std::string> states;
    for (const auto& t : transfers.result()["transferMap"]) {
        std::string s = base::text(t, "transferStatus");
        // Status "1" is split by comparing endTime with nowDate as strings, which orders them
        // correctly only when both share one fixed-width format.
        if (s == "1") s += base::text(t, "endTime") < base::text(t, "nowDate") ? " ended" : " open";
        states.insert(s);
    }
    EXPECT_EQ(states, (std::set<std::string>{"1 open", "1 ended", "2", "3"}));

    // The home page's items carry the term unit under "isday" and its banners full addresses.
    Answer home = c.post("/appIndex/getBanner.app");
    EXPECT_EQ(home.result()["bannerList"].size(), 3u);
    // rfind(prefix, 0) is 0 only when the text starts with prefix, here the service's base URL
    // followed by /images/.
    EXPECT_EQ(base::text(home.result()["bannerList"][0], "bannerUrl").rfind(svc.baseUrl() + "/images/", 0),
              0u);
    // Home items spell the key "isday", while the product list above uses "isDay".
    EXPECT_TRUE(home.result()["latestBorrow"][0].contains("isday"));
    EXPECT_FALSE(home.result()["latestBorrow"][0].contains("isDay"));
}

// One account's recharge, withdrawal, messages and addresses, then a new user's real-name check
// and card. Each write is checked by a read that follows it.
TEST(ReadsFollowWrites, RechargeWithdrawalCardRealNameMessagesAndAddresses) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    base::Value record;

    // Recharge 1000 with a fee of 2.00.
    Answer order = c.post("/appUserAccount/fyApiRechargesendSms.app",
                          {{"rechargeMoney", "1000"}, {"rechargeFee", "2.00"}});
    ASSERT_EQ(order.code(), "0") << order.message();
    const auto& o = order.result()["result"];
    // The confirm call sends the fixed test code, the order's orderId as rechargeSerialNo and its
    // signpay unchanged.
    ASSERT_EQ(c.post("/appUserAccount/fyApiRecharge.app", {{"smsCode", TestService::kCode},
                                                           {"signpay", base::text(o, "signpay")},
                                                           {"rechargeSerialNo", base::text(o, "orderId")}})
                  .code(),
              "0");
    // 52360.85 plus 1000, less the 2.00 fee, gives 53358.85.
    EXPECT_EQ(base::text(userIndex(c, record), "accountMoney"), "53358.85");
    // The order is used up.
    EXPECT_NE(c.post("/appUserAccount/fyApiRecharge.app", {{"smsCode", TestService::kCode},
                                                           {"signpay", base::text(o, "signpay")},
                                                           {"rechargeSerialNo", base::text(o, "orderId")}})
                  .code(),
              "0");

    // Withdraw 358.85.
    c.post("/appUserCorrelation/getSMSVerifyCodeForReset.app", {{"userPhone", TestService::kDemoPhone}});
    // The code requested on the line above is the fixed test code sent here.
    ASSERT_EQ(c.post("/appUserAccount/applyWithDraw.app", {{"cashTotal", "358.85"},
                                                           {"payPassword", TestService::des("123456")},
                                                           {"verify", TestService::kCode},
                                                           {"mobile", TestService::kDemoPhone}})
                  .code(),
              "0");
    // 53358.85 less 358.85 is 53000.00, so no fee is taken from the balance for the withdrawal.
    EXPECT_EQ(base::text(userIndex(c, record), "accountMoney"), "53000.00");

    // Messages: reading one lowers the unread count, marking all leaves none.
    EXPECT_EQ(base::integerValue(userIndex(c, record), "messageNotread"), 4);
    // Reading message M1006 marks it read, so the unread count drops from 4 to 3.
    c.post("/appUserAccount/getMessageById.app", {{"messageId", "M1006"}});
    EXPECT_EQ(base::integerValue(userIndex(c, record), "messageNotread"), 3);
    Answer unread = c.post("/appUserAccount/myMessages.app",
                           {{"pageNum", "1"}, {"numPerPage", "8"}, {"messageStatus", "0"}});
    // messageStatus "0" lists unread messages only: the three left after M1006 was read.
    EXPECT_EQ(unread.result()["list"].size(), 3u);
    // The list shows plain text; the message itself is HTML.
    for (const auto& m : unread.result()["list"]) {
        EXPECT_EQ(base::text(m, "messageContent").find('<'), std::string::npos) << m.dump();
        EXPECT_FALSE(m.contains("messageHtml"));
    }
    Answer upgrade = c.post("/appUserAccount/getMessageById.app", {{"messageId", "M1005"}});
    // rfind("<p>", 0) == 0 checks that the full message starts with a paragraph tag.
    EXPECT_EQ(base::text(upgrade.result(), "messageContent").rfind("<p>", 0), 0u);
    EXPECT_NE(base::text(upgrade.result(), "messageContent").find("<li>"), std::string::npos);
    // Marks every message read, so the unread count falls to 0.
    c.post("/appUserAccount/setmyMessages.app", {{"messageStatus", "0"}});
    EXPECT_EQ(base::integerValue(userIndex(c, record), "messageNotread"), 0);

    // Addresses: added as the only default, changed, deleted.
    std::map<std::string, std::string> address = {
        {"recivename", "王芳"}, {"province", "上海市"},      {"city", "上海市"},
        {"area", "浦东新区"},   {"street", "世纪大道100号"}, {"postnumber", ""},
        {"tel", "13612345678"}, {"nickname", "父母家"},      {"mainaddress", "1"}};
    // mainaddress "1" makes the new address the default. The account starts with two addresses, so
    // the new one lands third and the first loses its default flag.
    ASSERT_EQ(c.post("/appUserCenter/addUserPostaddress.app", address).code(), "0");
    auto addresses = c.post("/appUserCenter/getUserPostaddresses.app").result()["userPostaddresses"];
    ASSERT_EQ(addresses.size(), 3u);
    std::string id = base::text(addresses[2], "addressid");
    EXPECT_EQ(base::text(addresses[0], "mainaddress"), "0");
    // The update identifies the address by postaddressid, set to the addressid read back from the
    // list.
    address["postaddressid"] = id;
    address["street"] = "世纪大道200号";
    ASSERT_EQ(c.post("/appUserCenter/updateUserPostaddress.app", address).code(), "0");
    addresses = c.post("/appUserCenter/getUserPostaddresses.app").result()["userPostaddresses"];
    EXPECT_EQ(base::text(addresses[2], "street"), "世纪大道200号");
    ASSERT_EQ(c.post("/appUserCenter/deleteUserPostaddressByID.app", {{"postaddressid", id}}).code(), "0");
    // After the delete, only the two original addresses remain.
    EXPECT_EQ(c.post("/appUserCenter/getUserPostaddresses.app").result()["userPostaddresses"].size(), 2u);

    // A new user: real name, then a card.
    HttpsClient n(svc.port());
    ASSERT_TRUE(n.login(TestService::kNewUserPhone, "abc12345"));
    // The new user has no card yet: userBank reads "0" here and "1" after addBankCardFy.
    EXPECT_EQ(base::text(n.post("/appUserAccount/accountIndex.app").result(), "userBank"), "0");
    ASSERT_EQ(n.post("/appUserCenter/realNameCheck.app",
                     {{"cardNumber", "11010519491231002X"}, {"userRealname", "陈静"}})
                  .code(),
              "0");
    // A passed real-name check sets nameStatus to "2" and stores the given name.
    EXPECT_EQ(base::text(userIndex(n, record), "nameStatus"), "2");
    EXPECT_EQ(base::text(userIndex(n, record), "userRealname"), "陈静");
    ASSERT_EQ(n.post("/appUserAccount/addBankCardFy.app",
                     {{"bankPhone", "13900139000"}, {"bankAccount", "6228481234567890"}})
                  .code(),
              "0");
    EXPECT_EQ(base::text(n.post("/appUserAccount/accountIndex.app").result(), "userBank"), "1");
    // bName is checked against the bank expected for the account number that was sent.
    EXPECT_EQ(base::text(n.post("/appUserAccount/bankCard.app").result()["userBank"], "bName"),
              "中国农业银行");
    // The same identity number cannot certify a second account.
    HttpsClient r(svc.port());
    // The registration code is requested on client c, not on r, and r still registers with it. The
    // test therefore relies on the code following the mobile number, not the session.
    c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
           {{"mobile", "13700137000"}, {"contentType", "sms注册"}});
    ASSERT_EQ(r.post("/appUserCorrelation/register.app", {{"mobile", "13700137000"},
                                                          {"password", TestService::des("qwe12345")},
                                                          {"enterPassword", TestService::des("qwe12345")},
                                                          {"invitationCode", ""},
                                                          {"verify", TestService::kCode}})
                  .code(),
              "0");
    ASSERT_TRUE(r.login("13700137000", "qwe12345"));
    // A second account that gives the same identity number, after its own login, is refused with a
    // message.
    EXPECT_EQ(r.post("/appUserCenter/realNameCheck.app",
                     {{"cardNumber", "11010519491231002X"}, {"userRealname", "陈静"}})
                  .message(),
              "该身份证号已被其他账户认证");
}

// Buys with a full-cut envelope and a shared envelope and checks they are used up. Then it refuses
// a buy without a pay password and buys a transfer on a second session.
TEST(ReadsFollowWrites, EnvelopesAreDeductedAndUsedUpAndATransferPurchaseChangesHands) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    base::Value record;
    // Only envelopes usable for a 2000 purchase of BV2612011 are listed.
    Answer usable = c.post("/appBorrowTender/getRedList.app",
                           {{"borrowEid", "BV2612011"}, {"minMoney", "2000"}, {"rel", "useRed"}});
    std::set<std::string> ids;
    for (const auto& r : usable.result()["detailList"])
        ids.insert(base::text(r, "redEnvelopID"));
    EXPECT_EQ(ids, (std::set<std::string>{"R30002"})); // the others ask for larger purchases

    // 4940.00 is paid against 5000 shown with envelopes R30001 and shared R30011; the shared list
    // ends with a comma. The balance falls by 4940, from 52360.85 to 47420.85.
    Answer t = c.post("/appBorrowTender/ saveTender.app", {{"tenderAmount", "4940.00"},
                                                           {"tenderAmountShow", "5000"},
                                                           {"borrowId", "BV2612011"},
                                                           {"bidKind", "1"},
                                                           {"eRedId", "R30001"},
                                                           {"shareRedIds", "R30011,"},
                                                           {"eCouponId", ""},
                                                           {"tenderPassword", "0"},
                                                           {"tenderFrom", "3"},
                                                           {"payPassword", TestService::des("123456")}});
    ASSERT_EQ(t.code(), "0") << t.message();
    EXPECT_EQ(base::text(userIndex(c, record), "accountMoney"), "47420.85");
    Answer used =
        c.post("/extension/redList.app", {{"numPerPage", "10"}, {"pageNum", "1"}, {"rel", "usedRed"}});
    bool found = false;
    for (const auto& r : used.result()["detailList"])
        found |= base::text(r, "redEnvelopID") == "R30001";
    EXPECT_TRUE(found);
    // Reusing R30001 is refused by message even with a different paid amount, because the envelope
    // is already used.
    Answer again = c.post("/appBorrowTender/ saveTender.app", {{"tenderAmount", "4950.00"},
                                                               {"tenderAmountShow", "5000"},
                                                               {"borrowId", "BV2612011"},
                                                               {"bidKind", "1"},
                                                               {"eRedId", "R30001"},
                                                               {"shareRedIds", ""},
                                                               {"eCouponId", ""},
                                                               {"tenderPassword", "0"},
                                                               {"tenderFrom", "3"},
                                                               {"payPassword", TestService::des("123456")}});
    EXPECT_EQ(again.message(), "所选满减红包不可用");
    // A pay-password refusal names the missing password the way the purchase screen looks for.
    svc.service().withApi(
        [](service::Api& api) { api.store.user(TestService::kDemoPhone)->erase("payPasswordHash"); });
    Answer noPay = c.post("/appBorrowTender/ saveTender.app", {{"tenderAmount", "1000.00"},
                                                               {"tenderAmountShow", "1000"},
                                                               {"borrowId", "BV2612011"},
                                                               {"bidKind", "1"},
                                                               {"eRedId", ""},
                                                               {"shareRedIds", ""},
                                                               {"eCouponId", ""},
                                                               {"tenderPassword", "0"},
                                                               {"tenderFrom", "3"},
                                                               {"payPassword", TestService::des("123456")}});
    EXPECT_NE(noPay.message().find("请设置支付密码"), std::string::npos);
    // The account index reports payPassword "0" once the hash is gone.
    EXPECT_EQ(base::text(userIndex(c, record), "payPassword"), "0");

    HttpsClient n(svc.port());
    ASSERT_TRUE(n.login(TestService::kDemoPhone, TestService::kDemoPassword));
    // setSecret restores the pay password to 123456 before the transfer purchase on the second
    // session.
    svc.service().withApi([](service::Api& api) {
        service::Api::setSecret(*api.store.user(TestService::kDemoPhone), "payPassword", "123456");
    });
    ASSERT_EQ(
        n.post("/appBorrowTender/saveAppTransferPrice.app", {{"transferId", "TR26120103"},
                                                             {"auctionMoney", "4950"},
                                                             {"payPassword", TestService::des("123456")}})
            .code(),
        "0");
    // 47420.85 less the 4950 auction price is 42470.85.
    EXPECT_EQ(base::text(userIndex(n, record), "accountMoney"), "42470.85");
    Answer detail = n.post("/appBorrowTender/getBorrowTransferDetail.app", {{"borrowTransId", "TR26120103"}});
    // transferStatus "2" is the sold state in the transfer states the invest list test checks.
    EXPECT_EQ(base::text(detail.result()["borrowTransfer"], "transferStatus"), "2");
    Answer second =
        n.post("/appBorrowTender/saveAppTransferPrice.app", {{"transferId", "TR26120103"},
                                                             {"auctionMoney", "4950"},
                                                             {"payPassword", TestService::des("123456")}});
    // A second purchase of the same transfer is refused because it has ended.
    EXPECT_EQ(second.message(), "该债权转让已结束");
}

// The SMS step on updatePassword allows one saveUpdatePassword; after that, only the new password
// logs in.
TEST(Passwords, ANewLoginPasswordAfterTheSmsStepReplacesTheOld) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    // This answer is not checked; the updatePassword call below sends the fixed code it issues.
    c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app", {{"mobile", TestService::kDemoPhone}});
    ASSERT_EQ(c.post("/appUserAccount/updatePassword.app",
                     {{"mobile", TestService::kDemoPhone}, {"verify", TestService::kCode}})
                  .code(),
              "0");
    ASSERT_EQ(
        c.post("/appUserAccount/saveUpdatePassword.app", {{"newPassword", TestService::des("xyz98765")},
                                                          {"enterPassword", TestService::des("xyz98765")}})
            .code(),
        "0");
    // One verification allows one change.
    EXPECT_EQ(
        c.post("/appUserAccount/saveUpdatePassword.app", {{"newPassword", TestService::des("xyz98766")},
                                                          {"enterPassword", TestService::des("xyz98766")}})
            .message(),
        "请先完成手机验证");
    HttpsClient other(svc.port());
    // A fresh client tries both passwords, so c's session plays no part in the login check.
    EXPECT_FALSE(other.login(TestService::kDemoPhone, TestService::kDemoPassword));
    EXPECT_TRUE(other.login(TestService::kDemoPhone, "xyz98765"));
}

// Registers two users, one naming the demo phone as inviter and one naming a shared code, then
// reads the demo user's invitee list.
TEST(Invitations, AnInvitersNumberOrSharedCodeRegistersTheNewUserAsTheirInvitee) {
    TestService svc;
    HttpsClient c(svc.port());
    const struct {
        std::string mobile;
        std::string invitationCode;
    } registrations[] = {{"13700137000", TestService::kDemoPhone}, {"13700137001", "BV8000"}};
    // The SMS request's answer is not checked; register returning "0" shows the code was accepted.
    for (const auto& r : registrations) {
        c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
               {{"mobile", r.mobile}, {"contentType", "sms注册"}});
        ASSERT_EQ(c.post("/appUserCorrelation/register.app", {{"mobile", r.mobile},
                                                              {"password", TestService::des("qwe12345")},
                                                              {"enterPassword", TestService::des("qwe12345")},
                                                              {"invitationCode", r.invitationCode},
                                                              {"verify", TestService::kCode}})
                      .code(),
                  "0")
            << r.invitationCode;
    }
    HttpsClient demo(svc.port());
    ASSERT_TRUE(demo.login(TestService::kDemoPhone, TestService::kDemoPassword));
    Answer records = demo.post("/appUserAccount/inviteFriend.app", {{"pageNum", "1"}});
    std::vector<std::string> invitees;
    // Invitees are read from the key "firendList" as the service spells it.
    for (const auto& f : records.result()["firendList"])
        invitees.push_back(base::text(f, "userAccount"));
    // ASSERT_GE keeps both indexes in range; earlier invitees may follow the two new ones.
    ASSERT_GE(invitees.size(), 2u);
    // Newest first.
    EXPECT_EQ(invitees[0], "13700137001");
    EXPECT_EQ(invitees[1], "13700137000");
}

TEST(RequestLog, KeepsPathHeadersFieldsAndFilesAsReceived) {
    TestService svc;
    HttpsClient c(svc.port());
    ASSERT_TRUE(c.login(TestService::kDemoPhone, TestService::kDemoPassword));
    // Clearing drops the login's record, so each path below has exactly one entry.
    svc.clearRequests();
    c.post("/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
           {{"mobile", "13800138000"}, {"contentType", "sms注册"}});
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "avatar";
    Answer up = c.upload("/appUserAccount/headPhoto.app", "file", jpeg);
    ASSERT_EQ(up.code(), "0");

    auto sms = svc.requests("/appUserCorrelation /getSMSVerifyCodeOfMobile.app");
    ASSERT_EQ(sms.size(), 1u);
    EXPECT_EQ(sms[0].method, "POST");
    EXPECT_EQ(sms[0].field("contentType"), "sms注册");
    EXPECT_EQ(sms[0].header("token"), c.token);
    // The header sent as Request-From is found under "request-from".
    EXPECT_EQ(sms[0].header("request-from"), "iOSApp");
    auto uploads = svc.requests("/appUserAccount/headPhoto.app");
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].name, "file");
    // upload always names the file file.jpeg, so the log shows that name whatever was sent.
    EXPECT_EQ(uploads[0].files[0].filename, "file.jpeg");
    EXPECT_EQ(uploads[0].files[0].content, jpeg);

    // The avatar is served back under the path the upload named, and the record points at it.
    std::string path = base::text(base::entry(up.json, "datamap"), "resultFilePath");
    // A GET of that path returns the uploaded bytes unchanged.
    EXPECT_EQ(c.get(path).body, jpeg);
    base::Value record;
    EXPECT_EQ(base::text(userIndex(c, record), "avatarImg"), path);
}

// GETs each content page and image and checks status and type; unknown keys or ids give 404.
TEST(WebPages, PagesAndImagesOfTheService) {
    TestService svc;
    HttpsClient c(svc.port());
    for (const char* key : {"quick_pay_pro", "recharge_desc", "withdraw_desc", "full_cut_red_desc",
                            "share_red_desc", "experience_red_desc", "raise_interest_desc", "red_env_pro"}) {
        // Config pages are addressed by their key plus .app and are served as UTF-8 HTML.
        Answer a = c.get(std::string("/appcontent/config/") + key + ".app");
        EXPECT_EQ(a.status, 200) << key;
        EXPECT_EQ(a.contentType, "text/html; charset=utf-8");
        EXPECT_NE(a.body.find("<html"), std::string::npos);
    }
    for (const char* path :
         {"/appIndex/toAboutUs.app", "/appcontent/toContent/appwzgg.app", "/appcontent/toContent/appcjwt.app",
          "/appcontent/product.app", "/appcontent/save.app", "/web/feedback.do", "/web/registerProtocol.do",
          "/appUserCorrelation/toInviteUserFriendInvite1.app"}) {
        EXPECT_EQ(c.get(path).status, 200) << path;
    }
    EXPECT_NE(c.get("/appIndex/toAboutUs.app").body.find("400-860-2580"), std::string::npos);
    Answer calculator = c.get("/appcontent/toShowBorrowInfo/BV2612011.app");
    EXPECT_NE(calculator.body.find("票链通-PL2612011期"), std::string::npos);
    EXPECT_NE(calculator.body.find("237.50"), std::string::npos); // 10000 at 9.5% for 3 months
    EXPECT_EQ(c.get("/appBorrowTender/toShowBorrowInfoMore/TR26120101.app").status, 200);
    // An unknown product id and an unknown config key give 404.
    EXPECT_EQ(c.get("/appcontent/toShowBorrowInfo/none.app").status, 404);
    EXPECT_EQ(c.get("/appcontent/config/none.app").status, 404);

    Answer banner = c.get("/images/banner_newcomer.png");
    EXPECT_EQ(banner.contentType, "image/png");
    // A PNG file's bytes 1 to 3 spell PNG.
    EXPECT_EQ(banner.body.substr(1, 3), "PNG");
    // A path that climbs out of /images gets 404, whether or not its slash is percent-encoded.
    EXPECT_EQ(c.get("/images/..%2Fpages.json").status, 404);
    EXPECT_EQ(c.get("/images/../pages.json").status, 404);
}

} // namespace
