// Hostile-cost cases of transfers, as a hostile service answers the app: a redirect chain of slow
// hops, answers within both size limits whose tree is large, new cookies with every answer, a list
// answer in a transfer coding the app never offered, and an honest list of many small records.
// Each row asserts the work done (hops served, bytes inflated, cookies kept, bytes the tree or the
// records would hold), never the time it took, and that what is honest is still taken. (The
// stand-in's own rows of this round, slow bodies and guessed codes, are in
// tests/service/HostileStandInTests.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <zlib.h>

#include "HostilePictures.h"
#include "InvestVC.h"
#include "app/AppTestFixture.h"
#include "base/Paths.h"
#include "base/Record.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "base/Value.h"
#include "net/CookieStore.h"
#include "net/HttpClient.h"
#include "net/TransferEngine.h"
#include "service/TestService.h"
#include "tls/TestCertificates.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

using net::ErrorKind;
using net::HttpClient;

const std::string kTooLarge = "服务器返回的数据过大";

// What one request ended with.
struct Outcome {
    bool done = false;
    bool success = false;
    int64_t status = 0;
    std::optional<net::Error> error;
    base::Value answer;
    std::vector<base::RecordList> lists;
};

bool waitFor(const std::function<bool()>& until, double seconds = 60) {
    return base::RunLoop::main().runUntil(until, seconds);
}

Outcome send(const std::string& url, std::vector<base::ListPath> lists = {}) {
    Outcome out;
    auto fail = [&](int64_t status, const net::Error& e) { out = Outcome{true, false, status, e, {}, {}}; };
    if (lists.empty()) {
        HttpClient::shared().send(
            net::Method::Get, url, {}, {},
            [&](int64_t status, base::Value& answer) {
                out = Outcome{true, true, status, {}, std::move(answer), {}};
            },
            fail);
    } else {
        HttpClient::shared().sendForLists(
            net::Method::Get, url, {}, {}, std::move(lists),
            [&](int64_t status, base::Value& answer, std::vector<base::RecordList>& records) {
                out = Outcome{true, true, status, {}, std::move(answer), std::move(records)};
            },
            fail);
    }
    EXPECT_TRUE(waitFor([&] { return out.done; }, 120));
    return out;
}

// A fresh data folder and the test CA trusted; the stand-in in-process, and a server of the test's
// own for what the stand-in does not send (header fields of the test's choosing).
class HostileTransfers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevanto-hostile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        base::Paths::setDataDir(dataDir_);
        base::Settings::shared().setOverride("caFile", testsupport::TestCertificates::shared().caFile());
        base::Settings::shared().setOverride("requestTimeout", 60);
        net::CookieStore::shared().clearAll();
    }
    void TearDown() override {
        net::detail::TransferEngine::shared().abandonAll();
        if (thread_.joinable()) {
            own_->stop();
            thread_.join();
        }
        net::CookieStore::shared().clearAll();
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Starts the test's own server with the routes `routes` adds; its address for `path`.
    void startOwn(const std::function<void(httplib::SSLServer&)>& routes) {
        auto& certs = testsupport::TestCertificates::shared();
        own_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        own_->new_task_queue = [] { return new httplib::ThreadPool(8); };
        routes(*own_);
        ownPort_ = own_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(ownPort_, 0);
        thread_ = std::thread([this] { own_->listen_after_bind(); });
        while (!own_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string own(const std::string& host, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(ownPort_) + path;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<httplib::SSLServer> own_;
    std::thread thread_;
    int ownPort_{0};
};

std::string gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// `n` records `record` as the list of a product page answer.
std::string productPage(const std::string& record, size_t n) {
    std::string out = R"({"code":"0","message":"","result":{"totalPage":"3","tenderBorrows":[)";
    out.reserve(out.size() + n * (record.size() + 1) + 8);
    for (size_t i = 0; i < n; ++i) {
        if (i) out += ',';
        out += record;
    }
    return out + "]}}";
}

const base::ListPath kProducts = {"result", "tenderBorrows"};

} // namespace

// Case 6. A chain of slow redirect hops took 50 s with a time-out of 5 s: each hop had a time-out of
// its own. The time-out is the whole request's now: with hops of a second and three seconds in all,
// the request ends timed out (status 0) after no more than four hops, where all eleven were served.
TEST_F(HostileTransfers, Case6_ARedirectChainOfSlowHopsEndsAtTheRequestsDeadline) {
    testsupport::TestService service;
    constexpr int kHops = 10;
    // Seconds long enough that the first hop arrives within the time-out on a busy machine too.
    constexpr double kHop = 1.0, kTimeout = 3.0;
    for (int i = 0; i < kHops; ++i) {
        service::Fault hop = service::Fault::redirectTo("/hop/" + std::to_string(i + 1) + ".app", 302);
        hop.delaySeconds = kHop;
        service.setFault("/hop/" + std::to_string(i) + ".app", hop);
    }
    service.setFault("/hop/" + std::to_string(kHops) + ".app", service::Fault::delay(kHop));
    base::Settings::shared().setOverride("requestTimeout", kTimeout);
    const Outcome out = send(service.baseUrl() + "/hop/0.app");
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->kind, ErrorKind::TimedOut);
    EXPECT_EQ(out.status, 0);
    size_t served = 0;
    for (int i = 0; i <= kHops; ++i)
        served += service.requests("/hop/" + std::to_string(i) + ".app").size();
    // Each hop takes its second at least, however loaded the machine: three hold four at most.
    EXPECT_LE(served, size_t(kTimeout / kHop) + 1);
    EXPECT_GE(served, 1u);

    // A chain within the time-out is followed to its end as before.
    service.clearFaults();
    for (int i = 0; i < 3; ++i)
        service.setFault("/hop/" + std::to_string(i) + ".app",
                         service::Fault::redirectTo("/hop/" + std::to_string(i + 1) + ".app", 302));
    service.setFault("/hop/3.app", service::Fault::withBody(R"({"code":"0"})"));
    base::Settings::shared().setOverride("requestTimeout", 30);
    const Outcome followed = send(service.baseUrl() + "/hop/0.app");
    EXPECT_TRUE(followed.success);
    EXPECT_EQ(base::text(followed.answer, "code"), "0");
}

// Case 7. An answer within both size limits (its bytes, and a tree of less than ten times them)
// whose tree was large: some 700 MB resident for 64 MB of text. The tree's cost is bounded
// absolutely too: such an answer is refused as too large before any of its tree is built. As a
// list it is held as records, which cost what they hold; one element whose own tree is past the
// bound is refused having built no more than the bound.
TEST_F(HostileTransfers, Case7_AnAnswerWithinItsSizeLimitsWhoseTreeIsLargeIsRefusedOrHeldAsRecords) {
    // Records of a text and a number: some eight times their text as a tree.
    const std::string record = R"({"a":"abcdefghijklmnopqrstuvwxyz0123","b":1})";
    const size_t count = 250000;
    const std::string answer = productPage(record, count);
    const size_t tree = base::jsonShape(answer).treeBytes;
    ASSERT_LT(answer.size(), net::kMaxAnswerBytes);
    ASSERT_LE(tree, answer.size() * base::kMaxTreeBytesPerTextByte) << "within the relative bound";
    ASSERT_GT(tree, base::kMaxTreeBytes) << "past the absolute one";
    // One element as large: a tree past the bound inside a single record.
    std::string inner = "[";
    for (size_t i = 0; i < count; ++i)
        inner += (i ? "," : "") + record;
    inner += "]";
    const std::string oneElement = productPage(R"({"a":)" + inner + "}", 1);
    ASSERT_GT(base::jsonShape(oneElement).treeBytes, base::kMaxTreeBytes);

    testsupport::TestService service;
    service.setFault("/tree.app", service::Fault::withBody(answer));
    service.setFault("/element.app", service::Fault::withBody(oneElement));

    // As a tree: refused, the message the screens already show for answers too large.
    Outcome whole = send(service.baseUrl() + "/tree.app");
    ASSERT_TRUE(whole.error);
    EXPECT_EQ(whole.error->kind, ErrorKind::TooLarge);
    EXPECT_EQ(whole.error->description, kTooLarge);
    base::Value parsed;
    base::JsonRefusal why{};
    EXPECT_FALSE(base::parseJson(answer, parsed, true, &why));
    EXPECT_EQ(why, base::JsonRefusal::TooCostly);

    // As a list: taken, its records holding about their text.
    Outcome listed = send(service.baseUrl() + "/tree.app", {kProducts});
    ASSERT_TRUE(listed.success) << (listed.error ? listed.error->description : "");
    ASSERT_EQ(listed.lists.size(), 1u);
    EXPECT_EQ(listed.lists[0].size(), count);
    EXPECT_LE(listed.lists[0].heapBytes(), answer.size() * base::kMaxRecordBytesPerTextByte);
    EXPECT_LE(listed.lists[0].heapBytes(), base::kMaxTreeBytes);
    EXPECT_EQ(base::text(listed.lists[0][count - 1], "a"), "abcdefghijklmnopqrstuvwxyz0123");

    // One element past the bound: refused as a list too.
    Outcome element = send(service.baseUrl() + "/element.app", {kProducts});
    ASSERT_TRUE(element.error);
    EXPECT_EQ(element.error->kind, ErrorKind::TooLarge);
}

// Case 8. A hundred pulls, each answered with new cookies, grew the app by 21 MB: the cookie jar had
// no bound. It keeps 50 a site now, the newest, none past 4 KB, and 3,000 in all; another site's
// cookies stay.
TEST_F(HostileTransfers, Case8_NewCookiesWithEveryAnswerKeepAtMostASitesShare) {
    std::atomic<int> pulls{0};
    startOwn([&](httplib::SSLServer& s) {
        s.Get("/pull", [&](const httplib::Request&, httplib::Response& res) {
            const int pull = pulls++;
            for (int i = 0; i < 60; ++i) {
                const std::string name = "p" + std::to_string(pull) + "c" + std::to_string(i);
                // Two of each answer's cookies are past 4 KB.
                const size_t size = i < 2 ? net::kMaxCookieBytes + 100 : 3000;
                res.set_header("Set-Cookie", name + "=" + std::string(size, 'v') + "; Path=/");
            }
            res.set_content(R"({"code":"0"})", "application/json");
        });
        s.Get("/other", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "kept=1; Path=/");
            res.set_content(R"({"code":"0"})", "application/json");
        });
    });
    auto& store = net::CookieStore::shared();
    ASSERT_TRUE(send(own("localhost", "/other")).success);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(send(own("127.0.0.1", "/pull")).success);
    size_t mine = 0, largest = 0, newest = 0;
    bool otherKept = false;
    for (const auto& c : store.allCookies()) {
        largest = std::max(largest, c.name.size() + c.value.size());
        if (c.domain == "127.0.0.1") {
            ++mine;
            if (c.name.rfind("p99c", 0) == 0) ++newest;
        }
        otherKept = otherKept || (c.domain == "localhost" && c.name == "kept");
    }
    EXPECT_EQ(mine, net::kMaxCookiesPerSite);
    EXPECT_LE(largest, net::kMaxCookieBytes);
    EXPECT_GE(newest, 40u) << "the newest answer's cookies are those kept";
    EXPECT_TRUE(otherKept);
    // A page's cookie past 4 KB is refused too.
    EXPECT_FALSE(store.setCookie(own("127.0.0.1", "/"), "big=" + std::string(net::kMaxCookieBytes, 'v')));
    EXPECT_TRUE(store.setCookie(own("127.0.0.1", "/"), "fits=" + std::string(net::kMaxCookieBytes - 4, 'v')));
    // They go with the next request as before.
    EXPECT_NE(store.cookieHeaderForUrl(own("127.0.0.1", "/pull")).find("p99c"), std::string::npos);

    // In all: past 3,000 the oldest go, whatever their site (the store's own reading, without a
    // request for each of sixty-one sites).
    store.clearAll();
    for (int site = 0; site < 61; ++site)
        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE(store.setCookie("https://s" + std::to_string(site) + ".example/",
                                        "c" + std::to_string(i) + "=1"));
    const auto all = store.allCookies();
    EXPECT_EQ(all.size(), net::kMaxCookies);
    std::set<std::string> sites;
    for (const auto& c : all)
        sites.insert(c.domain);
    EXPECT_EQ(sites.count("s0.example"), 0u) << "the oldest site's went first";
    EXPECT_EQ(sites.count("s60.example"), 1u);
}

// Case 9. A list answer sent with "Transfer-Encoding: gzip" was inflated on the main thread, up to
// the answer's limit of 64 MB (1.8 s busy). No coding but chunked is offered, so none is decoded:
// the answer fails at its head, having inflated nothing. A chunked answer is read as before.
TEST_F(HostileTransfers, Case9_ATransferCodingNotOfferedIsRefusedWithoutInflating) {
    const std::string list = productPage(R"({"borrowTitle":"x","borrowEid":"1"})", 400000);
    const std::string packed = gzip(list);
    ASSERT_LT(packed.size(), list.size() / 50);
    startOwn([&](httplib::SSLServer& s) {
        s.Get("/gzip", [&](const httplib::Request&, httplib::Response& res) {
            res.set_header("Transfer-Encoding", "gzip");
            res.set_header("Connection", "close");
            res.set_content(packed, "application/json");
        });
        s.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
                if (offset >= list.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(list.data() + offset, std::min<size_t>(64u << 10, list.size() - offset));
            });
        });
    });
    hostile::inflatedHere = 0;
    const Outcome coded = send(own("127.0.0.1", "/gzip"), {kProducts});
    ASSERT_TRUE(coded.error);
    EXPECT_EQ(coded.error->kind, ErrorKind::Other);
    EXPECT_EQ(hostile::inflatedHere, 0u);
    const Outcome chunked = send(own("127.0.0.1", "/chunked"), {kProducts});
    ASSERT_TRUE(chunked.success);
    EXPECT_EQ(chunked.lists.at(0).size(), 400000u);
}

// Case 12. An honest list of 50,000 small records (1.8 MB) was refused as too large: its tree was
// estimated at 10.36 times its text, over the ten allowed, though its records hold about 3 MB. A
// list costs what its records hold now, and a tree below the floor is never refused: that list,
// and one ten times as long, are taken and shown; near-empty items in their millions still are
// not (see HostileAnswers).
TEST_F(HostileTransfers, Case12_AnHonestListOfManySmallRecordsIsTaken) {
    const std::string record = R"({"borrowTitle":"x","borrowEid":"1"})";
    for (size_t count : {size_t(50000), size_t(500000)}) {
        SCOPED_TRACE(count);
        const std::string answer = productPage(record, count);
        EXPECT_GT(base::jsonShape(answer).treeBytes, answer.size() * base::kMaxTreeBytesPerTextByte);
        base::Value out;
        std::vector<base::RecordList> lists;
        base::JsonRefusal why{};
        ASSERT_TRUE(base::parseJsonLists(answer, out, {kProducts}, lists, true, &why));
        ASSERT_EQ(lists.at(0).size(), count);
        // The shorter one's whole tree (some 19 MB) is below the floor: taken as a tree too.
        base::Value tree;
        EXPECT_EQ(base::parseJson(answer, tree, true, &why), count == 50000);
        // 16 bytes a record and a block of its 27 packed bytes: under twice the text.
        EXPECT_LE(lists[0].heapBytes(), count * 64);
        EXPECT_LE(lists[0].heapBytes(), answer.size() * 2);
    }
}

namespace {

class HostileLists : public AppTest {};

} // namespace

// Case 12 on the product list: the 50,000 records arrive as the list's next page and are shown
// behind its first ten, and the screen says nothing of a size.
TEST_F(HostileLists, Case12_TheProductListShowsAnHonestPageOfFiftyThousandRecords) {
    launch();
    ASSERT_TRUE(driver.tapText("投资"));
    std::shared_ptr<InvestVC> invest;
    ASSERT_TRUE(advanceUntil(0.5, [&] {
        invest = std::dynamic_pointer_cast<InvestVC>(selectedStack()->topViewController());
        return invest && invest->tbvMain->numberOfRowsInSection(0) > 0;
    }));
    const size_t first = size_t(invest->tbvMain->numberOfRowsInSection(0));
    service->setFault("/appBorrowTender/getTenderBorrows.app",
                      service::Fault::withBody(productPage(R"({"borrowTitle":"x","borrowEid":"1"})", 50000)));
    driver.advance(2.5);
    auto& table = *invest->tbvMain;
    table.setContentOffset(table.maxContentOffset());
    driver.settle();
    driver.pull(table, -150);
    ASSERT_TRUE(advanceUntil(0.5, [&] { return size_t(table.numberOfRowsInSection(0)) == first + 50000; }));
    EXPECT_FALSE(driver.hasText(kTooLarge));
    EXPECT_EQ(base::text(invest->arrDataSource[first + 49999], "borrowTitle"), "x");
    table.setContentOffset(table.maxContentOffset());
    driver.settle();
    shot("hostile-list-of-fifty-thousand-records");
}
