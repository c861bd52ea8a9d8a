/*
 * Tests the request wrappers of AccountRequest, BenRequest and HomeRequest, and the roads that
 * post typed records. A 63-row table built with two macros drives sweeps over every wrapper. The
 * sweeps check that each wrapper posts a form to its path and hands on either the whole envelope
 * or its "result". They check that a refusal becomes a (code, message) failure pair, and that a
 * list wrapper reads its list into RecordLists. EnvelopeTest pins down the envelope rules case by
 * case, and the final test compares each road's form body, with passwords trimmed and passed
 * through TestService::des.
 */
#include <functional>
#include <string>
#include <vector>

#include "AccountRequest.h"
#include "BenRequest.h"
#include "HomeRequest.h"
#include "NetworkTestSupport.h"
#include "Roads.h"
#include "base/TextCoding.h"
#include "service/TestService.h"

namespace {

// One form-posting wrapper: its name, path (blanks included), whether its success block gets the
// whole envelope (else the "result"), and a call of it. A wrapper of a list of records also names
// its list's key inside the result, and how it is called with its own block (the payload and the
// records); `call` hands such a wrapper's payload on as any other's.
struct Wrapper {
    // "Class::method", made by stringizing in the macros; it is also sent as a parameter and
    // checked in the body.
    std::string name;
    // Path as the wrapper holds it, blanks included; onTheWire gives what the server sees.
    std::string path;
    // True when the success block receives the whole envelope, false when it receives only
    // envelope["result"].
    bool wholeEnvelope;
    int row;
    // Calls the wrapper with a plain success block. For list wrappers this adapter drops the
    // records.
    std::function<void(const base::Value&, BaseRequest::SuccessBlock, BaseRequest::FailureBlock)> call;
    // Empty for plain wrappers, and the list test skips rows where it is empty.
    std::string listKey{};
    std::function<void(const base::Value&, BaseRequest::ListSuccessBlock, BaseRequest::FailureBlock)>
        listCall{};
};

// Builds one plain row. The name comes from adjacent string literals, and call constructs a fresh
// Class for each call and forwards the blocks.
#define WRAPPER(Class, method, path, whole, row)                                                             \
    Wrapper {                                                                                                \
#Class "::" #method, path, whole, row,                                                               \
            [](const base::Value& d, BaseRequest::SuccessBlock s,                                            \
               BaseRequest::FailureBlock f) { Class().method(d, std::move(s), std::move(f)); }               \
    }

// Builds one list row with two callers. call wraps the plain block in a list block that passes the
// payload on and ignores the records, so the plain sweeps can treat list wrappers like the rest.
// listCall passes the list block straight through.
#define LIST_WRAPPER(Class, method, path, row, key)                                                          \
    Wrapper {                                                                                                \
#Class "::" #method, path, false, row,                                                               \
            [](const base::Value& d, BaseRequest::SuccessBlock s, BaseRequest::FailureBlock f) {             \
                Class().method(                                                                              \
                    d,                                                                                       \
                    [s = std::move(s)](base::Value& p, std::vector<base::RecordList>&) {                     \
                        if (s) s(p);                                                                         \
                    },                                                                                       \
                    std::move(f));                                                                           \
            },                                                                                               \
            key, [](const base::Value& d, BaseRequest::ListSuccessBlock s, BaseRequest::FailureBlock f) {    \
                Class().method(d, std::move(s), std::move(f));                                               \
            }       \
    }

// The account catalogue's 34 form rows and the product catalogue's 29 rows.
const std::vector<Wrapper>& catalogue() {
    // A function-local static, so the table is built once on first use and shared by every test.
    static const std::vector<Wrapper> rows = {
        WRAPPER(AccountRequest, getLoginWithDict, "/appUserCorrelation/login.app", false, 1),
        WRAPPER(AccountRequest, getLoginOutWithDict, "/appUserCorrelation/exit.app", true, 2),
        WRAPPER(AccountRequest, getAccountDataWithDict, "/appUserAccount/accountIndex.app", false, 3),
        WRAPPER(AccountRequest, getVerifitionUpdatePasswordWithDict, "/appUserAccount/updatePassword.app",
                true, 4),
        WRAPPER(AccountRequest, getSaveLoginPasswordWithDict, "/appUserAccount/saveUpdatePassword.app", true,
                5),
        WRAPPER(AccountRequest, getSavePayPasswordWithDict, "/appUserAccount/savePayPassword.app", true, 6),
        WRAPPER(AccountRequest, applyRechargeWithDict, "/appUserAccount/toRecharge.app", false, 7),
        WRAPPER(AccountRequest, applyRechargeParamaWithDict, "/appUserAccount/onlineRecharge.app", false, 8),
        WRAPPER(AccountRequest, getRechargeCodeWithDict, "/appUserAccount/fyApiRechargesendSms.app", false,
                9),
        WRAPPER(AccountRequest, CommitRechargeCodeWithDict, "/appUserAccount/fyApiRecharge.app", true, 10),
        WRAPPER(AccountRequest, getCashInfoWithDict, "/appUserAccount/withdraw.app", false, 11),
        WRAPPER(AccountRequest, getCashCommitWithDict, "/appUserAccount/applyWithDraw.app", true, 12),
        WRAPPER(AccountRequest, getBankListWithDict, "/appUserAccount/bankCard.app", false, 13),
        WRAPPER(AccountRequest, AccountAddBankWithDict, "/appUserAccount/addBankCard.app", true, 14),
        WRAPPER(AccountRequest, AccountAddBankFYWithDict, "/appUserAccount/addBankCardFy.app", true, 15),
        WRAPPER(AccountRequest, getVerifyCodeWithDict, "/appUserCorrelation /getSMSVerifyCodeOfMobile.app",
                true, 16),
        LIST_WRAPPER(AccountRequest, getRecordListWithDict, "/appUserAccount/accountLog.app", 17,
                     "accountList"),
        WRAPPER(AccountRequest, getchangeUserNameWithDict, "/appUserAccount/changeUserAccount.app", true, 18),
        WRAPPER(AccountRequest, getBindEmailWithDict, "/appUserAccount/verifyEmail.app", true, 19),
        LIST_WRAPPER(AccountRequest, getMyMessageListWithDict, "/appUserAccount/myMessages.app", 20, "list"),
        WRAPPER(AccountRequest, getMyMessageContentWithDict, "/appUserAccount/getMessageById.app", false, 21),
        WRAPPER(AccountRequest, getMoneyDetailWithDict, "/appUserAccount/moneyLog.app", false, 22),
        WRAPPER(AccountRequest, getRecordConditionsWithDict, "/appUserAccount/conditions.app", false, 23),
        LIST_WRAPPER(AccountRequest, getPostaddressesWithDict, "/appUserCenter/getUserPostaddresses.app", 24,
                     "userPostaddresses"),
        WRAPPER(AccountRequest, getAddPostaddressesWithDict, "/appUserCenter/addUserPostaddress.app", true,
                25),
        WRAPPER(AccountRequest, getUpPostaddressesWithDict, "/appUserCenter/updateUserPostaddress.app", true,
                26),
        WRAPPER(AccountRequest, getDeletePostaddressesWithDict,
                "/appUserCenter/deleteUserPostaddressByID.app", true, 27),
        WRAPPER(AccountRequest, getSetMessageStatusWithDict, "/appUserAccount/setmyMessages.app", true, 28),
        WRAPPER(AccountRequest, getSendEmailCodeWithDict, "/appUserAccount/verifyEmail.app", true, 29),
        WRAPPER(AccountRequest, getChangeEmailCodeWithDict, "/appUserAccount/getcheckEmail.app", true, 30),
        WRAPPER(AccountRequest, getRealNameCheckWithDict, "/appUserCenter/realNameCheck.app", true, 31),
        LIST_WRAPPER(AccountRequest, getInviteFriendWithDict, "/appUserAccount/inviteFriend.app", 32,
                     "firendList"),
        WRAPPER(AccountRequest, getInviteAwardWithDict, "/appUserCenter/toInviteUserFriendMain.app", false,
                36),
        WRAPPER(AccountRequest, getServerPhoneWithDict, "/appUserCorrelation/showPhone.app", false, 37),
        WRAPPER(BenRequest, getSMSCodeWithDict, "/appUserCorrelation /getSMSVerifyCodeOfMobile.app", true, 1),
        WRAPPER(BenRequest, RegisterWithDict, "/appUserCorrelation/register.app", true, 2),
        LIST_WRAPPER(BenRequest, getInvestingWithDict, "/appUserAccount/inBidPage.app", 3, "borrowList"),
        LIST_WRAPPER(BenRequest, getRepayingWithDict, "/appUserAccount/inRepayingPage.app", 4, "borrowList"),
        LIST_WRAPPER(BenRequest, getTransferedWithDict, "/appUserAccount/transfered.app", 5, "borrowList"),
        LIST_WRAPPER(BenRequest, getRepayingDetailWithDict, "/appUserAccount/inRepayingDetail.app", 6,
                     "detailList"),
        LIST_WRAPPER(BenRequest, getqueryInvestRedeemWithDict, "/appUserAccount/queryInvestRedeem.app", 7,
                     "borrowList"),
        LIST_WRAPPER(BenRequest, getRedListWithDict, "/extension/redList.app", 8, "detailList"),
        LIST_WRAPPER(BenRequest, getCouponUserPageWithDict, "/extension/getCouponUserPage.app", 9,
                     "detailList"),
        LIST_WRAPPER(BenRequest, getExperienceMoneyPageWithDict, "/extension/getExperienceMoneyPage.app", 10,
                     "List"),
        LIST_WRAPPER(BenRequest, getTenderListWithDict, "/appBorrowTender/getTenderBorrows.app", 11,
                     "tenderBorrows"),
        WRAPPER(BenRequest, getTenderDetailWithDict, "/appBorrowTender/getBorrowDetail.app", false, 12),
        LIST_WRAPPER(BenRequest, getTenderRecordListWithDict, "/appBorrowTender/getTenderBorrowRecord.app",
                     13, "page"),
        LIST_WRAPPER(BenRequest, getBorrowConditionsWithDict, "/appUserAccount/borrowConditions.app", 14,
                     "borrowList"),
        WRAPPER(BenRequest, getBorrowDetailWithDict, "/appIndex/borrowDetail.app", false, 15),
        LIST_WRAPPER(BenRequest, getTransferListWithDict, "/appBorrowTender/appTransferList.app", 16,
                     "transferMap"),
        WRAPPER(BenRequest, getBorrowTransferDetailWithDict, "/appBorrowTender/getBorrowTransferDetail.app",
                false, 17),
        WRAPPER(BenRequest, getTenderWithDict, "/appBorrowTender/ saveTender.app", true, 18),
        LIST_WRAPPER(BenRequest, getRedListDict, "/appBorrowTender/getRedList.app", 19, "detailList"),
        LIST_WRAPPER(BenRequest, getunuseredListDict, "/appBorrowTender/getNoRedList.app", 20, "detailList"),
        WRAPPER(BenRequest, TransferPriceDict, "/appBorrowTender/saveAppTransferPrice.app", true, 21),
        WRAPPER(BenRequest, resetPwdGetCodeDict, "/appUserCorrelation/getSMSVerifyCodeForReset.app", true,
                22),
        WRAPPER(BenRequest, resetPwdWithDict, "/appUserCorrelation/resetPassWord.app", true, 23),
        LIST_WRAPPER(BenRequest, getTransferRecordListWithDict,
                     "/appBorrowTender/getTransferAutionByTransferId.app", 24, "autoList"),
        WRAPPER(BenRequest, getTransferSuccessListWithDict, "/appUserAccount/queryTransfer.app", false, 25),
        LIST_WRAPPER(BenRequest, getShareListWithDict, "/extension/redShareList.app", 26, "detailList"),
        WRAPPER(BenRequest, verifyTeleDict, "/appUserCorrelation/dealPhone.app", true, 27),
        WRAPPER(BenRequest, useExperienceMoneyWithDict, "/extension/useExperienceMoney.app", true, 28),
        WRAPPER(BenRequest, shareRedBtnWithDict, "/extension/shareRedButton.app", false, 29),
    };
    return rows;
}

// Replaces each blank with %20, as escapedUrl does. For example, "/appBorrowTender/
// saveTender.app" becomes "/appBorrowTender/%20saveTender.app". The rescan from the start ends
// because "%20" holds no blank.
std::string onTheWire(std::string path) {
    for (size_t at; (at = path.find(' ')) != std::string::npos;)
        path.replace(at, 1, "%20");
    return path;
}

class CatalogueTest : public NetworkTest {};

// One accepted envelope serves every wrapper, so each one's payload can be compared with either
// the envelope or its "result".
TEST_F(CatalogueTest, EveryWrapperPostsToItsPathAndHandsOnItsPayload) {
    // 34 account rows plus 29 product rows.
    ASSERT_EQ(catalogue().size(), 63u);
    reply(200, R"({"code":"0","message":"好","result":{"marker":"R"},"datamap":{"x":"1"}})");
    const base::Value envelope = {
        {"code", "0"}, {"message", "好"}, {"result", {{"marker", "R"}}}, {"datamap", {{"x", "1"}}}};
    // server_ accumulates requests across the loop, so index is the position of this wrapper's
    // request.
    size_t index = 0;
    for (const auto& w : catalogue()) {
        SCOPED_TRACE(w.name);
        Outcome out;
        // Passing the wrapper's own name makes each body distinct and shows that parameters are
        // form-encoded.
        const base::Value params = {{"pageNum", "1"}, {"which", w.name}};
        w.call(params, out.success(), out.failure());
        ASSERT_TRUE(waitFor(out));
        EXPECT_EQ(out.calls, 1);
        ASSERT_TRUE(out.succeeded) << out.code << " " << out.message;
        EXPECT_EQ(out.payload, w.wholeEnvelope ? envelope : envelope["result"]);

        const auto got = server_->received();
        ASSERT_EQ(got.size(), index + 1);
        const auto& r = got[index++];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, onTheWire(w.path));
        // Splits the name at the first colon and skips both colons. For example,
        // "BenRequest::getTenderWithDict" becomes "BenRequest%3A%3AgetTenderWithDict".
        EXPECT_EQ(r.body, "pageNum=1&which=" + w.name.substr(0, w.name.find(':')) + "%3A%3A" +
                              w.name.substr(w.name.find(':') + 2));
        EXPECT_EQ(r.header("Request-From"), "iOSApp");
    }
}

// A 200 carrying code "1" is a refusal. The failure pair holds the HTTP status 200 and the
// envelope's message.
TEST_F(CatalogueTest, EveryWrapperTurnsARefusalIntoItsFailurePair) {
    reply(200, R"({"code":"1","message":"请稍后再试"})");
    for (const auto& w : catalogue()) {
        SCOPED_TRACE(w.name);
        Outcome out;
        w.call(base::Value(), out.success(), out.failure());
        ASSERT_TRUE(waitFor(out));
        EXPECT_FALSE(out.succeeded);
        // The transfer purchase alone passes the envelope's own code.
        EXPECT_EQ(out.code, w.name == "BenRequest::TransferPriceDict" ? 1 : 200);
        EXPECT_EQ(out.message, "请稍后再试");
    }
}

// Every list of records a screen shows is read into records while its answer is parsed, never into
// the payload's tree: a list wrapper's block gets the list's records apart, and the payload keeps
// the list's place empty, with the rest of the result as it came. A list that is missing or not a
// list gives no records, and the payload keeps what the answer had there.
TEST_F(CatalogueTest, EveryListWrapperReadsItsListStraightIntoRecords) {
    // Seven records with text and number fields, so a list that round-trips through toValue must
    // keep both kinds.
    constexpr int kRecords = 7;
    base::Value records = base::Value::array();
    for (int i = 0; i < kRecords; ++i)
        records.push_back(
            {{"id", std::to_string(i)}, {"title", "第" + std::to_string(i) + "期"}, {"money", 100.5 * i}});
    struct Shape {
        const char* what;
        // A null list leaves the key out of the result entirely.
        base::Value list; // null: no such key
        size_t records;
    };
    const Shape shapes[] = {
        {"a list of records", records, size_t(kRecords)},
        {"no list", base::Value(), 0},
        {"not a list", "无", 0},
    };
    // Guards against the sweep passing vacuously if no row had a listKey.
    bool swept = false;
    for (const auto& w : catalogue()) {
        if (w.listKey.empty()) continue;
        swept = true;
        for (const auto& shape : shapes) {
            SCOPED_TRACE(w.name + ": " + shape.what);
            // pageInfo and marker stand for the rest of the result, which must reach the payload
            // unchanged.
            base::Value result = {{"pageInfo", {{"totalPage", 3}}}, {"marker", "R"}};
            if (!shape.list.is_null()) result[w.listKey] = shape.list;
            reply(200, base::Value{{"code", "0"}, {"message", ""}, {"result", result}}.dump());
            int calls = 0;
            base::Value payload;
            std::vector<base::RecordList> lists;
            // Uses the list block directly, so the records are received separately from the
            // payload.
            w.listCall(
                base::Value::object(),
                [&](base::Value& p, std::vector<base::RecordList>& l) {
                    ++calls;
                    payload = p;
                    lists = std::move(l);
                },
                [&](int64_t, const std::string&) { ++calls; });
            ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
            EXPECT_EQ(calls, 1);
            // There is always exactly one RecordList, even when the key is missing or holds a
            // text; it is then empty.
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_EQ(lists[0].size(), shape.records);
            if (shape.records > 0) {
                EXPECT_EQ(lists[0].toValue(), records);
                // When records were read, the payload holds an empty array at the list's key. In
                // the other shapes it keeps the key absent or keeps the text.
                result[w.listKey] = base::Value::array();
            }
            EXPECT_EQ(payload, result);
        }
    }
    EXPECT_TRUE(swept);
}

// The envelope rules, on one "result" wrapper and one whole-envelope wrapper.
struct EnvelopeCase {
    const char* what;
    int status;
    std::string body;
    bool accepted;
    int64_t code;
    std::string message;
};

class EnvelopeTest : public NetworkTest {};

// Each case runs through a "result" wrapper and a whole-envelope wrapper, which must agree.
// Acceptance here needs status 200, a JSON object, a text "0" code and a message that is text,
// null or absent. A text code other than "0" gives (200, message), or an empty message when none
// is given; a missing code also refuses with the message. Other 2xx statuses, non-objects and
// non-text codes or messages give the fixed unknown-error message with the status. A 500 carries
// the transfer layer's BadStatus description.
TEST_F(EnvelopeTest, FailurePairsOfTheEnvelope) {
    const std::vector<EnvelopeCase> cases = {
        {"accepted", 200, R"({"code":"0","message":"成功","result":{"a":"1"}})", true, 0, ""},
        {"accepted without result", 200, R"({"code":"0"})", true, 0, ""},
        {"refused with message", 200, R"({"code":"1","message":"余额不足"})", false, 200, "余额不足"},
        {"refused without message", 200, R"({"code":"1"})", false, 200, ""},
        {"no code", 200, R"({"message":"系统繁忙"})", false, 200, "系统繁忙"},
        {"other 2xx", 201, R"({"code":"0","result":{}})", false, 201, "未知错误"},
        {"fragment", 200, R"("ok")", false, 200, "未知错误"},
        {"empty body", 200, "", false, 200, "未知错误"},
        {"array", 200, R"([{"code":"0"}])", false, 200, "未知错误"},
        {"code not text", 200, R"({"code":0,"message":"m"})", false, 200, "未知错误"},
        {"message not text", 200, R"({"code":"1","message":{"m":1}})", false, 200, "未知错误"},
        {"accepted with null message", 200, R"({"code":"0","message":null,"result":{}})", true, 0, ""},
        {"refused with null message", 200, R"({"code":"1","message":null})", false, 200, ""},
        {"server error", 500, R"({"code":"0"})", false, 500, net::Error::describe(net::ErrorKind::BadStatus)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply(c.status, c.body);
        Outcome result;
        AccountRequest().getBankListWithDict(base::Value::object(), result.success(), result.failure());
        ASSERT_TRUE(waitFor(result));
        Outcome whole;
        AccountRequest().getLoginOutWithDict(base::Value::object(), whole.success(), whole.failure());
        ASSERT_TRUE(waitFor(whole));
        for (const Outcome* out : {&result, &whole}) {
            EXPECT_EQ(out->calls, 1);
            EXPECT_EQ(out->succeeded, c.accepted);
            if (c.accepted) continue;
            EXPECT_EQ(out->code, c.code);
            EXPECT_EQ(out->message, c.message);
        }
        if (c.accepted) {
            base::Value envelope;
            base::parseJson(c.body, envelope);
            // base::entry gives null when "result" is missing, which matches the "accepted without
            // result" case.
            EXPECT_EQ(result.payload, base::entry(envelope, "result")); // null when absent
            EXPECT_EQ(whole.payload, envelope);
        }
    }
}

// TransferPriceDict parses the envelope's code text into the failure code, e.g. "303" becomes 303.
// A missing or non-numeric code gives 0. A 201 still falls back to the status and the
// unknown-error message, like any other wrapper.
TEST_F(EnvelopeTest, TransferPurchasePassesTheEnvelopeCode) {
    const struct {
        std::string body;
        int64_t code;
        std::string message;
    } cases[] = {
        {R"({"code":"303","message":"请先设置交易密码"})", 303, "请先设置交易密码"},
        {R"({"code":"1","message":"已被购买"})", 1, "已被购买"},
        {R"({"message":"无代码"})", 0, "无代码"},
        {R"({"code":"abc"})", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        reply(200, c.body);
        Outcome out;
        BenRequest().TransferPriceDict({{"transferId", "7"}, {"auctionMoney", "100"}, {"payPassword", "x"}},
                                       out.success(), out.failure());
        ASSERT_TRUE(waitFor(out));
        EXPECT_FALSE(out.succeeded);
        EXPECT_EQ(out.code, c.code);
        EXPECT_EQ(out.message, c.message);
    }
    reply(201, R"({"code":"0"})");
    Outcome other;
    BenRequest().TransferPriceDict(base::Value::object(), other.success(), other.failure());
    ASSERT_TRUE(waitFor(other));
    EXPECT_EQ(other.code, 201);
    EXPECT_EQ(other.message, "未知错误");
}

// applyRechargeWithDict writes the envelope's message to the console before failing on a 201,
// while getBankListWithDict, answered by the same 201 reply, writes nothing.
TEST_F(EnvelopeTest, RechargeAndWithdrawalWrappersLogTheMessageFirst) {
    reply(201, R"({"code":"0","message":"充值页面"})");
    Outcome out;
    AccountRequest().applyRechargeWithDict(base::Value::object(), out.success(), out.failure());
    ASSERT_TRUE(waitFor(out));
    EXPECT_EQ(out.code, 201);
    EXPECT_EQ(log_, (std::vector<std::string>{"充值页面"}));

    log_.clear();
    Outcome other;
    AccountRequest().getBankListWithDict(base::Value::object(), other.success(), other.failure());
    ASSERT_TRUE(waitFor(other));
    EXPECT_TRUE(log_.empty());
}

// The home-page wrapper hands over the banners and then the sections in a fixed key order, and
// stops at the first missing key.
TEST_F(EnvelopeTest, HomePageGetsBannersAndSectionsUpToTheFirstMissingKey) {
    struct Home {
        int calls{0};
        base::Value banners, sections;
    };
    // Returns whether either block ran before waitUntil gave up.
    auto load = [this](Home& home) {
        HomeRequest().obtainHomePageWithDict(
            base::Value(),
            [&home](const base::RecordList& b, const std::vector<base::RecordList>& s) {
                ++home.calls;
                home.banners = b.toValue();
                home.sections = base::Value::array();
                for (const auto& section : s)
                    home.sections.push_back(section.toValue());
            },
            [&home](int64_t, const std::string&) { ++home.calls; });
        return waitUntil([&home] { return home.calls > 0; });
    };

    reply(200, R"({"code":"0","result":{"bannerList":[{"bannerUrl":"/b.png","linkUrl":"/l"}],
        "factoringBorrow":[5],"billBorrow":[4],"noviceBorrow":[3],"noviceBorrows":[2],"latestBorrow":[1]}})");
    Home full;
    ASSERT_TRUE(load(full));
    EXPECT_EQ(full.banners, (base::Value{{{"bannerUrl", "/b.png"}, {"linkUrl", "/l"}}}));
    // The sections are read in the key order latestBorrow, noviceBorrows, noviceBorrow,
    // billBorrow, factoringBorrow, which gives 1 through 5 regardless of their order in the JSON.
    EXPECT_EQ(full.sections, (base::Value{{1}, {2}, {3}, {4}, {5}}));
    // The home page posts to getBanner.app, and null parameters leave the body empty.
    EXPECT_EQ(server_->received().back().target, "/appIndex/getBanner.app");
    EXPECT_EQ(server_->received().back().body, "");

    reply(
        200,
        R"({"code":"0","result":{"bannerList":[],"latestBorrow":[1],"noviceBorrow":[3],"billBorrow":[4]}})");
    Home partial;
    ASSERT_TRUE(load(partial));
    // Here noviceBorrows is missing, so reading stops after latestBorrow even though noviceBorrow
    // and billBorrow are present.
    EXPECT_EQ(partial.sections, (base::Value{{1}}));
}

} // namespace

namespace {
// What a road's request tells its intent: counted, so the test knows the answer came.
struct CountingIntent : RequestIntent {
    // Accepted and refused answers both only count, since the test checks only the posted body.
    void answerAccepted(base::Value&) override { ++calls; }
    void answerRefused(int64_t, const std::string&) override { ++calls; }
    bool takesUnknownOutcome() const override { return false; }
    void outcomeUnknown() override {}
    void answerDropped() override {}
    int calls{0};
};
} // namespace

// The records a road hands from step to step reach the service as their forms: the road alone
// writes their money and passwords as texts, every password trimmed and enciphered, every typed
// amount as typed.
TEST_F(CatalogueTest, TypedRecordsArePostedAsTheirForms) {
    reply(200, R"({"code":"0","message":"好"})");
    // Gives each expected password field as it appears in the body: the TestService::des output,
    // percent-encoded.
    auto des = [](const std::string& plain) {
        return base::percentEncode(testsupport::TestService::des(plain));
    };
    // A directed tender: the amount is 1000 with envelopes worth 10.5, so tenderAmount = 1000 −
    // 10.5 = 989.50. tenderAmountShow keeps the typed "1000".
    const Tender directed{.borrowId = "BV1",
                          .amount = {base::Amount::fromYuan(1000), "1000"},
                          .redMoney = *base::Amount::parse("10.5"),
                          .eRedId = "A",
                          .shareRedIds = "B,C,",
                          .eCouponId = "D",
                          .bidKind = "1",
                          .tenderPassword = "1"};
    // Envelopes worth 2000 exceed the 1000 amount, so tenderAmount comes out as 0.00.
    // tenderPassword "0" goes out as it stands, since no bid password is given.
    Tender plain = directed;
    plain.tenderPassword = "0";
    plain.redMoney = base::Amount::fromYuan(2000);
    using Send = std::function<void(const std::shared_ptr<RequestIntent>&)>;
    const struct {
        const char* name;
        Send send;
        std::string body;
    } cases[] = {
        {"a directed tender with envelopes",
         [&](const auto& intent) {
             // The pay password " 123456\n" is trimmed to 123456 before enciphering, and the bid
             // password " 88 " goes out as 88 in tenderPassword.
             roads::kTender.send(intent, {directed, {.payPassword = " 123456\n", .bidPassword = " 88 "}});
         },
         "bidKind=1&borrowId=BV1&eCouponId=D&eRedId=A&payPassword=" + des("123456") +
             "&shareRedIds=B%2CC%2C&tenderAmount=989.50&tenderAmountShow=1000&tenderFrom=3&tenderPassword="
             "88"},
        {"envelopes above the amount, not directed",
         [&](const auto& intent) {
             roads::kTender.send(intent, {plain, {.payPassword = "123456", .bidPassword = std::nullopt}});
         },
         "bidKind=1&borrowId=BV1&eCouponId=D&eRedId=A&payPassword=" + des("123456") +
             "&shareRedIds=B%2CC%2C&tenderAmount=0.00&tenderAmountShow=1000&tenderFrom=3&tenderPassword=0"},
        {"a recharge order with its fee",
         [](const auto& intent) {
             // rechargeMoney is the typed "1000.50", while the fee is written from its value as
             // "2.00".
             roads::kRechargeCode.send(intent, {.money = {*base::Amount::parse("1000.50"), "1000.50"},
                                                .fee = *base::Amount::parse("2")});
         },
         // The amount as typed, not its value written anew.
         "rechargeFee=2.00&rechargeMoney=1000.50"},
        {"a recharge order before any fee is known",
         [](const auto& intent) {
             // Without a fee the field is still sent, empty.
             roads::kRechargeCode.send(intent,
                                       {.money = {base::Amount::fromYuan(20), "20"}, .fee = std::nullopt});
         },
         "rechargeFee=&rechargeMoney=20"},
        {"a withdrawal",
         [](const auto& intent) {
             // cashTotal keeps the typed "500.0", and the trailing blank of the trade password is
             // trimmed before enciphering.
             roads::kWithdrawal.send(intent, {.withdrawal = {.money = {base::Amount::fromYuan(500), "500.0"},
                                                             .tradePassword = "123456 "},
                                              .verify = "246810",
                                              .mobile = "13812345678"});
         },
         "cashTotal=500.0&mobile=13812345678&payPassword=" + des("123456") + "&verify=246810"},
        {"a transfer item at its price as it came",
         [](const auto& intent) {
             roads::kTransferPurchase.send(intent, {.transferId = "TR1",
                                                    .price = {base::Amount::fromYuan(9850), "9850.00"},
                                                    .payPassword = "123456"});
         },
         "auctionMoney=9850.00&payPassword=" + des("123456") + "&transferId=TR1"},
        {"a login",
         [](const auto& intent) {
             // The login password loses its surrounding blanks before enciphering.
             roads::kLogin.send(intent, {.account = "13800138000", .password = " abc12345 "});
         },
         "userAccount=13800138000&userPassword=" + des("abc12345")},
        {"a registration",
         [](const auto& intent) {
             // Only passwords are trimmed. The invitation code keeps its leading blank, which goes
             // out as %20.
             roads::kRegistration.send(intent, {.mobile = "13700137000",
                                                .password = "abc123",
                                                .enterPassword = "abc123\n",
                                                .invitationCode = " BV8000",
                                                .verify = "246810"});
         },
         "enterPassword=" + des("abc123") +
             "&invitationCode=%20BV8000&mobile=13700137000&password=" + des("abc123") + "&verify=246810"},
        {"a password reset",
         [](const auto& intent) {
             // The two passwords differ here and both are sent, each enciphered on its own.
             roads::kPasswordReset.send(
                 intent,
                 {.phone = "13700137000", .code = "246810", .password = "new123", .repeated = "new124"});
         },
         "phoneCode=246810&userPassword=" + des("new123") + "&userPassword2=" + des("new124") +
             "&userPhone=13700137000"},
        {"a new pay password",
         [](const auto& intent) {
             roads::kPayPassword.send(intent, {.password = "654321", .repeated = "654321"});
         },
         "enterPayPassword=" + des("654321") + "&payPassword=" + des("654321")},
    };
    size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto intent = std::make_shared<CountingIntent>();
        c.send(intent);
        // Waits until the intent has heard an answer, so the server has recorded this request.
        ASSERT_TRUE(waitUntil([&] { return intent->calls > 0; }));
        const auto got = server_->received();
        ASSERT_EQ(got.size(), index + 1);
        // Every body lists its keys in sorted order, which the expected strings follow.
        EXPECT_EQ(got[index++].body, c.body);
    }
}
