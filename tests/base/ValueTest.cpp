#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonCases.h"
#include "base/Record.h"
#include "base/Value.h"

using base::Value;

namespace {

struct Reading {
    const char* json;
    const char* text;
    int64_t integer;
    double dbl;
    bool boolean;
};

// Awkward server values read through every reader; none may throw.
TEST(ValueReaders, AwkwardServerValues) {
    const Reading cases[] = {
        {R"({})", "", 0, 0, false},           // missing
        {R"({"k": null})", "", 0, 0, false},  // null
        {R"({"k": 12})", "12", 12, 12, true}, // number where text expected
        {R"({"k": 12.5})", "12.5", 12, 12.5, true},
        {R"({"k": 0.1})", "0.1", 0, 0.1, true},
        {R"({"k": "12abc"})", "12abc", 12, 12, true},          // leading digits taken
        {R"({"k": "  -7.25x"})", "  -7.25x", -7, -7.25, true}, // leading blanks skipped
        {R"({"k": "abc"})", "abc", 0, 0, false},               // garbage reads 0
        {R"({"k": ""})", "", 0, 0, false},
        {R"({"k": {"a": 1}})", "", 0, 0, false}, // nested object
        {R"({"k": [1, 2]})", "", 0, 0, false},
        {R"({"k": true})", "1", 1, 1, true},
        {R"({"k": "YES"})", "YES", 0, 0, true},
        {R"({"k": "0001"})", "0001", 1, 1, true},
        {R"({"k": "99999999999999999999"})", "99999999999999999999", INT64_MAX, 1e20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        Value v = Value::parse(c.json);
        EXPECT_EQ(base::text(v, "k"), c.text);
        EXPECT_EQ(base::integerValue(v, "k"), c.integer);
        EXPECT_DOUBLE_EQ(base::doubleValue(v, "k"), c.dbl);
        EXPECT_EQ(base::boolValue(v, "k"), c.boolean);
    }
}

TEST(ValueReaders, NonDictionaryContainersReadAsMissing) {
    for (const char* json : {"[1,2]", "\"text\"", "null", "3"}) {
        Value v = Value::parse(json);
        EXPECT_EQ(base::text(v, "k"), "");
        EXPECT_EQ(base::integerValue(v, "k"), 0);
        EXPECT_TRUE(base::entry(v, "k").is_null());
    }
    EXPECT_TRUE(base::isDictionary(Value::object()));
    EXPECT_FALSE(base::isDictionary(Value::array()));
    EXPECT_TRUE(base::isArray(Value::array()));
}

TEST(ValueReaders, ParseJsonNeverThrows) {
    Value out;
    EXPECT_FALSE(base::parseJson("{broken", out));
    EXPECT_TRUE(out.is_null());
    EXPECT_TRUE(base::parseJson("\"fragment\"", out, true));
    EXPECT_EQ(out, "fragment");
    EXPECT_FALSE(base::parseJson("\"fragment\"", out, false));
    EXPECT_TRUE(base::parseJson("[1]", out, false));
}

// Copying, comparing or writing a value recurses once per level: text nested deeper than a few
// hundred levels is refused where it is read, before anything can copy it.
TEST(ValueReaders, ParseJsonRefusesTextNestedTooDeep) {
    const std::vector<jsoncases::DepthCase> cases = jsoncases::depthCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value out = "left over";
        EXPECT_EQ(base::parseJson(c.text, out), c.accepted);
        EXPECT_EQ(out.is_null(), !c.accepted);
    }
}

// What a parsed tree may cost is bounded by its text (ten times it), and no lower than the floor
// (kTreeBytesFloor): an answer of a few hundred kilobytes is taken whatever its shape, and one of a
// few megabytes whose tree would cost more than ten times its text is refused before it is built.
// Lists read into records are counted as the records hold them (four times the text, the same
// floor): a million empty objects are taken as records, cheap to hold, while millions of one-digit
// items cost more than the records may.
TEST(ValueReaders, AnAnswerWhoseTreeCostsTooMuchForItsTextIsRefused) {
    const std::vector<jsoncases::CostCase> cases = jsoncases::costCases();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t cost = base::jsonShape(c.text).treeBytes;
        // More than ten times its text in tree; for the refused ones a text well within the floor and
        // a tree past it: it is the tree's cost that refuses them, not the text's length.
        EXPECT_GT(cost, c.text.size() * 10);
        if (!c.asTree) {
            EXPECT_LT(c.text.size(), base::kTreeBytesFloor);
            EXPECT_GT(cost, base::kTreeBytesFloor);
        }
        Value out = "left over";
        base::JsonRefusal why = base::JsonRefusal::Malformed;
        EXPECT_EQ(base::parseJson(c.text, out, true, &why), c.asTree);
        Value tree = "left over";
        std::vector<base::RecordList> lists;
        base::JsonRefusal listsWhy = base::JsonRefusal::Malformed;
        EXPECT_EQ(base::parseJsonLists(c.text, tree, {{"result", "list"}}, lists, true, &listsWhy),
                  c.asRecords);
        if (c.asTree) {
            EXPECT_FALSE(out["result"]["list"].empty());
        } else {
            EXPECT_EQ(why, base::JsonRefusal::TooCostly);
            EXPECT_TRUE(out.is_null());
        }
        if (c.asRecords) {
            ASSERT_EQ(lists.size(), 1u);
            EXPECT_FALSE(lists[0].empty());
        } else {
            EXPECT_EQ(listsWhy, base::JsonRefusal::TooCostly);
            EXPECT_TRUE(tree.is_null());
        }
    }
}

} // namespace
