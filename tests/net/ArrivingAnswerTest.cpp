// Large JSON answers are read while they arrive: the reading begins before the transfer ends, its
// result is the one reading the whole body gives (records, tree, refusal), no handler runs before
// the transfer has ended, and a transfer that fails or goes with the engine ends the reading and
// lets go of all it held.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NetFixture.h"
#include "base/Record.h"
#include "net/HttpClient.h"

using net::ErrorKind;
using net::HttpClient;

namespace arrivinganswers {
namespace {

// A list answer of `records` products (some 180 bytes each) and a tree around the list.
std::string listAnswer(int records) {
    std::string text = R"({"code":"0","message":"成功","result":{"totalPage":"3","tenderBorrows":[)";
    for (int i = 0; i < records; ++i) {
        if (i) text += ',';
        text += R"({"borrowTitle":"票链通-PL2612011期-)" + std::to_string(i) + R"(","borrowEid":")" +
                std::to_string(100000 + i) + R"(","rate":9.5,"amount":)" + std::to_string(1000 * i) +
                R"(,"companyName":"温州达昌鞋业有限公司","open":true,"note":"a\"b\\c\u4e2d"})";
    }
    return text + R"(],"bannerList":[{"bannerUrl":"x"}]}})";
}

const std::vector<base::ListPath> kLists = {{"result", "tenderBorrows"}, {"result", "bannerList"}};

// How the server sends an answer: as far as `sendUpTo` allows (waiting there), and at that point
// closes the connection instead of going on when `cut` is set.
struct Sending {
    std::string body;
    std::string type{"application/json"};
    bool announced{true};
    std::atomic<size_t> sendUpTo{0};
    std::atomic<bool> cut{false};
};

// What a request ended with.
struct Outcome {
    bool done{false};
    std::optional<net::Error> error;
    base::Value answer;
    std::vector<base::RecordList> lists;
    // What the bodies held, and whether an answer was being read, when the handler ran.
    size_t bodiesHeld{0};
};

class ArrivingAnswers : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            std::shared_ptr<Sending> s = sendingFor(req.path);
            auto provide = [s](size_t offset, httplib::DataSink& sink) {
                if (offset >= s->body.size()) {
                    sink.done();
                    return true;
                }
                // Held until the case lets more go (bounded: a case that failed lets go at its end).
                for (int i = 0; i < 30000 && offset >= s->sendUpTo.load() && !s->cut.load(); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (offset >= s->sendUpTo.load()) return false; // cut here: the connection closes
                const size_t n = std::min<size_t>(64u << 10, s->sendUpTo.load() - offset);
                return sink.write(s->body.data() + offset, n);
            };
            if (s->announced)
                res.set_content_provider(s->body.size(), s->type,
                                         [provide](size_t offset, size_t, httplib::DataSink& sink) {
                                             return provide(offset, sink);
                                         });
            else
                res.set_chunked_content_provider(s->type, provide);
        };
        server().Get("/answer", handler);
        server().Post("/answer", handler);
        server().Get("/whole", handler);
        start();
    }
    void TearDown() override {
        if (auto s = sendingFor("/answer")) s->cut = true;
        net::detail::readAnswersAsTheyArrive(true);
        NetFixture::TearDown();
    }

    // Serves `body` (sent as far as `upTo` until the case lets more go).
    std::shared_ptr<Sending> serve(std::string body, bool announced, size_t upTo) {
        auto s = std::make_shared<Sending>();
        s->body = std::move(body);
        s->announced = announced;
        s->sendUpTo = upTo;
        std::lock_guard lock(sendingMutex_);
        sending_ = s;
        return s;
    }
    // What the server sends for `path` (the server's threads ask while the case sets the next).
    std::shared_ptr<Sending> sendingFor(const std::string& path) {
        std::lock_guard lock(sendingMutex_);
        return path == "/whole" ? wholeSending_ : sending_;
    }
    void serveWhole(std::shared_ptr<Sending> s) {
        std::lock_guard lock(sendingMutex_);
        wholeSending_ = std::move(s);
    }

    // Asks for /answer as a list request or a tree request; the outcome fills as it ends.
    std::shared_ptr<Outcome> ask(bool lists) {
        auto out = std::make_shared<Outcome>();
        auto failed = [out](int64_t, const net::Error& e) {
            out->error = e;
            out->bodiesHeld = net::detail::TransferEngine::shared().bodyBytesHeld();
            out->done = true;
        };
        if (lists)
            HttpClient::shared().sendForLists(
                net::Method::Get, url("/answer"), {}, {}, kLists,
                [out](int64_t, base::Value& answer, std::vector<base::RecordList>& records) {
                    out->answer = std::move(answer);
                    out->lists = std::move(records);
                    out->done = true;
                },
                failed);
        else
            HttpClient::shared().send(
                net::Method::Get, url("/answer"), {}, {},
                [out](int64_t, base::Value& answer) {
                    out->answer = std::move(answer);
                    out->done = true;
                },
                failed);
        return out;
    }

private:
    std::mutex sendingMutex_;
    std::shared_ptr<Sending> sending_;
    std::shared_ptr<Sending> wholeSending_;
};

// Read as it arrives: half the answer is read while the other half has not come (and no handler
// has run), and what the handler gets is what reading the whole text gives, for a list request
// and a tree request, with the length announced or sent in chunks without one.
TEST_F(ArrivingAnswers, AnAnswerIsReadAsItArrivesToWhatTheWholeTextReads) {
    const std::string text = listAnswer(20000);
    ASSERT_GT(text.size(), size_t(3) << 20);
    base::Value wholeTree, wholeLists;
    std::vector<base::RecordList> wholeRecords;
    ASSERT_TRUE(base::parseJson(text, wholeTree, true));
    ASSERT_TRUE(base::parseJsonLists(text, wholeLists, kLists, wholeRecords, true));
    struct Row {
        const char* name;
        bool lists;
        bool announced;
    } rows[] = {
        {"records, length announced", true, true},
        {"records, in chunks", true, false},
        {"a tree, length announced", false, true},
        {"a tree, in chunks", false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const size_t half = text.size() / 2;
        auto s = serve(text, row.announced, half);
        const size_t readBefore = net::detail::answerBytesReadWhileArriving();
        auto out = ask(row.lists);
        ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= half; }));
        EXPECT_FALSE(out->done) << "a handler ran before the transfer ended";
        s->sendUpTo = text.size();
        ASSERT_TRUE(waitFor([&] { return out->done; }));
        ASSERT_FALSE(out->error) << out->error->description;
        EXPECT_GE(net::detail::answerBytesReadWhileArriving() - readBefore, half);
        if (row.lists) {
            EXPECT_EQ(out->answer.dump(), wholeLists.dump());
            ASSERT_EQ(out->lists.size(), wholeRecords.size());
            for (size_t i = 0; i < wholeRecords.size(); ++i)
                EXPECT_EQ(out->lists[i], wholeRecords[i]) << i;
        } else {
            EXPECT_EQ(out->answer.dump(), wholeTree.dump());
        }
        ASSERT_TRUE(waitFor([] { return net::detail::answerBeingReadWhileArriving() == 0; }));
    }
}

// An answer whose source pauses a few bytes past what its reader was handed (short of the reader's
// wake-up) has those bytes read while it pauses, not only once more comes: for a tree, and for
// records whose budget waits on the answer's length.
TEST_F(ArrivingAnswers, AReaderIsHandedWhatCameBeforeTheAnswerPaused) {
    const std::string text = listAnswer(5000);
    const size_t first = text.size() / 2;
    for (const bool lists : {true, false}) {
        SCOPED_TRACE(lists ? "records" : "a tree");
        auto s = serve(text, false, first);
        auto out = ask(lists);
        ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= first; }));
        s->sendUpTo = first + 100;
        ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= first + 100; }));
        EXPECT_FALSE(out->done);
        s->sendUpTo = text.size();
        ASSERT_TRUE(waitFor([&] { return out->done; }));
        EXPECT_FALSE(out->error);
        ASSERT_TRUE(waitFor([] { return net::detail::answerBeingReadWhileArriving() == 0; }));
    }
}

// An answer refused as it arrives is refused as the same answer read whole: too costly for its
// length (a TooLarge failure), not JSON, or a fragment where the client takes none.
TEST_F(ArrivingAnswers, ARefusalAsItArrivesIsTheSameRefusal) {
    std::string costly = R"({"result":{"tenderBorrows":[{"a":"1"}],"other":[)";
    for (int i = 0; i < 3000000; ++i)
        costly += i ? ",{}" : "{}";
    costly += "]}}";
    const std::string text = listAnswer(5000);
    struct Row {
        const char* name;
        std::string body;
        bool lists;
        bool transferClient;
        ErrorKind kind;
    } rows[] = {
        {"records past their budget", costly, true, false, ErrorKind::TooLarge},
        {"a tree past its budget", costly, false, false, ErrorKind::TooLarge},
        {"records cut short of their end", text.substr(0, text.size() - 3), true, false, ErrorKind::NotJson},
        {"a tree with garbage after it", text + " x", false, false, ErrorKind::NotJson},
        {"a long fragment the transfer client refuses", "\"" + std::string(size_t(1) << 20, 'a') + "\"",
         false, true, ErrorKind::NotJson},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<ErrorKind> kinds[2];
        for (const bool asItArrives : {true, false}) {
            net::detail::readAnswersAsTheyArrive(asItArrives);
            serve(row.body, true, row.body.size());
            const size_t readBefore = net::detail::answerBytesReadWhileArriving();
            std::shared_ptr<Outcome> out;
            if (row.transferClient) {
                out = std::make_shared<Outcome>();
                HttpClient::transfer().upload(
                    url("/answer"), net::Multipart{{{"a", "b"}}, {}}, nullptr,
                    [out](int64_t, base::Value&) { out->done = true; },
                    [out](int64_t, const net::Error& e) {
                        out->error = e;
                        out->done = true;
                    });
            } else {
                out = ask(row.lists);
            }
            ASSERT_TRUE(waitFor([&] { return out->done; }));
            ASSERT_TRUE(out->error);
            kinds[asItArrives ? 0 : 1] = out->error->kind;
            // Read as it arrived (the reading saw some of it before its end), or not at all.
            if (!asItArrives) EXPECT_EQ(net::detail::answerBytesReadWhileArriving(), readBefore);
            ASSERT_TRUE(waitFor([] { return net::detail::answerBeingReadWhileArriving() == 0; }));
        }
        EXPECT_EQ(kinds[0], row.kind);
        EXPECT_EQ(kinds[1], row.kind);
    }
}

// A transfer that fails while its answer is read (its connection cut, in chunks or short of its
// announced length, or its time run out) ends the reading: its failure handler runs once all the
// answer held has gone.
TEST_F(ArrivingAnswers, ATransferFailingMidBodyEndsTheReadingAndFreesEverything) {
    const std::string text = listAnswer(20000);
    auto& engine = net::detail::TransferEngine::shared();
    struct Row {
        const char* name;
        bool announced;
        bool timesOut;
        ErrorKind kind;
    } rows[] = {
        {"cut short of its announced length", true, false, ErrorKind::Other},
        {"cut between its chunks", false, false, ErrorKind::Other},
        {"its time run out", true, true, ErrorKind::TimedOut},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool lists : {true, false}) {
            const size_t heldBefore = engine.bodyBytesHeld();
            const size_t half = text.size() / 2;
            auto s = serve(text, row.announced, half);
            auto out = ask(lists);
            ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= half; }));
            if (row.timesOut)
                EXPECT_EQ(engine.timeOut("/answer"), 1u);
            else
                s->cut = true;
            ASSERT_TRUE(waitFor([&] { return out->done; }));
            ASSERT_TRUE(out->error);
            EXPECT_EQ(out->error->kind, row.kind);
            EXPECT_EQ(out->bodiesHeld, heldBefore) << "the body outlived its failure";
            ASSERT_TRUE(waitFor([] { return net::detail::answerBeingReadWhileArriving() == 0; }));
            s->cut = true;
        }
    }
}

// The engine's transfers ending mid-body (as a test's end abandons them) ends the reading without
// a handler; all it held goes, and the next large answer is read as it arrives again.
TEST_F(ArrivingAnswers, TheEngineEndingMidBodyEndsTheReading) {
    const std::string text = listAnswer(20000);
    auto& engine = net::detail::TransferEngine::shared();
    for (const bool lists : {true, false}) {
        SCOPED_TRACE(lists ? "records" : "a tree");
        const size_t heldBefore = engine.bodyBytesHeld();
        const size_t half = text.size() / 2;
        auto s = serve(text, true, half);
        auto out = ask(lists);
        ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= half; }));
        engine.abandonAll();
        s->cut = true;
        ASSERT_TRUE(waitFor([&] {
            return net::detail::answerBeingReadWhileArriving() == 0 && engine.bodyBytesHeld() == heldBefore;
        }));
        // Nothing comes for the abandoned request, however long the loop runs.
        waitFor([] { return false; }, 0.2);
        EXPECT_FALSE(out->done);
    }
    // Held at its half until its reader has read that far, so that it is read as it arrives.
    auto s = serve(text, true, text.size() / 2);
    const size_t readBefore = net::detail::answerBytesReadWhileArriving();
    auto out = ask(true);
    ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= text.size() / 2; }));
    s->sendUpTo = text.size();
    ASSERT_TRUE(waitFor([&] { return out->done; }));
    EXPECT_FALSE(out->error);
    EXPECT_EQ(out->lists.at(0).size(), 20000u);
    EXPECT_GT(net::detail::answerBytesReadWhileArriving(), readBefore);
}

// A transfer that fails while its answer is read has its failure told by the reader once the
// reading ends; the engine's end (a test's end) coming after that, before the main thread runs the
// handler, drops it as it drops those of transfers still in flight.
TEST_F(ArrivingAnswers, AFailureToldAfterTheEnginesEndIsDropped) {
    const std::string text = listAnswer(20000);
    auto& engine = net::detail::TransferEngine::shared();
    for (const bool lists : {true, false}) {
        SCOPED_TRACE(lists ? "records" : "a tree");
        const size_t half = text.size() / 2;
        auto s = serve(text, true, half);
        auto out = ask(lists);
        ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= half; }));
        // Ended here, on the main thread, which then runs no turn of its loop until the reader has
        // told the failure and let the answer go.
        EXPECT_EQ(engine.timeOut("/answer"), 1u);
        for (int i = 0; i < 60000 && net::detail::answerBeingReadWhileArriving() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(net::detail::answerBeingReadWhileArriving(), 0u);
        engine.abandonAll();
        s->cut = true;
        waitFor([] { return false; }, 0.2);
        EXPECT_FALSE(out->done) << "a handler ran after the engine's end";
    }
}

// Two large answers at once: one is read as it arrives, and the other, which comes whole while the
// first stalls, is read whole and handed over meanwhile; both read as their whole text does.
TEST_F(ArrivingAnswers, ASecondLargeAnswerIsNotHeldBehindOneThatStalls) {
    const std::string text = listAnswer(20000);
    auto s = serve(text, true, text.size() / 2);
    auto first = ask(true);
    ASSERT_TRUE(waitFor([&] { return net::detail::answerBeingReadWhileArriving() >= text.size() / 2; }));
    auto whole = std::make_shared<Sending>();
    whole->body = text;
    whole->sendUpTo = text.size();
    serveWhole(whole);
    auto second = std::make_shared<Outcome>();
    HttpClient::shared().sendForLists(
        net::Method::Get, url("/whole"), {}, {}, kLists,
        [second](int64_t, base::Value&, std::vector<base::RecordList>& records) {
            second->lists = std::move(records);
            second->done = true;
        },
        [second](int64_t, const net::Error& e) {
            second->error = e;
            second->done = true;
        });
    ASSERT_TRUE(waitFor([&] { return second->done; }));
    EXPECT_FALSE(first->done);
    s->sendUpTo = text.size();
    ASSERT_TRUE(waitFor([&] { return first->done; }));
    for (const auto& out : {first, second}) {
        ASSERT_FALSE(out->error);
        ASSERT_EQ(out->lists.size(), 2u);
        EXPECT_EQ(out->lists[0].size(), 20000u);
        EXPECT_EQ(base::text(out->lists[0][19999], "borrowEid"), "119999");
    }
}

} // namespace
} // namespace arrivinganswers
