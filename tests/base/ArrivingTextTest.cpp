// The JSON readers reading a text as it arrives: every answer the readers are tried with whole
// (JsonCases.h), fed in pieces of many sizes (one byte at a time splits every UTF-8 sequence,
// escape, number, word and key), reads exactly as it reads whole: the same tree and records, the
// same refusal for the same reason, within the same budget. A text cut short ends the reading with
// nothing kept.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HeapBytes.h"
#include "JsonCases.h"
#include "base/ArrivingText.h"
#include "base/Record.h"
#include "base/Value.h"

using base::ArrivingText;
using base::JsonBudget;
using base::JsonRefusal;
using base::ListPath;
using base::RecordList;
using base::Value;

namespace {

// How a text arrives: in pieces of `piece` bytes, with its length promised or not; `cutAt`: the
// text is cut short once that many bytes came (none: it ends whole).
struct Arrival {
    size_t piece;
    bool promised;
    std::optional<size_t> cutAt{};
    // A promised length past the text's (a transport that did not hold it to it).
    size_t promisedPast{0};
};

// Waits until `ready` holds: a few yields, then short sleeps, so that a writer waiting on a busy
// reader gives the processor to it (and to other tests) rather than spinning.
template <typename Ready> void waitUntil(Ready ready) {
    for (int turn = 0; !ready(); ++turn) {
        if (turn < 32)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

// Runs `read` on a thread of its own over `text` arriving as `how` says. Each piece is written
// where the reader reads (the text's bytes never move), and the next one comes only once the
// reader has read all there is and waits: every piece's end is a place where the reading stops and
// goes on later. Returns what `read` returned; `whole` says how the text ended.
template <typename Read>
bool fedAsItArrives(const std::string& text, const Arrival& how, Read read, bool* whole = nullptr) {
    std::unique_ptr<char[]> bytes(new char[text.size() + 1]);
    std::optional<size_t> promised;
    if (how.promised) promised = text.size() + how.promisedPast;
    ArrivingText arriving(bytes.get(), promised, /*wakeBytes=*/1);
    bool result = false;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        result = read(arriving);
        done = true;
    });
    const size_t last = how.cutAt ? std::min(*how.cutAt, text.size()) : text.size();
    for (size_t at = 0; at < last;) {
        const size_t n = std::min(how.piece, last - at);
        std::memcpy(bytes.get() + at, text.data() + at, n);
        at += n;
        arriving.arrived(at);
        waitUntil([&] { return done || arriving.readerWaits(); });
    }
    arriving.end(!how.cutAt);
    reader.join();
    if (whole) *whole = arriving.whole();
    return result;
}

// What a reading gave.
struct Read {
    bool taken{false};
    JsonRefusal why{JsonRefusal::Malformed};
    Value tree;
    std::vector<RecordList> lists;
};

Read treeWhole(const std::string& text, bool fragments, const JsonBudget& budget) {
    Read r;
    r.tree = "left over";
    r.taken = base::parseJson(text, r.tree, fragments, &r.why, budget);
    return r;
}

Read treeArriving(const std::string& text, const Arrival& how, bool fragments, const JsonBudget& budget) {
    Read r;
    r.tree = "left over";
    r.taken = fedAsItArrives(
        text, how, [&](ArrivingText& t) { return base::parseJson(t, r.tree, fragments, &r.why, budget); });
    return r;
}

Read listsWhole(const std::string& text, const std::vector<ListPath>& paths, bool fragments,
                const JsonBudget& budget) {
    Read r;
    r.tree = "left over";
    r.taken = base::parseJsonLists(text, r.tree, paths, r.lists, fragments, &r.why, budget);
    return r;
}

Read listsArriving(const std::string& text, const Arrival& how, const std::vector<ListPath>& paths,
                   bool fragments, const JsonBudget& budget) {
    Read r;
    r.tree = "left over";
    r.taken = fedAsItArrives(text, how, [&](ArrivingText& t) {
        return base::parseJsonLists(t, r.tree, paths, r.lists, fragments, &r.why, budget);
    });
    return r;
}

// The same outcome: taken with the same tree and records (the same kinds of numbers, the same
// text), or refused for the same reason with nothing kept.
void expectSame(const Read& arriving, const Read& whole) {
    ASSERT_EQ(arriving.taken, whole.taken);
    ASSERT_EQ(arriving.lists.size(), whole.lists.size());
    if (!whole.taken) {
        EXPECT_EQ(arriving.why, whole.why);
        EXPECT_TRUE(arriving.tree.is_null());
        for (const auto& list : arriving.lists)
            EXPECT_TRUE(list.empty());
        return;
    }
    EXPECT_EQ(arriving.tree.dump(), whole.tree.dump());
    for (size_t i = 0; i < whole.lists.size(); ++i) {
        EXPECT_EQ(arriving.lists[i].size(), whole.lists[i].size()) << i;
        EXPECT_EQ(arriving.lists[i].toValue().dump(), whole.lists[i].toValue().dump()) << i;
    }
}

// Pieces of these sizes, as many as a text of `size` bytes takes within `most` pieces; every other
// one with the text's length promised.
std::vector<Arrival> arrivals(size_t size, std::vector<size_t> pieces, size_t most = 4000) {
    std::vector<Arrival> out;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (size / pieces[i] <= most) out.push_back({pieces[i], i % 2 == 1});
    return out;
}

// The budget of the app, and one without a floor, so that the budget of the length arrived so far
// is passed by small texts too: the reader then waits for more of the text before it judges.
const JsonBudget kAppBudget{};
const JsonBudget kNoFloor{0, base::kMaxTreeBytesPerTextByte, base::kMaxRecordBytesPerTextByte,
                          base::kMaxTreeBytes};

TEST(ArrivingAnswers, ListAnswersReadAsTheyDoWhole) {
    for (const auto& c : jsoncases::listAnswers()) {
        SCOPED_TRACE(c.name);
        for (const JsonBudget* budget : {&kAppBudget, &kNoFloor}) {
            const Read whole = listsWhole(c.text, c.paths, true, *budget);
            if (budget == &kAppBudget) ASSERT_TRUE(whole.taken);
            const Read tree = treeWhole(c.text, true, *budget);
            for (const Arrival& how : arrivals(c.text.size(), {1, 2, 3, 7, 64, 4099})) {
                SCOPED_TRACE("pieces of " + std::to_string(how.piece) +
                             (how.promised ? ", length promised" : ""));
                expectSame(listsArriving(c.text, how, c.paths, true, *budget), whole);
                expectSame(treeArriving(c.text, how, true, *budget), tree);
            }
        }
    }
}

// Every item, split at every byte: escapes, surrogate pairs, UTF-8 sequences, numbers, words and
// keys cut anywhere read as they do whole, taken or refused.
TEST(ArrivingAnswers, EveryItemSplitAnywhereReadsAsItDoesWhole) {
    const std::vector<ListPath> list = {{"list"}};
    for (const auto& c : jsoncases::textItems()) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : jsoncases::itemTexts(c)) {
            const Read whole = listsWhole(text, list, true, kAppBudget);
            EXPECT_EQ(whole.taken, c.accepted);
            const Read tree = treeWhole(text, true, kAppBudget);
            for (const Arrival& how : arrivals(text.size(), {1, 2, 3, 5}, 3000)) {
                SCOPED_TRACE("pieces of " + std::to_string(how.piece) +
                             (how.promised ? ", length promised" : ""));
                expectSame(listsArriving(text, how, list, true, kAppBudget), whole);
                expectSame(treeArriving(text, how, true, kAppBudget), tree);
            }
        }
    }
    for (const auto& [text, accepted] : jsoncases::marksAndNuls()) {
        SCOPED_TRACE(testing::PrintToString(text));
        const Read whole = listsWhole(text, list, true, kAppBudget);
        EXPECT_EQ(whole.taken, accepted);
        const Read tree = treeWhole(text, true, kAppBudget);
        for (const Arrival& how : arrivals(text.size(), {1, 2, 3})) {
            expectSame(listsArriving(text, how, list, true, kAppBudget), whole);
            expectSame(treeArriving(text, how, true, kAppBudget), tree);
        }
    }
}

// What is refused whole is refused as it arrives, for the same reason: malformed, nested too deep,
// too costly for its length (as a tree, or as records), fragments where none is allowed.
TEST(ArrivingAnswers, ARefusalAsItArrivesIsTheSameRefusal) {
    const std::vector<ListPath> paths = {{"result", "tenderBorrows"}};
    for (const auto& c : jsoncases::listRefusals()) {
        SCOPED_TRACE(c.name);
        const Read whole = listsWhole(c.text, paths, c.fragments, kAppBudget);
        const Read tree = treeWhole(c.text, c.fragments, kAppBudget);
        for (const Arrival& how : arrivals(c.text.size(), {7, 65537, size_t(1) << 20}, 1000)) {
            SCOPED_TRACE("pieces of " + std::to_string(how.piece) +
                         (how.promised ? ", length promised" : ""));
            expectSame(listsArriving(c.text, how, paths, c.fragments, kAppBudget), whole);
            expectSame(treeArriving(c.text, how, c.fragments, kAppBudget), tree);
        }
    }
    for (const auto& c : jsoncases::depthCases()) {
        SCOPED_TRACE(c.name);
        const Read tree = treeWhole(c.text, true, kAppBudget);
        EXPECT_EQ(tree.taken, c.accepted);
        const Read whole = listsWhole(c.text, {{"list"}}, true, kAppBudget);
        for (const Arrival& how : arrivals(c.text.size(), {3, 4096, 65537}, 1000)) {
            SCOPED_TRACE("pieces of " + std::to_string(how.piece) +
                         (how.promised ? ", length promised" : ""));
            expectSame(treeArriving(c.text, how, true, kAppBudget), tree);
            expectSame(listsArriving(c.text, how, {{"list"}}, true, kAppBudget), whole);
        }
    }
    for (const auto& c : jsoncases::costCases()) {
        SCOPED_TRACE(c.name);
        for (const JsonBudget* budget : {&kAppBudget, &kNoFloor}) {
            const Read tree = treeWhole(c.text, true, *budget);
            const Read whole = listsWhole(c.text, {{"result", "list"}}, true, *budget);
            if (budget == &kAppBudget) {
                EXPECT_EQ(tree.taken, c.asTree);
                EXPECT_EQ(whole.taken, c.asRecords);
            }
            for (const Arrival& how : arrivals(c.text.size(), {65537, size_t(1) << 20})) {
                SCOPED_TRACE("pieces of " + std::to_string(how.piece) +
                             (how.promised ? ", length promised" : ""));
                expectSame(treeArriving(c.text, how, true, *budget), tree);
                expectSame(listsArriving(c.text, how, {{"result", "list"}}, true, *budget), whole);
            }
        }
    }
    // A promised length the text falls short of is not taken as its length: it is judged by the
    // length it has.
    const std::string costly = jsoncases::costCases()[0].text;
    Arrival shortOfPromise{4096, true};
    shortOfPromise.promisedPast = size_t(64) << 20;
    expectSame(treeArriving(costly, shortOfPromise, true, kNoFloor), treeWhole(costly, true, kNoFloor));
    expectSame(listsArriving(costly, shortOfPromise, {{"result", "list"}}, true, kNoFloor),
               listsWhole(costly, {{"result", "list"}}, true, kNoFloor));
}

// Reading as the text arrives holds no more than reading it whole may: the budget of its whole
// length, though the length is not known until it has all come (it is waited for).
TEST(ArrivingAnswers, WhatTheReaderHoldsAsTheTextArrivesStaysWithinItsBudget) {
    const std::vector<ListPath> paths = {{"result", "tenderBorrows"}};
    // What a reading held at most, but for the text it arrived into (the transport's).
    auto held = [](const std::string& text, auto read) {
        const size_t before = heapbytes::live();
        heapbytes::resetPeak();
        read();
        return heapbytes::peak() - before - (text.size() + 1);
    };
    for (const auto& c : jsoncases::heldCases()) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        const size_t budget =
            std::max(kAppBudget.treeBytes(text.size()), kAppBudget.recordBytes(text.size()));
        for (const bool promised : {false, true}) {
            Read r;
            const size_t most = held(text, [&] {
                r = listsArriving(text, {size_t(1) << 20, promised}, paths, true, kAppBudget);
            });
            EXPECT_EQ(r.taken, c.taken);
            if (!c.taken) EXPECT_EQ(r.why, JsonRefusal::TooCostly);
            r = Read();
            if (heapbytes::counting()) EXPECT_LE(most, budget) << most / 1048576 << " MB";
        }
    }
    // The tree reader reads no further than a tree within its budget, counting an array's block as
    // it grows beside the one it grows from: three million one-digit items make a tree past it, and
    // so do two million (whose last block, 32 MB beside 16, would pass their 42 MB as it grows).
    const std::string threeMillion = jsoncases::costCases()[2].text;
    const std::string twoMillion =
        R"({"result":{"list":[)" + jsoncases::repeated("1", (1 << 21) + 1000) + "]}}";
    for (const std::string* items : {&threeMillion, &twoMillion}) {
        for (const bool promised : {false, true}) {
            SCOPED_TRACE(std::to_string(items->size()) + (promised ? " bytes, length promised" : " bytes"));
            Read r;
            const size_t most = held(*items, [&] {
                r = treeArriving(*items, {size_t(1) << 20, promised}, true, kAppBudget);
            });
            EXPECT_FALSE(r.taken);
            EXPECT_EQ(r.why, JsonRefusal::TooCostly);
            if (heapbytes::counting())
                EXPECT_LE(most, kAppBudget.treeBytes(items->size())) << most / 1048576 << " MB";
        }
    }
}

// A text cut short (its transfer failed, or went with the engine) ends the reading wherever it
// stands, at the frontier or waiting for its budget to grow with the text, and nothing it read is
// kept.
TEST(ArrivingAnswers, ATextCutShortEndsTheReadingAndKeepsNothing) {
    const std::vector<ListPath> paths = {{"result", "tenderBorrows"}};
    const std::string answer = jsoncases::listAnswers().back().text;
    const std::string costly = jsoncases::costCases()[1].text;
    struct Case {
        const char* name;
        const std::string& text;
        size_t cutAt;
        const JsonBudget& budget;
    };
    const std::vector<Case> cases = {
        {"at the first byte", answer, 1, kAppBudget},
        {"inside the list", answer, answer.size() / 2, kAppBudget},
        {"one byte short", answer, answer.size() - 1, kAppBudget},
        {"waiting for its budget to grow", costly, costly.size() / 2, kNoFloor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool promised : {false, true}) {
            const Arrival how{4096, promised, c.cutAt};
            const size_t before = heapbytes::live();
            Value tree = "left over";
            std::vector<RecordList> lists;
            JsonRefusal why = JsonRefusal::TooDeep;
            bool whole = true;
            EXPECT_FALSE(fedAsItArrives(
                c.text, how,
                [&](ArrivingText& t) {
                    return base::parseJsonLists(t, tree, paths, lists, true, &why, c.budget);
                },
                &whole));
            EXPECT_FALSE(whole);
            EXPECT_TRUE(tree.is_null());
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_TRUE(lists[0].empty());
            EXPECT_EQ(why, JsonRefusal::TooDeep) << "a text cut short is no refusal";
            tree = "left over";
            EXPECT_FALSE(fedAsItArrives(
                c.text, how, [&](ArrivingText& t) { return base::parseJson(t, tree, true, &why, c.budget); },
                &whole));
            EXPECT_FALSE(whole);
            EXPECT_TRUE(tree.is_null());
            std::vector<RecordList>().swap(lists);
            if (heapbytes::counting()) EXPECT_LE(heapbytes::live(), before);
        }
    }
}

// A text cut short hands its reader nothing more from the moment it is cut, however much had
// arrived past what the reader was handed: a reading behind the frontier stops there too.
TEST(ArrivingAnswers, ATextCutShortHandsNothingMore) {
    const std::string answer = jsoncases::costCases()[1].text; // 3 MB: more than one hand-over
    ArrivingText text(answer.data(), answer.size(), /*wakeBytes=*/1);
    text.arrived(answer.size());
    const size_t handed = text.more(0);
    ASSERT_GT(handed, 0u);
    ASSERT_LT(handed, answer.size());
    text.end(false);
    EXPECT_EQ(text.more(handed), handed);
    EXPECT_FALSE(text.whole());
}

// What the writer says once the text has ended changes nothing: bytes said to arrive after the end
// are not the text's, a second end does not undo the first, and a reader waiting at the frontier
// when bytes come short of its wake-up and then the cut, is handed none of them.
TEST(ArrivingAnswers, OnlyTheFirstEndCountsAndTheCutStopsAWaitingReader) {
    const std::string bytes(64, 'x');
    struct Row {
        const char* name;
        bool firstWhole;
    } rows[] = {{"ended whole", true}, {"cut short", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ArrivingText text(bytes.data(), std::nullopt, /*wakeBytes=*/1);
        text.arrived(10);
        text.end(row.firstWhole);
        text.arrived(40);
        text.end(!row.firstWhole);
        EXPECT_EQ(text.size(), 10u) << "bytes came after the end";
        EXPECT_EQ(text.lowerBound(), 10u);
        EXPECT_EQ(text.whole(), row.firstWhole) << "a later end counted";
        EXPECT_EQ(text.more(0), row.firstWhole ? 10u : 0u);
        EXPECT_EQ(text.more(10), 10u);
    }
    // The reader waits at 8 bytes for 16 more; 4 come, then the cut.
    ArrivingText text(bytes.data(), std::nullopt, /*wakeBytes=*/16);
    text.arrived(8);
    ASSERT_EQ(text.more(0), 8u);
    size_t handed = 99;
    std::thread reader([&] { handed = text.more(8); });
    waitUntil([&] { return text.readerWaits(); });
    text.arrived(12);
    text.end(false);
    reader.join();
    EXPECT_EQ(handed, 8u) << "a reader woken by the cut was handed bytes of a text cut short";
}

// A reader waiting for a wake-up's worth more is handed what arrived short of it once the writer
// says that may be all for a while (its source paused); a flush with nothing new wakes nobody.
TEST(ArrivingAnswers, AFlushHandsAWaitingReaderWhatArrivedShortOfAWakeUp) {
    const std::string bytes(64, 'x');
    ArrivingText text(bytes.data(), std::nullopt, /*wakeBytes=*/16);
    text.arrived(8);
    ASSERT_EQ(text.more(0), 8u);
    size_t handed = 0;
    std::thread reader([&] { handed = text.more(8); });
    waitUntil([&] { return text.readerWaits(); });
    text.flush();
    EXPECT_TRUE(text.readerWaits()) << "woken with nothing new";
    text.arrived(12);
    EXPECT_TRUE(text.readerWaits()) << "woken short of its wake-up";
    text.flush();
    reader.join();
    EXPECT_EQ(handed, 12u);
    EXPECT_EQ(text.handedWhileArriving(), 12u);
}

// A reading refused as the text comes stops there: nested past the deepest level, or not JSON, the
// rest of the text (a megabyte here, which never ends) is not read, only waited out.
TEST(ArrivingAnswers, AReadingRefusedAsItComesReadsNoFurther) {
    const std::string tail = "[" + std::string(size_t(1) << 20, ' ');
    struct Case {
        const char* name;
        std::string head;
        bool tree;
    };
    const std::vector<Case> cases = {
        {"a tree nested too deep", jsoncases::nested("[", "", "", base::kMaxJsonDepth + 1), true},
        {"records nested too deep", "{\"list\":[" + jsoncases::nested("[", "", "", base::kMaxJsonDepth + 1),
         false},
        {"records not JSON", "{\"list\":[1,]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.head + tail;
        std::unique_ptr<char[]> bytes(new char[text.size()]);
        std::memcpy(bytes.get(), text.data(), text.size());
        ArrivingText arriving(bytes.get(), std::nullopt, /*wakeBytes=*/1);
        std::atomic<bool> done{false};
        std::thread reader([&] {
            Value tree;
            std::vector<RecordList> lists;
            if (c.tree)
                base::parseJson(arriving, tree);
            else
                base::parseJsonLists(arriving, tree, {{"list"}}, lists);
            done = true;
        });
        // The head, then the tail in pieces of 4 kB, each once the reader waits.
        size_t at = c.head.size();
        arriving.arrived(at);
        while (at < text.size()) {
            waitUntil([&] { return arriving.readerWaits(); });
            at = std::min(text.size(), at + 4096);
            arriving.arrived(at);
        }
        waitUntil([&] { return arriving.readerWaits(); });
        EXPECT_LT(arriving.handedWhileArriving(), c.head.size() + (size_t(64) << 10));
        EXPECT_FALSE(done);
        arriving.end(false);
        reader.join();
    }
}

} // namespace
