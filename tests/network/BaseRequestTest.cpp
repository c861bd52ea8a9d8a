/*
 * Tests how BaseRequest::doHttpWithUrl sends a request and reports back through exactly one of its
 * two handlers. The cases cover the fixed header fields, form and query encoding of parameters,
 * escaping of addresses, the offline short cut, 401 handling with its need-login notification,
 * transfer failures, and non-object answers. The fixture's send wraps one call, copies whatever a
 * handler received into a FrameOutcome, and spins the main run loop until a handler has run.
 * Requests land on the inherited server_, which records them, and reply sets the canned answer.
 * Console lines are collected in log_.
 */
#include <cctype>

#include "AccountRequest.h"
#include "BenRequest.h"
#include "NetworkTestSupport.h"
#include "QXTools/QXUtils/QXUtils.h"
#include "RawTlsServer.h"
#include "SharedConstants.h"

namespace {

// What the frame handed to its handlers.
struct FrameOutcome {
    // Counts invocations of both handlers together; every case here expects exactly one.
    int calls{0};
    // Set only by the success handler, so it stays false after a failure.
    bool succeeded{false};
    base::Value answer;
    int64_t status{0};
    // Whether the failure handler got a net::Error; the offline case fails without one.
    bool hadError{false};
    // HTTP status on a transfer failure, -200 when offline, 0 when no response came at all.
    int64_t code{0};
    std::string message;
};

// Fixture that adds a blocking send and a way to build addresses on the inherited test server.
class BaseRequestTest : public NetworkTest {
protected:
    // Both handlers capture out by reference. This works only because send blocks in the run loop
    // until one of them has run, so out and request are still alive when the handler fires.
    FrameOutcome send(const std::string& url, const std::string& method = "post",
                      const base::Value& params = base::Value(), const base::Value& headers = base::Value()) {
        FrameOutcome out;
        BaseRequest request;
        request.doHttpWithUrl(
            url, method, params, headers,
            [&out](const base::Value& answer, int64_t status) {
                ++out.calls;
                out.succeeded = true;
                out.answer = answer;
                out.status = status;
            },
            [&out](const std::optional<net::Error>& error, int64_t code, const std::string& message) {
                ++out.calls;
                out.hadError = error.has_value();
                out.code = code;
                out.message = message;
            });
        // On a timeout the expectation fails and out comes back with calls still 0, so later
        // checks on it fail too.
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return out.calls > 0; }, 10.0));
        return out;
    }
    // Prefixes the test server's host, e.g. "/a.app" becomes host() + "/a.app".
    std::string url(const std::string& path) const { return server_->host() + path; }
};

// Casts each byte to unsigned char, because std::isalnum is undefined for negative char values. An
// empty string counts as alphanumeric.
bool isAlphanumeric(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

// Two plain requests show which header fields are fixed per device and which are drawn anew for
// each request.
TEST_F(BaseRequestTest, EveryRequestCarriesTheFixedHeaderFields) {
    send(url("/a.app"));
    send(url("/b.app"));
    auto got = server_->received();
    ASSERT_EQ(got.size(), 2u);
    // Nothing stored under "UserToken" yet: no field at all.
    EXPECT_FALSE(got[0].hasHeader("token"));
    // deviceId is the same UUID string on every request, not a fresh one each time.
    EXPECT_EQ(got[0].header("deviceId"), QXUtils::getUUIDString());
    EXPECT_EQ(got[1].header("deviceId"), got[0].header("deviceId"));
    EXPECT_EQ(got[0].header("Request-From"), "iOSApp");
    for (const auto& r : got) {
        // randomCode is 10 alphanumeric characters, and the two requests get different codes.
        EXPECT_EQ(r.header("randomCode").size(), 10u);
        EXPECT_TRUE(isAlphanumeric(r.header("randomCode")));
    }
    EXPECT_NE(got[0].header("randomCode"), got[1].header("randomCode"));
}

// The fields as they stand on the wire: order, empty values and replacement.
TEST_F(BaseRequestTest, HeaderFieldsGoOutInTheirOrder) {
    // A second server that keeps each request's header lines in wire order, which the recorded
    // requests do not show.
    RawTlsServer raw;
    // Keeps only the five fields of interest, in order. randomCode is reduced to its name because
    // its value is random; the others keep the whole line, e.g. "Request-From: iOSApp". A line
    // with no colon keeps the whole line as its name.
    auto fieldsOf = [](const std::vector<std::string>& lines) {
        std::vector<std::string> names;
        for (const auto& line : lines) {
            const std::string name = line.substr(0, line.find_first_of(":"));
            if (name == "X-Extra" || name == "token" || name == "deviceId" || name == "randomCode" ||
                name == "Request-From")
                names.push_back(line.substr(0, name == "randomCode" ? name.size() : std::string::npos));
        }
        return names;
    };
    // Expected deviceId line, built from the same UUID the request reads.
    const std::string device = "deviceId: " + QXUtils::getUUIDString();

    // After a logout the token is the empty text: the field goes out empty.
    base::UserDefaults::standard().setObject("UserToken", "");
    send(raw.host() + "/c.app");
    // A caller's field of the same name is replaced, in its place, by the stored token.
    base::UserDefaults::standard().setObject("UserToken", "T-123");
    // The caller's headers come first. The caller's token keeps its position after X-Extra, but
    // its value becomes the stored T-123.
    send(raw.host() + "/d.app", "post", base::Value(), {{"X-Extra", "1"}, {"token", "caller"}});
    const auto heads = raw.headLines();
    ASSERT_EQ(heads.size(), 2u);
    // The empty token shows as "token:" with nothing after the colon, and X-Extra is absent
    // because this request passed no headers.
    EXPECT_EQ(fieldsOf(heads[0]),
              (std::vector<std::string>{"token:", device, "randomCode", "Request-From: iOSApp"}));
    EXPECT_EQ(fieldsOf(heads[1]), (std::vector<std::string>{"X-Extra: 1", "token: T-123", device,
                                                            "randomCode", "Request-From: iOSApp"}));
}

// Four requests: a POST form, a lowercase "get" with a query, a POST with null parameters and a
// POST with an empty object.
TEST_F(BaseRequestTest, ParametersGoAsAFormBodyOrAQueryString) {
    send(url("/login.app"), "POST",
         {{"userPassword", "a+b/c="}, {"userAccount", "13812345678"}, {"名", "值"}});
    send(url("/list.app"), "get", {{"pageNum", "2"}, {"loanType", ""}});
    send(url("/none.app"), "post");
    send(url("/empty.app"), "post", base::Value::object());
    const auto got = server_->received();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].method, "POST");
    // rfind at position 0 tests for a prefix, so a charset suffix on the content type still
    // passes.
    EXPECT_EQ(got[0].header("Content-Type").rfind("application/x-www-form-urlencoded", 0), 0u);
    // Keys come out in sorted order, not as given. '+', '/' and '=' are percent-encoded, and
    // non-ASCII keys and values go as percent-encoded UTF-8 bytes.
    EXPECT_EQ(got[0].body, "userAccount=13812345678&userPassword=a%2Bb%2Fc%3D&%E5%90%8D=%E5%80%BC");
    EXPECT_EQ(got[1].method, "GET");
    // The method is upper-cased, and an empty value still writes "loanType=".
    EXPECT_EQ(got[1].target, "/list.app?loanType=&pageNum=2");
    // Null parameters and an empty object both give an empty body.
    EXPECT_EQ(got[2].body, "");
    EXPECT_EQ(got[3].body, "");
}

TEST_F(BaseRequestTest, AddressesAreEscapedWhereAUrlCannotHoldTheCharacter) {
    EXPECT_EQ(BaseRequest::escapedUrl("https://h:1/appBorrowTender/ saveTender.app"),
              "https://h:1/appBorrowTender/%20saveTender.app");
    EXPECT_EQ(BaseRequest::escapedUrl("https://h/a?x=1&y=[2]#f;@!$'()*+,="),
              "https://h/a?x=1&y=[2]#f;@!$'()*+,=");
    EXPECT_EQ(BaseRequest::escapedUrl("https://h/中\"<>{}|\\^`"),
              "https://h/%E4%B8%AD%22%3C%3E%7B%7D%7C%5C%5E%60");

    // Two wrappers whose paths contain a blank show that the blank goes out as %20 on the wire.
    Outcome tender;
    BenRequest().getTenderWithDict({{"borrowEid", "9"}}, tender.success(), tender.failure());
    ASSERT_TRUE(waitFor(tender));
    Outcome code;
    AccountRequest().getVerifyCodeWithDict({{"mobile", "13812345678"}}, code.success(), code.failure());
    ASSERT_TRUE(waitFor(code));
    const auto got = server_->received();
    EXPECT_EQ(got[0].target, "/appBorrowTender/%20saveTender.app");
    EXPECT_EQ(got[1].target, "/appUserCorrelation%20/getSMSVerifyCodeOfMobile.app");
}

// With status 0 the failure handler runs synchronously, carries no net::Error, and nothing reaches
// the server.
TEST_F(BaseRequestTest, NoNetworkFailsAtOnceAndSendsNothing) {
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    FrameOutcome out;
    BaseRequest().doHttpWithUrl(
        url("/a.app"), "post", base::Value(), base::Value(),
        [&](const base::Value&, int64_t) { ++out.calls; },
        [&](const std::optional<net::Error>& error, int64_t code, const std::string& message) {
            ++out.calls;
            out.hadError = error.has_value();
            out.code = code;
            out.message = message;
        });
    // Called before the method returned.
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.hadError);
    EXPECT_EQ(out.code, -200);
    EXPECT_EQ(out.message, "网络连接已断开");

    // Wrappers pass the offline code and message through unchanged.
    Outcome wrapper;
    AccountRequest().getBankListWithDict(base::Value::object(), wrapper.success(), wrapper.failure());
    EXPECT_EQ(wrapper.calls, 1);
    EXPECT_EQ(wrapper.code, -200);
    EXPECT_EQ(wrapper.message, "网络连接已断开");

    // State 3 (not yet known) lets requests go; only this one reaches the server.
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 3;
    send(url("/later.app"));
    // One request counted means neither offline call sent anything.
    ASSERT_EQ(server_->receivedCount(), 1u);
    EXPECT_EQ(server_->received()[0].path, "/later.app");
    // The offline failure writes no console line, unlike transfer failures.
    EXPECT_TRUE(log_.empty());
}

// A 401 fails with an error, status 401 and a fixed message. Only after the handler has run is
// kNotificationNeedLogin posted, with a null object.
TEST_F(BaseRequestTest, Status401FailsAndThenAnnouncesThatTheUserMustLogIn) {
    reply(401, R"({"code":"401"})");
    std::vector<std::string> order;
    auto token = base::NotificationCenter::defaultCenter().addObserver(kNotificationNeedLogin,
                                                                       [&](const base::Notification& note) {
                                                                           EXPECT_EQ(note.object, nullptr);
                                                                           order.push_back("notification");
                                                                       });
    FrameOutcome out;
    BaseRequest().doHttpWithUrl(
        url("/a.app"), "post", base::Value(), base::Value(),
        [&](const base::Value&, int64_t) { ++out.calls; },
        [&](const std::optional<net::Error>& error, int64_t code, const std::string& message) {
            ++out.calls;
            out.hadError = error.has_value();
            out.code = code;
            out.message = message;
            order.push_back("handler");
        });
    ASSERT_TRUE(waitUntil([&] { return out.calls > 0; }));
    EXPECT_TRUE(out.hadError);
    EXPECT_EQ(out.code, 401);
    EXPECT_EQ(out.message, "请去登录");
    // The handler's entry comes first, so the notification follows the failure handler rather than
    // preceding it.
    EXPECT_EQ(order, (std::vector<std::string>{"handler", "notification"}));
    ASSERT_EQ(log_.size(), 1u);
    // The console line is "dohttp:" followed by the error's description, here BadStatus.
    EXPECT_EQ(log_[0], "dohttp:" + net::Error::describe(net::ErrorKind::BadStatus));
}

// Three failing transfers, each of which reports its status and the client's description without
// posting the need-login notification.
TEST_F(BaseRequestTest, TransferFailuresCarryTheStatusAndTheClientsDescription) {
    int needLogin = 0;
    auto token = base::NotificationCenter::defaultCenter().addObserver(
        kNotificationNeedLogin, [&](const base::Notification&) { ++needLogin; });

    reply(500, R"({"code":"0"})");
    auto out = send(url("/a.app"));
    EXPECT_TRUE(out.hadError);
    EXPECT_EQ(out.code, 500);
    EXPECT_EQ(out.message, net::Error::describe(net::ErrorKind::BadStatus));

    // A 200 with a content type that is not JSON is a failure with 200.
    reply(200, "<html></html>", "text/html");
    out = send(url("/a.app"));
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.message, net::Error::describe(net::ErrorKind::UnacceptableContentType));

    // No response at all: 0.
    out = send("https://127.0.0.1:1/a.app");
    EXPECT_EQ(out.code, 0);
    EXPECT_FALSE(out.message.empty());
    EXPECT_EQ(needLogin, 0);
    // One console line per failure, with the error's description only.
    ASSERT_EQ(log_.size(), 3u);
    for (const auto& line : log_)
        EXPECT_EQ(line.rfind("dohttp:", 0), 0u);
}

// At this layer any 2xx succeeds: a JSON string fragment is the answer, an empty body gives null,
// and 201 passes with its status. The wrappers in CatalogueTest refuse these same answers.
TEST_F(BaseRequestTest, FragmentsAndEmptyBodiesReachTheSuccessHandler) {
    reply(200, R"("just text")");
    auto out = send(url("/a.app"));
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.answer, "just text");
    EXPECT_EQ(out.status, 200);

    reply(200, "");
    out = send(url("/a.app"));
    EXPECT_TRUE(out.succeeded);
    EXPECT_TRUE(out.answer.is_null());

    reply(201, R"({"code":"0"})");
    out = send(url("/a.app"));
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.status, 201);
}

} // namespace
