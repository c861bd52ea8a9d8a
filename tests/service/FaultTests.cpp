// Faults injected per path reach the client as configured and only on that path.
#include <chrono>

#include <gtest/gtest.h>

#include "HttpsClient.h"
#include "service/TestService.h"

using service::Fault;
using servicetest::Answer;
using servicetest::HttpsClient;
using testsupport::TestService;

namespace {

// The single path these tests fault; other paths serve as a check that a fault stays on its own
// path.
const char* kPath = "/appIndex/getBanner.app";

// Each row replaces the previous fault on kPath. It checks the faulted status, content type and
// whether the body parses as a JSON object, then checks that the tender list path still answers
// code "0".
TEST(Faults, StatusBodyAndTypeAreAnsweredOnTheirPathOnly) {
    TestService svc;
    HttpsClient c(svc.port());
    struct Row {
        const char* name;
        Fault fault;
        int status;
        const char* type;
        bool json;
    } rows[] = {
        {"status 500", Fault::withStatus(500), 500, "application/json", true},
        {"status 201", Fault::withStatus(201), 201, "application/json", true},
        {"malformed", Fault::malformedBody(), 200, "application/json", false},
        {"wrong types", Fault::wronglyTypedBody(), 200, "application/json", true},
        {"html", Fault::withBody("<html></html>", "text/html"), 200, "text/html", false},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        svc.setFault(kPath, row.fault);
        Answer a = c.post(kPath);
        EXPECT_EQ(a.status, row.status);
        EXPECT_EQ(a.contentType, row.type);
        EXPECT_EQ(a.json.is_object(), row.json) << a.body;
        // Run after every row, this shows that a fault on kPath leaves another endpoint answering
        // normally.
        EXPECT_EQ(c.post("/appBorrowTender/getTenderBorrows.app", {{"pageNum", "1"}}).code(), "0");
    }
    // A wrongly typed body keeps the real field names but gives code as a number and result as a
    // string.
    svc.setFault(kPath, Fault::wronglyTypedBody());
    Answer typed = c.post(kPath);
    EXPECT_TRUE(typed.json["code"].is_number());
    EXPECT_TRUE(typed.json["result"].is_string());
    // Once faults are cleared, the path gives its real answer again.
    svc.clearFaults();
    EXPECT_EQ(c.post(kPath).code(), "0");
}

TEST(Faults, ACountedFaultAppliesThatManyTimes) {
    TestService svc;
    HttpsClient c(svc.port());
    Fault f = Fault::withStatus(503);
    // With times set to 2, the fault serves two requests and the third gets the real 200.
    f.times = 2;
    svc.setFault(kPath, f);
    EXPECT_EQ(c.post(kPath).status, 503);
    EXPECT_EQ(c.post(kPath).status, 503);
    EXPECT_EQ(c.post(kPath).status, 200);
    // Faulted requests are still recorded.
    EXPECT_EQ(svc.requests(kPath).size(), 3u);
}

TEST(Faults, ADroppedConnectionAndADelayBeyondTheClientTimeoutGiveNoResponse) {
    TestService svc;
    HttpsClient c(svc.port());
    svc.setFault(kPath, Fault::droppedConnection());
    // Status 0 means the client got no response.
    EXPECT_EQ(c.post(kPath).status, 0);
    svc.setFault(kPath, Fault::delay(1.0));
    // The 0.2 s read timeout is shorter than the 1.0 s delay, so nothing arrives in time. The
    // timeout is raised again below so the cleared path can answer.
    c.setReadTimeout(0.2);
    EXPECT_EQ(c.post(kPath).status, 0);
    svc.clearFaults();
    c.setReadTimeout(10);
    EXPECT_EQ(c.post(kPath).code(), "0");
}

TEST(Faults, ADelayHoldsBackTheRealAnswerWhileADelayedBodyReplacesIt) {
    TestService svc;
    HttpsClient c(svc.port());
    // The undelayed answer is kept so the delayed one can be compared to it.
    const Answer real = c.post(kPath);
    ASSERT_EQ(real.code(), "0");
    ASSERT_TRUE(real.json["result"].is_object() && !real.json["result"].empty());

    svc.setFault(kPath, Fault::delay(0.3));
    const auto start = std::chrono::steady_clock::now();
    const Answer late = c.post(kPath);
    // Only a lower bound of 300 ms is asserted, never an upper one.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(late.json, real.json);

    Fault lateBody = Fault::withBody(R"({"code":"1","message":"稍后再试"})");
    // On a body fault, delaySeconds holds back the replacement body instead of the real answer.
    lateBody.delaySeconds = 0.1;
    svc.setFault(kPath, lateBody);
    EXPECT_EQ(c.post(kPath).json["message"], "稍后再试");
}

} // namespace
