// The transfer client: multipart uploads with progress, downloads into the data folder, large
// bodies taken a budget at a time.
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "NetFixture.h"
#include "base/Crypto.h"
#include "net/HttpClient.h"

using net::HttpClient;

namespace {

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(gen() & 0xff);
    // Bytes that look like a part boundary must survive too.
    s.replace(n / 2, 12, "\r\n--boundary");
    return s;
}

class TransferTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        server().Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
            base::Value files = base::Value::array();
            base::Value fields = base::Value::object();
            for (const auto& [name, part] : req.files) {
                if (part.filename.empty()) {
                    fields[name] = part.content;
                    continue;
                }
                files.push_back({{"name", name},
                                 {"filename", part.filename},
                                 {"type", part.content_type},
                                 {"sha", base::crypto::sha256Hex(part.content)}});
            }
            res.set_content(base::Value({{"files", files}, {"fields", fields}}).dump(), "application/json");
        });
        server().Get("/files/report", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Disposition", "attachment; filename=\"../../escape.txt\"");
            res.set_content(std::string(300000, 'r'), "text/plain");
        });
        server().Get("/files/plain.bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("plain", "application/octet-stream");
        });
        // Moved on the same server: the page of the redirect itself must not end up in the file.
        server().Get("/files/moved", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/files/plain.bin");
            res.set_content("this file has moved", "text/plain");
        });
        server().Get("/files/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{}", "application/json");
        });
        start();
    }
};

TEST_F(TransferTest, MultipartFieldsAndFileBytesArriveIntactWithProgress) {
    net::Multipart body;
    body.fields = {{"kind", "front"}};
    std::string first = randomBytes(1 << 20, 1), second = randomBytes(300000, 2);
    body.files.push_back({"front", "file.jpeg", "image/jpeg", first});
    body.files.push_back({"front", "file.jpeg", "image/jpeg", second});

    std::vector<double> progress;
    bool done = false;
    size_t progressAtDone = 0;
    base::Value answer;
    HttpClient::transfer().upload(
        url("/upload"), body, [&](double f) { progress.push_back(f); },
        [&](int64_t status, const base::Value& a) {
            EXPECT_EQ(status, 200);
            answer = a;
            progressAtDone = progress.size();
            done = true;
        },
        [&](int64_t status, const net::Error& e) {
            ADD_FAILURE() << status << " " << e.description;
            done = true;
        });
    ASSERT_TRUE(waitFor([&] { return done; }));

    ASSERT_EQ(answer["files"].size(), 2u);
    // httplib keeps parts of one name in a multimap: in arrival order.
    EXPECT_EQ(base::text(answer["files"][0], "sha"), base::crypto::sha256Hex(first));
    EXPECT_EQ(base::text(answer["files"][1], "sha"), base::crypto::sha256Hex(second));
    for (const auto& f : answer["files"]) {
        EXPECT_EQ(base::text(f, "name"), "front");
        EXPECT_EQ(base::text(f, "filename"), "file.jpeg");
        EXPECT_EQ(base::text(f, "type"), "image/jpeg");
    }
    EXPECT_EQ(base::text(answer["fields"], "kind"), "front");

    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_EQ(progressAtDone, progress.size()); // no report after the completion
}

TEST_F(TransferTest, DownloadStaysInsideTheDataFolder) {
    struct Case {
        std::string path;
        std::filesystem::path folder;
        std::string storedName; // "" = failure
    };
    const Case cases[] = {
        {"/files/report", "Documents", "escape.txt"},
        {"/files/plain.bin", dataDir_ / "Documents", "plain.bin"},
        {"/files/moved", "Documents", "moved"},
        {"/files/plain.bin", "../outside", ""},
        {"/files/missing", "Documents", ""},
    };
    for (const auto& c : cases) {
        std::optional<std::filesystem::path> stored;
        bool done = false;
        double lastProgress = 0;
        HttpClient::transfer().download(
            url(c.path), c.folder, [&](double f) { lastProgress = f; },
            [&](const std::filesystem::path& file) {
                stored = file;
                done = true;
            },
            [&](int64_t, const net::Error&) { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        if (c.storedName.empty()) {
            EXPECT_FALSE(stored) << c.path;
            continue;
        }
        ASSERT_TRUE(stored) << c.path;
        EXPECT_EQ(*stored, dataDir_ / "Documents" / c.storedName);
        EXPECT_TRUE(std::filesystem::exists(*stored));
        if (c.path == "/files/moved") {
            std::string bytes;
            ASSERT_TRUE(base::Paths::readFile(*stored, bytes));
            EXPECT_EQ(bytes, "plain");
        }
        if (c.path == "/files/report") {
            EXPECT_EQ(std::filesystem::file_size(*stored), 300000u);
            EXPECT_EQ(lastProgress, 1.0);
        }
    }
    // Nothing but the three stored files was left behind (no temporary files).
    size_t count = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::recursive_directory_iterator(dataDir_ / "Documents"))
        ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_FALSE(std::filesystem::exists(dataDir_.parent_path() / "outside"));
}

} // namespace

namespace {

// A body of megabytes, its length announced or not, against one transfer driven by the main loop.
class LargeBodyTest : public nettest::NetFixture {
protected:
    static constexpr size_t kLength = 6u << 20;
    static constexpr size_t kExtensionChunks = 384; // 6 MB of extensions
    void SetUp() override {
        NetFixture::SetUp();
        // Bytes that differ from place to place, so that a piece lost, repeated or moved shows.
        body_.resize(kLength);
        for (size_t i = 0; i < kLength; ++i)
            body_[i] = char('a' + (i * 7 + i / 4093) % 26);
        server().Get("/announced", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/octet-stream");
        });
        // Names a coding the request never offered: not decoded, its bytes taken as they are.
        server().Get("/coded", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(body_, "application/octet-stream");
        });
        // 6 MB of chunk extensions as they go on the wire: in chunks of one byte, each with an
        // extension of 16 kB, or on the size line of one chunk.
        for (const bool oneLine : {false, true}) {
            server().Get(oneLine ? "/extension-line" : "/extensions", [oneLine](const httplib::Request&,
                                                                                httplib::Response& res) {
                res.set_header("Transfer-Encoding", "chunked");
                const std::string piece =
                    oneLine ? std::string(16u << 10, 'e') : "1;" + std::string(16u << 10, 'e') + "\r\nx\r\n";
                res.set_content_provider(
                    "application/octet-stream", [oneLine, piece](size_t offset, httplib::DataSink& sink) {
                        if (offset == 0 && oneLine) return sink.write("1;", 2);
                        if (offset >= kExtensionChunks * piece.size()) {
                            const std::string end = oneLine ? "\r\nx\r\n0\r\n\r\n" : "0\r\n\r\n";
                            sink.write(end.data(), end.size());
                            sink.done();
                            return true;
                        }
                        return sink.write(piece.data(), piece.size());
                    });
            });
        }
        server().Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream", [this](size_t offset,
                                                                                httplib::DataSink& sink) {
                if (offset >= body_.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body_.data() + offset, std::min<size_t>(1u << 20, body_.size() - offset));
            });
        });
        start();
    }
    std::string body_;
};

// However fast the bytes come, the main loop takes at most its budget of them a turn (and the
// piece curl had in hand), and the body arrives whole; the room of a large body, announced or
// grown, has its pages made resident ahead of it, off the main thread, until the body is whole. A
// body in a coding the request never offered is not decoded, and is taken a budget a turn too.
TEST_F(LargeBodyTest, TheLoopTakesABudgetOfBytesATurnAndTheBodyArrivesWhole) {
    auto& engine = net::detail::TransferEngine::shared();
    for (const char* path : {"/announced", "/chunked", "/coded"}) {
        SCOPED_TRACE(path);
        auto t = std::make_unique<net::detail::Transfer>();
        t->easy = engine.makeEasy(url(path));
        net::detail::Transfer* raw = t.get();
        bool done = false;
        CURLcode result = CURLE_OK;
        std::string received;
        t->onDone = [&](net::detail::Transfer& finished, CURLcode rc) {
            done = true;
            result = rc;
            received = finished.body.toString();
            EXPECT_FALSE(finished.pagesAhead);
        };
        ASSERT_TRUE(engine.start(std::move(t)));
        size_t before = 0, most = 0, turns = 0;
        bool pagesAhead = false;
        ASSERT_TRUE(waitFor(
            [&] {
                if (done) return true;
                most = std::max(most, raw->body.size() - before);
                before = raw->body.size();
                pagesAhead = pagesAhead || raw->pagesAhead;
                ++turns;
                return false;
            },
            60));
        EXPECT_EQ(result, CURLE_OK);
        EXPECT_TRUE(received == body_) << received.size() << " bytes";
        EXPECT_LE(most, net::detail::kBodyBytesPerTurn + CURL_MAX_WRITE_SIZE);
        EXPECT_GE(turns, kLength / (net::detail::kBodyBytesPerTurn + CURL_MAX_WRITE_SIZE));
        EXPECT_TRUE(pagesAhead);
    }
}

// A mapped body that goes leaves its written pages, up to kKeptRoomBytes, to the next mapped body
// of the same bound, which writes into them where they stand: its bytes there are not fresh ones,
// those past them are, and it holds its own bytes whatever the pages held before.
TEST(KeptRoomTest, TheNextBodyWritesIntoThePagesTheLastOneWroteUpToABound) {
    using net::detail::Body;
    constexpr size_t kept = net::detail::kKeptRoomBytes, most = net::kMaxAnswerBytes;
    {
        Body first;
        const std::string old(kept + (1u << 20), 'o');
        ASSERT_TRUE(first.reserve(old.size(), most, true));
        ASSERT_TRUE(first.append(old.data(), old.size()));
    }
    Body next;
    ASSERT_TRUE(next.reserve(1u << 20, most, true));
    EXPECT_EQ(next.freshIn(kept), 0u);
    EXPECT_EQ(next.freshIn(kept + 4096), 4096u);
    std::string bytes(3u << 20, 'n');
    for (size_t i = 0; i < bytes.size(); i += 4093)
        bytes[i] = char('a' + i % 26);
    ASSERT_TRUE(next.reserve(bytes.size(), most));
    ASSERT_TRUE(next.append(bytes.data(), bytes.size()));
    EXPECT_TRUE(next.view() == bytes);
    // Its room given back to its bytes, the written pages past them stay for the body after it.
    next.shrinkToFit();
    EXPECT_TRUE(next.view() == bytes);
    next.clear();
    Body after;
    ASSERT_TRUE(after.reserve(1u << 20, most, true));
    EXPECT_EQ(after.freshIn(kept + 1), 1u);
}

// What a piece of a body weighs against the turn's budget: its bytes, and more for those bound for
// pages no body wrote before. A body written where one before it went pays that only past the
// pages it left (kKeptRoomBytes at most).
TEST(KeptRoomTest, APieceBoundForPagesNeverWrittenWeighsMore) {
    using net::detail::Transfer;
    constexpr size_t piece = 16u << 10;
    const std::string bytes(piece, 'p');
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "where a body went" : "the first");
        Transfer t;
        std::vector<size_t> weights;
        t.turnBudget = [&](size_t weight, Transfer::Take) {
            weights.push_back(weight);
            return true;
        };
        ASSERT_TRUE(t.body.reserve(1u << 20, t.maxBytes, true));
        while (t.body.size() <= net::detail::kKeptRoomBytes)
            net::detail::readBody(t, bytes);
        ASSERT_EQ(t.body.size(), net::detail::kKeptRoomBytes + piece);
        EXPECT_GT(weights.back(), piece);
        if (second) EXPECT_EQ(weights.front(), piece);
    }
}

// A body that passes its bound ends its transfer as too large wherever the bound falls: in a piece
// read from the socket, or in one curl held back while the transfer was paused for the turn's
// budget and hands over as it is resumed (which curl reports as no end of its own).
TEST_F(LargeBodyTest, ABodyPastItsBoundEndsAsTooLargeWhereverTheBoundFalls) {
    auto& engine = net::detail::TransferEngine::shared();
    for (size_t bound :
         {net::detail::kBodyBytesPerTurn, net::detail::kBodyBytesPerTurn + 1,
          net::detail::kBodyBytesPerTurn * 2, net::detail::kBodyBytesPerTurn * 3 + 4096, size_t(1) << 20}) {
        for (const char* path : {"/announced", "/chunked"}) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(bound));
            auto t = std::make_unique<net::detail::Transfer>();
            t->easy = engine.makeEasy(url(path));
            t->maxBytes = bound;
            net::detail::Transfer* raw = t.get();
            bool done = false, pastBoundYetRunning = false;
            CURLcode result = CURLE_OK;
            t->onDone = [&](net::detail::Transfer&, CURLcode rc) {
                done = true;
                result = rc;
            };
            ASSERT_TRUE(engine.start(std::move(t)));
            ASSERT_TRUE(waitFor(
                [&] {
                    if (done) return true;
                    pastBoundYetRunning = pastBoundYetRunning || raw->tooLarge;
                    return false;
                },
                30));
            EXPECT_EQ(result, CURLE_FILESIZE_EXCEEDED);
            // Ended in the turn that passed the bound, not left running past it.
            EXPECT_FALSE(pastBoundYetRunning);
        }
    }
}

// The bytes of chunk extensions, which curl reads and drops, count as body bytes: a body of 1-byte
// chunks with 16 kB extensions, or one size line with megabytes of them, is taken a budget a turn
// like any other, and past its bound it ends as too large (with the bytes of its chunks far below
// it), having read no more than a piece past the bound.
TEST_F(LargeBodyTest, ChunkExtensionsCountAgainstTheBudgetAndTheBound) {
    auto& engine = net::detail::TransferEngine::shared();
    struct Row {
        const char* path;
        size_t bound;
    } rows[] = {{"/extensions", net::kMaxAnswerBytes},
                {"/extensions", size_t(1) << 20},
                {"/extension-line", size_t(1) << 20}};
    for (const auto& [path, bound] : rows) {
        SCOPED_TRACE(std::string(path) + " " + std::to_string(bound));
        auto t = std::make_unique<net::detail::Transfer>();
        t->easy = engine.makeEasy(url(path));
        t->maxBytes = bound;
        net::detail::Transfer* raw = t.get();
        std::optional<CURLcode> result;
        size_t bodyBytes = 0, taken = 0;
        t->onDone = [&](net::detail::Transfer& finished, CURLcode rc) {
            result = rc;
            bodyBytes = finished.body.size();
            taken = finished.extensionBytes + finished.received;
        };
        ASSERT_TRUE(engine.start(std::move(t)));
        size_t before = 0, most = 0;
        ASSERT_TRUE(waitFor([&] {
            if (result) return true;
            const size_t now = raw->extensionBytes + raw->received;
            most = std::max(most, now - before);
            before = now;
            return false;
        }));
        most = std::max(most, taken - before); // the last turn
        EXPECT_LE(most, net::detail::kBodyBytesPerTurn + 3 * CURL_MAX_WRITE_SIZE);
        if (bound == net::kMaxAnswerBytes) {
            EXPECT_EQ(result, CURLE_OK);
            EXPECT_EQ(bodyBytes, kExtensionChunks);
        } else {
            EXPECT_EQ(result, CURLE_FILESIZE_EXCEEDED);
            EXPECT_LE(taken, bound + CURL_MAX_WRITE_SIZE) << "read on past the bound";
        }
    }
}

// A transfer that meets its deadline in a turn that paused it for the budget is resumed no more: a
// request its failure handler sends at once (whose handle may well take the ended one's address)
// goes on and is answered, instead of being "resumed" before it has begun.
TEST_F(LargeBodyTest, ATransferEndedWhilePausedLeavesTheNextRequestAlone) {
    auto& engine = net::detail::TransferEngine::shared();
    auto& loop = base::RunLoop::main();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto t = std::make_unique<net::detail::Transfer>();
        t->easy = engine.makeEasy(url("/announced"));
        net::detail::Transfer* raw = t.get();
        std::optional<CURLcode> ended, next;
        // The failure handler, as the clients post it: it runs in the turn that ended the transfer.
        t->onDone = [&](net::detail::Transfer&, CURLcode rc) {
            ended = rc;
            loop.post([&] {
                auto again = std::make_unique<net::detail::Transfer>();
                again->easy = engine.makeEasy(url("/announced"));
                again->maxBytes = 1u << 20; // ends early, as too large: enough to show it went on
                again->onDone = [&](net::detail::Transfer&, CURLcode rc) { next = rc; };
                ASSERT_TRUE(engine.start(std::move(again)));
            });
        };
        ASSERT_TRUE(engine.start(std::move(t)));
        // Well into the body, the transfer is paused at every turn; its deadline comes after the
        // sockets of a turn were read, as curl's own timer does.
        ASSERT_TRUE(waitFor([&] { return raw->body.size() >= (1u << 20); }));
        loop.afterRealTime(0, [&] { EXPECT_EQ(engine.timeOut("/announced"), 1u); });
        ASSERT_TRUE(waitFor([&] { return next.has_value(); }));
        EXPECT_EQ(ended, CURLE_OPERATION_TIMEDOUT);
        EXPECT_EQ(next, CURLE_FILESIZE_EXCEEDED) << curl_easy_strerror(*next);
    }
}

} // namespace
