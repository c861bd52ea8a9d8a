#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeapBytes.h"
#include "JsonCases.h"
#include "base/Record.h"

using base::ListPath;
using base::RecordList;
using base::Value;

namespace {

using jsoncases::repeated;

// The tree parseJson builds, with the records put back where parseJsonLists left each list empty.
Value rejoined(Value tree, const std::vector<ListPath>& paths, const std::vector<RecordList>& lists) {
    for (size_t i = 0; i < paths.size(); ++i) {
        Value* at = &tree;
        for (const auto& key : paths[i]) {
            if (!at->is_object() || !at->contains(key)) {
                at = nullptr;
                break;
            }
            at = &(*at)[key];
        }
        if (!at || !at->is_array()) {
            EXPECT_TRUE(lists[i].empty()) << "records of a list the answer does not hold";
            continue;
        }
        EXPECT_TRUE(at->empty()) << "a list left in the tree";
        *at = lists[i].toValue();
    }
    return tree;
}

// A list answer read into records holds exactly what the tree held: the same tree around the lists
// and, in the records, the same elements in the same order, whatever their shape.
TEST(ListAnswers, RecordsHoldWhatTheTreeHeld) {
    const std::vector<jsoncases::ListCase> cases = jsoncases::listAnswers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value whole;
        ASSERT_TRUE(base::parseJson(c.text, whole));
        Value tree = "left over";
        std::vector<RecordList> lists(7);
        ASSERT_TRUE(base::parseJsonLists(c.text, tree, c.paths, lists));
        ASSERT_EQ(lists.size(), c.paths.size());
        for (size_t i = 0; i < lists.size(); ++i)
            EXPECT_EQ(lists[i].size(), c.records[i]) << i;
        const Value back = rejoined(tree, c.paths, lists);
        EXPECT_EQ(back, whole);
        // Same kinds of numbers and the same text, not only equal values.
        EXPECT_EQ(back.dump(), whole.dump());
    }
}

// What parseJson refuses, reading lists into records refuses for the same reason, and leaves
// nothing behind; what it accepts (fragments or not), this accepts.
TEST(ListAnswers, RefusedAsTheTreeIsRefused) {
    const std::vector<ListPath> paths = {{"result", "tenderBorrows"}};
    const std::vector<jsoncases::RefusalCase> cases = jsoncases::listRefusals();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value whole;
        base::JsonRefusal wholeWhy{}, why{};
        const bool accepted = base::parseJson(c.text, whole, c.fragments, &wholeWhy);
        Value tree = "left over";
        std::vector<RecordList> lists;
        EXPECT_EQ(base::parseJsonLists(c.text, tree, paths, lists, c.fragments, &why), accepted);
        ASSERT_EQ(lists.size(), 1u);
        if (accepted) continue;
        EXPECT_EQ(why, wholeWhy);
        EXPECT_TRUE(tree.is_null());
        EXPECT_TRUE(lists[0].empty());
    }
}

// A record reads back as the value it was made from, of the same kind, whatever the value.
TEST(ListAnswers, ARecordReadsBackItsValue) {
    const std::vector<Value> values = {
        Value(),
        Value(true),
        Value(std::numeric_limits<int64_t>::min()),
        Value(std::numeric_limits<uint64_t>::max()),
        Value(0.1),
        Value(-0.0),
        Value(3.0),
        Value(1e-300),
        Value(""),
        Value("中文 and \"quotes\""),
        Value(std::string(70000, 'x')),
        Value::array(),
        Value::object(),
        Value{{"a", Value::array({1, "2", nullptr})}, {"b", {{"c", 2.5}}}},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.dump().substr(0, 60));
        const Value back = base::Record(v).value();
        EXPECT_EQ(back, v);
        EXPECT_EQ(back.type(), v.type());
        EXPECT_EQ(back.dump(), v.dump());
    }
    // The list reads as the array of its records, and compares as its values do.
    const Value array = Value::array({1, "two", Value::object({{"three", 3}})});
    RecordList list(array);
    EXPECT_EQ(list.toValue(), array);
    EXPECT_EQ(list[2], array[2]);
    EXPECT_TRUE(list[3].is_null());
    EXPECT_EQ(list, RecordList(array));
    EXPECT_FALSE(list == RecordList(Value::array({1})));
    EXPECT_TRUE(RecordList(Value("not a list")).empty());
}

// A row reads the fields it shows from a record's bytes: each named field reads as it does from the
// whole value, whatever its kind and size (every form of number, text, list and dictionary the
// bytes can take), the fields not named are not in what it gets, and a record that is not a
// dictionary reads as null, from which every field reads as missing, as from the whole value.
TEST(ListAnswers, ARowReadsTheFieldsItShowsAsTheWholeValueHasThem) {
    Value wide = Value::object();
    for (int i = 0; i < 20; ++i)
        wide["k" + std::to_string(i)] = i;
    Value record = {
        {"", "the empty key"},
        {"borrowTitle", "票据-1"},
        {"companyName", std::string(300, 'c')},
        {"a", nullptr},
        {"b", true},
        {"c", false},
        {"d", -1},
        {"e", -200},
        {"f", -40000},
        {"g", std::numeric_limits<int64_t>::min()},
        {"h", 200},
        {"i", 60000},
        {"j", 4000000000u},
        {"k", std::numeric_limits<uint64_t>::max()},
        {"l", 0.5},
        {"m", std::string(31, 'm')},
        {"n", std::string(32, 'n')},
        {"o", std::string(70000, 'o')},
        {"p", Value::array({1, "2", Value::array({3})})},
        {"q", Value(std::vector<int>(70000, 7))},
        {"r", wide},
        {"s", Value::binary({1, 2, 3})},
        {"zz", "last"},
        {"中文", "后"},
    };
    const base::Record packed(record);
    // The whole value as the record reads it back (a positive number reads as unsigned, as a
    // parsed answer has it).
    const Value whole = packed.value();
    ASSERT_EQ(whole, record);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items())
        keys.push_back(key);
    // Each field alone, and every other one together.
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        const std::string_view one[] = {key};
        const Value got = packed.fields(one);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.at(key), whole.at(key));
        EXPECT_EQ(got.at(key).type(), whole.at(key).type());
    }
    std::vector<std::string_view> half;
    for (size_t i = 0; i < keys.size(); i += 2)
        half.push_back(keys[i]);
    half.push_back("missing");
    const Value got = packed.fields(half);
    EXPECT_EQ(got.size(), half.size() - 1);
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(got.contains(keys[i]), i % 2 == 0) << keys[i];
    for (const auto& key : half)
        EXPECT_EQ(base::text(got, std::string(key)), base::text(record, std::string(key))) << key;
    EXPECT_EQ(packed.fields({}), Value::object());
    EXPECT_EQ(base::Record(Value::object()).fields({"a"}), Value::object());
    EXPECT_TRUE(packed.isDictionary());
    // Not a dictionary.
    for (const Value& other : {Value(), Value("text"), Value::array({Value{{"a", 1}}}), Value(3)}) {
        const base::Record r(other);
        EXPECT_FALSE(r.isDictionary());
        EXPECT_TRUE(r.fields({"a"}).is_null());
        EXPECT_EQ(base::text(r.fields({"a"}), "a"), base::text(other, "a"));
    }
    // Through the list, as a row reads its record.
    RecordList list(Value::array({record, "x"}));
    EXPECT_EQ(list.fields(0, {"borrowTitle"}), (Value{{"borrowTitle", "票据-1"}}));
    EXPECT_TRUE(list.fields(1, {"borrowTitle"}).is_null());
    EXPECT_TRUE(list.fields(2, {"borrowTitle"}).is_null());
}

// What a row decodes is what it reads: a record padded with a million values costs it two fields
// of a few bytes, where the whole value decodes them all.
TEST(ListAnswers, ARowDecodesOnlyTheFieldsItReads) {
    Value record = {{"borrowTitle", "票据-1"},
                    {"aPad", Value(std::vector<int>(1000000, 1))},
                    {"companyName", "公司"},
                    {"zPad", Value(std::vector<int>(1000000, 2))}};
    const base::Record packed(record);
    base::RecordReads::reset();
    const Value row = packed.fields({"borrowTitle", "companyName"});
    EXPECT_EQ(row, (Value{{"borrowTitle", "票据-1"}, {"companyName", "公司"}}));
    EXPECT_EQ(base::RecordReads::now().fieldsDecoded, 2u);
    EXPECT_LE(base::RecordReads::now().bytesDecoded, 32u);
    base::RecordReads::reset();
    EXPECT_EQ(packed.value(), record);
    EXPECT_EQ(base::RecordReads::now().fieldsDecoded, 4u);
    EXPECT_GT(base::RecordReads::now().bytesDecoded, 2000000u);
    // The same record read from an answer's text, its keys out of order.
    const std::string text = R"({"list":[{"zPad":)" + record["zPad"].dump() +
                             R"(,"companyName":"公司","aPad":)" + record["aPad"].dump() +
                             R"(,"borrowTitle":"票据-1"}]})";
    Value tree;
    std::vector<RecordList> lists;
    ASSERT_TRUE(base::parseJsonLists(text, tree, {{"list"}}, lists));
    base::RecordReads::reset();
    EXPECT_EQ(lists[0].fields(0, {"borrowTitle", "companyName"}), row);
    EXPECT_EQ(base::RecordReads::now().fieldsDecoded, 2u);
    EXPECT_LE(base::RecordReads::now().bytesDecoded, 32u);
    EXPECT_GT(base::RecordReads::now().bytesSkipped, 2000000u);
}

// Records read from a text whose keeper keeps it alive read it where it stands: their list holds
// the keeper while it has records of it (and so do a copy of the list and a list it was appended
// to), and a record copied out of a list holds its own text. Read from a text that is not theirs
// to keep, the records read a copy, whatever becomes of the text.
TEST(ListAnswers, RecordsKeepTheTextTheyWereReadFrom) {
    const std::string element = R"({"borrowTitle":"票据-1","amount":"1000"})";
    const std::string answer = R"({"result":{"list":[)" + element + "," + element + R"(,1]}})";
    const std::vector<ListPath> paths = {{"result", "list"}};
    const Value whole = Value::parse(element);
    auto text = std::make_shared<std::string>(answer);
    const std::weak_ptr<std::string> kept = text;
    Value tree;
    std::vector<RecordList> lists;
    ASSERT_TRUE(base::parseJsonLists(*text, tree, paths, lists, true, nullptr, {}, text));
    text.reset();
    ASSERT_EQ(lists[0].size(), 3u);
    EXPECT_FALSE(kept.expired());
    RecordList copy = lists[0];
    RecordList appended(Value::array({2}));
    appended.append(std::move(lists[0]));
    lists.clear();
    EXPECT_FALSE(kept.expired());
    EXPECT_EQ(copy.fields(0, {"borrowTitle"}), (Value{{"borrowTitle", "票据-1"}}));
    EXPECT_EQ(appended[2], whole);
    EXPECT_EQ(appended[3], 1);
    const base::Record alone = copy.record(1);
    copy.clear();
    appended.clear();
    EXPECT_TRUE(kept.expired());
    EXPECT_EQ(alone.value(), whole);

    std::string passing = answer;
    ASSERT_TRUE(base::parseJsonLists(passing, tree, paths, lists));
    passing.assign(passing.size(), 'x');
    passing.clear();
    passing.shrink_to_fit();
    ASSERT_EQ(lists[0].size(), 3u);
    EXPECT_EQ(lists[0][0], whole);
    EXPECT_EQ(lists[0].fields(1, {"amount"}), (Value{{"amount", "1000"}}));
    EXPECT_EQ(lists[0][2], 1);
}

// The list reader reads the text itself and makes each element's text its record. Each item here
// stands as an element of the list, beside it in the tree, or both; the text is read as parseJson
// reads it (the same acceptance, the same refusal), each record takes no block of its own, and its
// fields read as the tree's element has them, whatever order the text gives them in.
TEST(ListAnswers, TheListReaderReadsTextAsTheTreeReaderDoes) {
    const std::vector<jsoncases::ItemCase> cases = jsoncases::textItems();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : jsoncases::itemTexts(c)) {
            Value whole;
            base::JsonRefusal wholeWhy{}, why{};
            const bool accepted = base::parseJson(text, whole, true, &wholeWhy);
            EXPECT_EQ(accepted, c.accepted);
            Value tree = "left over";
            std::vector<RecordList> lists;
            EXPECT_EQ(base::parseJsonLists(text, tree, {{"list"}}, lists, true, &why), accepted);
            ASSERT_EQ(lists.size(), 1u);
            if (!accepted) {
                EXPECT_EQ(why, wholeWhy);
                EXPECT_TRUE(tree.is_null());
                EXPECT_TRUE(lists[0].empty());
                continue;
            }
            const Value back = rejoined(tree, {{"list"}}, lists);
            EXPECT_EQ(back, whole);
            EXPECT_EQ(back.dump(), whole.dump());
            const Value& elements = whole["list"];
            ASSERT_EQ(lists[0].size(), elements.size());
            for (size_t i = 0; i < elements.size(); ++i) {
                EXPECT_EQ(lists[0].record(i).heapBytes(), 0u);
                EXPECT_EQ(lists[0].record(i).isDictionary(), elements[i].is_object());
                if (!elements[i].is_object()) continue;
                std::vector<std::string> keys;
                for (const auto& [key, value] : elements[i].items())
                    keys.push_back(key);
                const std::vector<std::string_view> named(keys.begin(), keys.end());
                EXPECT_EQ(lists[0].fields(i, named), elements[i]);
                // Each field alone.
                for (const auto& key : keys) {
                    const std::string_view one[] = {key};
                    EXPECT_EQ(lists[0].fields(i, one), (Value{{key, elements[i][key]}})) << key;
                }
            }
        }
    }
    // The text after a byte order mark is read, and a NUL byte after the value ends the text; a
    // broken mark, or a NUL byte inside the value, is refused.
    for (const auto& [text, accepted] : jsoncases::marksAndNuls()) {
        Value whole, tree;
        std::vector<RecordList> lists;
        EXPECT_EQ(base::parseJson(text, whole), accepted);
        EXPECT_EQ(base::parseJsonLists(text, tree, {{"list"}}, lists), accepted);
        EXPECT_EQ(lists[0].size(), accepted ? 1u : 0u);
    }
}

// An answer whose whole tree fits its budget is taken as parseJson takes it, even where its records
// cost more than the records' own budget: that budget bounds only what a tree too costly to build
// is read into.
TEST(ListAnswers, AnAnswerWhoseTreeFitsIsTakenWhateverItsRecordsCost) {
    base::JsonBudget budget;
    budget.floor = 0;
    budget.treePerTextByte = 40;
    budget.recordsPerTextByte = 1;
    budget.most = SIZE_MAX;
    const std::string text = "{\"list\":[" + repeated("{}", 1000) + "]}";
    Value whole, tree;
    ASSERT_TRUE(base::parseJson(text, whole, true, nullptr, budget));
    std::vector<RecordList> lists;
    ASSERT_TRUE(base::parseJsonLists(text, tree, {{"list"}}, lists, true, nullptr, budget));
    EXPECT_EQ(lists[0].size(), 1000u);
    EXPECT_GT(lists[0].heapBytes(), budget.recordBytes(text.size()));
}

// The memory budget is judged on what the whole tree would cost; that bounds what reading into
// records holds only while no list's records cost more than the tree of its elements would.
TEST(ListAnswers, RecordsCostNoMoreThanTheirTree) {
    const std::vector<std::pair<const char*, std::string>> lists = {
        {"empty records", repeated("{}", 100000)},
        {"empty lists", repeated("[]", 100000)},
        {"small numbers", repeated("1", 100000)},
        {"large numbers", repeated("-1234567890123", 100000)},
        {"short texts", repeated(R"("a")", 100000)},
        {"longer texts", repeated(R"("abcdefghijklmnopqrstu")", 100000)},
        {"records",
         repeated(R"({"borrowTitle":"票据-1","borrowRate":"12.00","amount":"1000000","x":1})", 20000)},
        {"nested", repeated(R"({"a":[{"b":[1,2]}],"c":{"d":"e"}})", 20000)},
    };
    for (const auto& [name, items] : lists) {
        SCOPED_TRACE(name);
        const std::string text = "{\"list\":[" + items + "]}";
        Value tree;
        std::vector<RecordList> records;
        ASSERT_TRUE(base::parseJsonLists(text, tree, {{"list"}}, records));
        EXPECT_LE(records[0].heapBytes(), base::jsonShape(text).treeBytes);
    }
}

// The list reader counts what it holds as it reads: the records (their room and the texts copied
// for them), the tree around the lists, and the element being read as its tree would cost, each
// counted before it is taken, as a block that grows counts its new room beside the old one. So an answer it
// refuses, as the tree reader refuses it, has made it hold no more than the budget of a text of
// that size: a 60 MB list of numbers built 96 MB before it was refused, an element of 30 million
// numbers 144 MB, and a 3 MB element of numbers 72 MB where its budget is 32. What its budget
// holds is taken as before.
TEST(ListAnswers, WhatTheReaderHoldsStaysWithinTheBudgetItRefusesAt) {
    const base::JsonBudget budget;
    const std::vector<jsoncases::HeldCase> cases = jsoncases::heldCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text();
        Value tree;
        std::vector<RecordList> lists;
        base::JsonRefusal why{};
        const size_t before = heapbytes::live();
        heapbytes::resetPeak();
        EXPECT_EQ(base::parseJsonLists(text, tree, {{"result", "tenderBorrows"}}, lists, true, &why),
                  c.taken);
        const size_t held = heapbytes::peak() - before;
        tree = Value();
        lists.clear();
        if (heapbytes::counting())
            EXPECT_LE(held, std::max(budget.treeBytes(text.size()), budget.recordBytes(text.size())))
                << held / 1048576 << " MB";
        if (c.taken) continue;
        EXPECT_EQ(why, base::JsonRefusal::TooCostly);
        base::JsonRefusal treeWhy{};
        EXPECT_FALSE(base::parseJson(text, tree, true, &treeWhy));
        EXPECT_EQ(treeWhy, base::JsonRefusal::TooCostly);
    }
}

} // namespace
