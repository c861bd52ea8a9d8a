// Hostile-cost cases of transfers, as a hostile service answers the app: a redirect chain of slow
// hops, answers within both size limits whose tree is large, new cookies with every answer, a list
// answer in a transfer coding the app never offered, an honest list of many small records,
// compressed pages that inflate far past their bound, and answers that announce 64 MB and stall.
// Each row asserts the work done (hops served, bytes inflated, cookies kept, bytes the tree or the
// records would hold, the memory the bodies hold), never the time it took, and that what is honest
// is still taken. (The
// stand-in's own rows of this round, slow bodies and guessed codes, are in
// tests/service/HostileStandInTests.cpp.)
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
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
#include "service/HostileBodies.h"
#include "service/Listening.h"
#include "service/TestService.h"
#include "tls/TestCertificates.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

// Bytes zstd decoded on this thread (a page's "Content-Encoding: zstd" is decoded by curl's own use
// of the library): the work a compressed page costs, counted outside the decoder.
thread_local uint64_t zstdDecodedHere = 0;

struct ZstdOut {
    void* dst;
    size_t size;
    size_t pos;
};

// Every zstd stream decoded in the process goes through here first.
extern "C" size_t ZSTD_decompressStream(void* stream, ZstdOut* output, void* input) {
    using Decompress = size_t (*)(void*, ZstdOut*, void*);
    static const auto real = reinterpret_cast<Decompress>(dlsym(RTLD_NEXT, "ZSTD_decompressStream"));
    const size_t before = output->pos;
    const size_t result = real(stream, output, input);
    zstdDecodedHere += output->pos - before;
    return result;
}

namespace {

using net::ErrorKind;
using net::HttpClient;
using testsupport::gzip;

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
        own_->new_task_queue = [] { return new httplib::ThreadPool(16); };
        routes(*own_);
        ownPort_ = own_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(ownPort_, 0);
        thread_ = testsupport::listenInBackground(*own_);
    }
    std::string own(const std::string& host, const std::string& path) const {
        return "https://" + host + ":" + std::to_string(ownPort_) + path;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<httplib::SSLServer> own_;
    std::thread thread_;
    int ownPort_{0};
};

// A zstd frame of the bytes `blocks` describe, as a service may send a page with "Content-Encoding:
// zstd": each block either `count` copies of one byte (an RLE block: four bytes of the frame) or a
// run of bytes as they are (a raw block). Blocks hold at most 128 KB.
struct ZstdBlock {
    std::string raw;  // a raw block's bytes
    size_t count = 0; // an RLE block's length
    char byte = 0;    // and its byte
};
std::string zstdFrame(const std::vector<ZstdBlock>& blocks) {
    // Magic number, a frame header without content size, checksum or dictionary, a 128 KB window.
    std::string out("\x28\xb5\x2f\xfd\x00\x38", 6);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const bool rle = blocks[i].raw.empty();
        const size_t size = rle ? blocks[i].count : blocks[i].raw.size();
        const uint32_t header = uint32_t(i + 1 == blocks.size()) | (rle ? 1u << 1 : 0u) | uint32_t(size) << 3;
        out += char(header & 0xff);
        out += char((header >> 8) & 0xff);
        out += char((header >> 16) & 0xff);
        out += rle ? std::string(1, blocks[i].byte) : blocks[i].raw;
    }
    return out;
}
// `text` as raw zstd blocks.
std::string zstdStored(const std::string& text) {
    std::vector<ZstdBlock> blocks;
    for (size_t at = 0; at < text.size(); at += 128u << 10)
        blocks.push_back({text.substr(at, 128u << 10)});
    return zstdFrame(blocks);
}
// `bytes` of 'a' in RLE blocks: 2 KB of frame for 64 MB.
std::string zstdBomb(size_t bytes) {
    std::vector<ZstdBlock> blocks;
    for (size_t at = 0; at < bytes; at += 128u << 10)
        blocks.push_back({"", std::min<size_t>(128u << 10, bytes - at), 'a'});
    return zstdFrame(blocks);
}

// A page of `bytes` bytes that a page shows (paragraphs of varied text).
std::string honestPage(size_t bytes) {
    std::string out = "<html><body>";
    for (size_t i = 0; out.size() < bytes; ++i)
        out += "<p>第" + std::to_string(i) + "段 " + std::string(40 + i % 60, char('a' + i % 26)) + "</p>\n";
    out += "</body></html>";
    return out;
}

// The page HttpClient::fetchPage hands over for `url`.
net::Page fetchPage(const std::string& url) {
    net::Page page;
    bool done = false;
    EXPECT_TRUE(HttpClient::fetchPage(url, [&](net::Page& p) {
        page = std::move(p);
        done = true;
    }));
    EXPECT_TRUE(waitFor([&] { return done; }, 120));
    return page;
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
    EXPECT_EQ(whole.error->description, "服务器返回的数据过大");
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
    EXPECT_FALSE(driver.hasText("服务器返回的数据过大"));
    EXPECT_EQ(base::text(invest->arrDataSource[first + 49999], "borrowTitle"), "x");
    table.setContentOffset(table.maxContentOffset());
    driver.settle();
    shot("hostile-list-of-fifty-thousand-records");
}

// A compressed page that inflates far past the 4 MB a page may have (2 KB of zstd making 64 MB, or
// 64 KB of gzip) cost seconds of main thread and hundreds of MB: the per-turn budget paused the
// transfer while curl decoded it, and curl inflated the rest into its own buffer and copied it
// again at each resume. A page being decoded is taken as it comes now, and refused as soon as it
// passes its bound: no more than the bound is inflated. Honest compressed pages load whole.
TEST_F(HostileTransfers, ACompressedPageIsRefusedWithinItsBoundHavingInflatedNoMore) {
    constexpr size_t kInflated = 64u << 20;
    const std::string zstdBombBytes = zstdBomb(kInflated);
    ASSERT_LT(zstdBombBytes.size(), 2200u);
    const std::string gzipBombBytes = gzip(std::string(kInflated, 'a'));
    ASSERT_LT(gzipBombBytes.size(), 70u << 10);
    const std::string page = honestPage(3900u << 10);
    ASSERT_LT(page.size(), net::kMaxPageBytes);
    const std::string gzipPage = gzip(page), zstdPage = zstdStored(page);
    startOwn([&](httplib::SSLServer& s) {
        testsupport::serveEncoded(s, "/zstd-bomb", zstdBombBytes, "zstd");
        testsupport::serveEncoded(s, "/gzip-bomb", gzipBombBytes, "gzip");
        testsupport::serveEncoded(s, "/zstd-page", zstdPage, "zstd");
        testsupport::serveEncoded(s, "/gzip-page", gzipPage, "gzip");
    });
    struct Row {
        const char* path;
        bool honest;
        const uint64_t* decoded;
    } rows[] = {
        {"/zstd-bomb", false, &zstdDecodedHere},
        {"/gzip-bomb", false, &hostile::inflatedHere},
        {"/zstd-page", true, &zstdDecodedHere},
        {"/gzip-page", true, &hostile::inflatedHere},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        zstdDecodedHere = 0;
        hostile::inflatedHere = 0;
        const net::Page got = fetchPage(own("127.0.0.1", row.path));
        if (row.honest) {
            EXPECT_TRUE(got.ok);
            EXPECT_TRUE(got.body == page) << got.body.size() << " bytes";
            EXPECT_GE(*row.decoded, page.size());
        } else {
            EXPECT_FALSE(got.ok);
            EXPECT_TRUE(got.tooLarge);
            EXPECT_TRUE(got.body.empty());
            EXPECT_GE(*row.decoded, net::kMaxPageBytes);
        }
        // The main thread decoded the page's bound and a piece of curl's past it, never the rest.
        EXPECT_LE(*row.decoded, net::kMaxPageBytes + (256u << 10));
    }
}

// Every list answer announcing 64 MB and then stalling made its 64 MB resident before any of it came:
// seven such answers on the invest tab took the app from 36 to 501 MB, held until their time-out. A
// body's room grows with what arrives now, a window past it, and all bodies together hold no more
// than their bound ahead of what they received, whatever they announce: the memory the transfers
// hold is what came and that bound.
TEST_F(HostileTransfers, AnAnnouncedLengthIsNotMadeRoomForBeforeItsBytesArrive) {
    // What the server's stalled answers share with the case; theirs as long as they run.
    struct Stall {
        std::atomic<size_t> sendEach{0};
        std::atomic<bool> release{false};
        std::atomic<int> stalled{0};
    };
    auto stall = std::make_shared<Stall>();
    // The stalled answers end with the case, however it ends (the server's stop waits for them).
    struct Release {
        std::shared_ptr<Stall> stall;
        ~Release() { stall->release = true; }
    } releaseAtEnd{stall};
    startOwn([stall](httplib::SSLServer& s) {
        s.Get("/stall", [stall](const httplib::Request&, httplib::Response& res) {
            res.set_header("Connection", "close");
            res.set_content_provider(size_t(64) << 20, "application/json",
                                     [stall](size_t offset, size_t, httplib::DataSink& sink) {
                                         const size_t sent = stall->sendEach.load();
                                         if (offset < sent) {
                                             const std::string piece(
                                                 std::min<size_t>(64u << 10, sent - offset), ' ');
                                             return sink.write(piece.data(), piece.size());
                                         }
                                         ++stall->stalled;
                                         while (!stall->release.load())
                                             std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                         --stall->stalled;
                                         return false;
                                     });
        });
    });
    auto& engine = net::detail::TransferEngine::shared();
    const size_t heldBefore = engine.bodyBytesHeld();
    struct Row {
        const char* name;
        size_t answers;
        size_t sent; // by each before it stalls
    } rows[] = {
        {"one answer stalls after 12 MB", 1, 12u << 20},
        {"eight answers stall after 6 MB", 8, 6u << 20},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        stall->release = false;
        stall->sendEach = row.sent;
        std::vector<Outcome> outcomes(row.answers);
        for (auto& out : outcomes)
            HttpClient::shared().sendForLists(
                net::Method::Get, own("127.0.0.1", "/stall"), {}, {}, {kProducts},
                [&out](int64_t, base::Value&, std::vector<base::RecordList>&) {
                    out.done = out.success = true;
                },
                [&out](int64_t status, const net::Error& e) {
                    out = Outcome{true, false, status, e, {}, {}};
                });
        // Until every byte sent has arrived (what the bodies hold past their room ahead).
        const size_t sent = row.answers * row.sent;
        ASSERT_TRUE(
            waitFor([&] { return engine.bodyBytesHeld() - engine.bodyBytesAhead() - heldBefore >= sent; }));
        const size_t ahead = engine.bodyBytesAhead();
        const size_t held = engine.bodyBytesHeld() - heldBefore;
        EXPECT_EQ(held - ahead, sent);
        // One body: a window of 4 MB past its bytes; all of them: 16 MB past theirs in all (and the
        // rest of the page each body's room ends in).
        const size_t pages = row.answers * size_t(sysconf(_SC_PAGESIZE));
        EXPECT_LE(ahead, (row.answers == 1 ? size_t(4) << 20 : size_t(16) << 20) + pages);
        EXPECT_LE(held, sent + (size_t(16) << 20) + pages);
        // Their time-out ends them, and what they held goes.
        stall->release = true;
        EXPECT_EQ(engine.timeOut("/stall"), row.answers);
        ASSERT_TRUE(waitFor([&] {
            return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.done; });
        }));
        for (const auto& out : outcomes) {
            ASSERT_TRUE(out.error);
            EXPECT_EQ(out.error->kind, ErrorKind::TimedOut);
        }
        EXPECT_EQ(engine.bodyBytesHeld(), heldBefore);
        ASSERT_TRUE(waitFor([&] { return stall->stalled == 0; }));
    }
}
