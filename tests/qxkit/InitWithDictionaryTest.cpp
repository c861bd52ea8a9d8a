#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "QXTools/Category/InitWithDictionary.h"

namespace {

using InitWithDictionary::Array;
using InitWithDictionary::ClassDescription;
using InitWithDictionary::Mappable;

// An element class found by the name of the array property that holds it.
class detailList : public Mappable {
public:
    std::optional<std::string> title;
    static const ClassDescription& description() {
        static const ClassDescription d{"detailList", [] { return std::make_shared<detailList>(); },
                                        [](ClassDescription& c) { c.property("title", &detailList::title); }};
        return d;
    }
    const ClassDescription& classDescription() const override { return description(); }
};

class Owner : public Mappable {
public:
    std::optional<std::string> name;
    static const ClassDescription& description() {
        static const ClassDescription d{"Owner", [] { return std::make_shared<Owner>(); },
                                        [](ClassDescription& c) { c.property("name", &Owner::name); }};
        return d;
    }
    const ClassDescription& classDescription() const override { return description(); }
};

class Record : public Mappable {
public:
    std::optional<std::string> text;
    int32_t count{0};
    uint32_t big{0};
    double rate{0};
    char flag{0};
    int64_t total{0};
    bool enabled{false};
    base::Value info;
    std::optional<Array> detailList;
    std::shared_ptr<Owner> owner;

    static const ClassDescription& description() {
        static const ClassDescription d{"Record", [] { return std::make_shared<Record>(); },
                                        [](ClassDescription& c) {
                                            c.property("text", &Record::text)
                                                .property("count", &Record::count)
                                                .property("big", &Record::big)
                                                .property("rate", &Record::rate)
                                                .property("flag", &Record::flag)
                                                .property("total", &Record::total)
                                                .property("enabled", &Record::enabled)
                                                .property("info", &Record::info, "NSDictionary")
                                                .property("detailList", &Record::detailList)
                                                .property("owner", &Record::owner);
                                        }};
        return d;
    }
    const ClassDescription& classDescription() const override { return description(); }
};

// A model that holds models of its own class as the elements of its array (a model property of its
// own class cannot be described: the description would need itself).
class Node : public Mappable {
public:
    std::optional<std::string> name;
    std::optional<Array> Node_;
    base::Value info;
    static const ClassDescription& description() {
        static const ClassDescription d{"Node", [] { return std::make_shared<Node>(); },
                                        [](ClassDescription& c) {
                                            c.property("name", &Node::name)
                                                .property("Node", &Node::Node_)
                                                .property("info", &Node::info, "id");
                                        }};
        return d;
    }
    const ClassDescription& classDescription() const override { return description(); }
};

// `levels` dictionaries nested under `key` (as a dictionary, or as the only element of an array),
// the innermost named "bottom". Built without recursion, however deep.
base::Value nested(int levels, const std::string& key, bool inArray) {
    base::Value v = {{"name", "bottom"}};
    for (int i = 1; i < levels; ++i) {
        base::Value outer = base::Value::object();
        if (inArray)
            outer[key] = base::Value::array({std::move(v)});
        else
            outer[key] = std::move(v);
        v = std::move(outer);
    }
    return v;
}

// Levels of a plain value's nesting, counted without recursion (every path).
int depthOf(const base::Value& v) {
    int deepest = 0;
    std::vector<std::pair<const base::Value*, int>> open{{&v, 1}};
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_array() && !value->is_object()) continue;
        deepest = std::max(deepest, depth);
        for (const auto& element : *value)
            open.emplace_back(&element, depth + 1);
    }
    return deepest;
}

TEST(InitWithDictionaryTest, NestingIsBoundLikeTheJsonReaderAndNeverOverflowsTheStack) {
    Node::description();
    constexpr int kDeep = 100000; // far past what any stack holds, one frame set per level
    const int limit = base::kMaxJsonDepth;

    // Models inside models: filled down to the limit, the rest left out.
    Node top;
    InitWithDictionary::initWithDict(top, nested(kDeep, "Node", true), "Node");
    int models = 1;
    const Node* at = &top;
    while (at->Node_ && !at->Node_->empty()) {
        at = static_cast<const Node*>(std::get<std::shared_ptr<Mappable>>(at->Node_->front()).get());
        ++models;
    }
    EXPECT_GE(models, limit);
    EXPECT_LE(models, limit + 1);
    EXPECT_FALSE(at->name.has_value()); // the bottom was never reached
    // Read back within the same bound (a dictionary and an array per model).
    EXPECT_LE(depthOf(InitWithDictionary::getDictionaryData(top)), 2 * limit);

    // A value property takes an entry as deep as the reader accepts, and keeps what it had when
    // the entry nests deeper.
    Node n;
    InitWithDictionary::initWithDict(n, {{"info", nested(limit, "k", false)}}, "Node");
    EXPECT_EQ(depthOf(n.info), limit);
    InitWithDictionary::initWithDict(n, {{"info", nested(kDeep, "k", false)}}, "Node");
    EXPECT_EQ(depthOf(n.info), limit);

    // The plain form of a value built deeper than any answer could be is cut at the limit.
    EXPECT_EQ(depthOf(InitWithDictionary::getObjectInternal(nested(kDeep, "k", true))), limit);
}

TEST(InitWithDictionaryTest, PropertiesAreDescribedInDeclarationOrderWithTheirTypeCodes) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& p : Record::description().properties())
        got.emplace_back(p.name, p.typeCode);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"text", "NSString"},
        {"count", "i"},
        {"big", "I"},
        {"rate", "d"},
        {"flag", "c"},
        {"total", "q"},
        {"enabled", "B"},
        {"info", "NSDictionary"},
        {"detailList", "NSArray"},
        {"owner", "Owner"},
    };
    EXPECT_EQ(got, expected);
}

TEST(InitWithDictionaryTest, ValuesAreConvertedByTheirPropertyType) {
    detailList::description(); // registers the element class
    Record r;
    const base::Value dict = {
        {"text", "说明"},
        {"count", "42.9"}, // integer value of a numeric text
        {"big", "4000000000"},
        {"rate", "12.5"}, // double value of a numeric text
        {"flag", 65},
        {"total", "9000000000"},
        {"enabled", "YES"},
        {"info", "a text stays a text"}, // not converted into a dictionary
        {"detailList", {"plain", {{"title", "第一期"}}, 7}},
        {"owner", {{"name", "张三"}, {"unknown", "x"}}},
        {"notAProperty", "ignored"},
    };
    InitWithDictionary::initWithDict(r, dict, "Record");
    EXPECT_EQ(r.text, "说明");
    EXPECT_EQ(r.count, 42);
    EXPECT_EQ(r.big, 4000000000u);
    EXPECT_DOUBLE_EQ(r.rate, 12.5);
    EXPECT_EQ(r.flag, 'A');
    EXPECT_EQ(r.total, 9000000000);
    EXPECT_TRUE(r.enabled);
    EXPECT_EQ(r.info, "a text stays a text");
    ASSERT_TRUE(r.detailList.has_value());
    ASSERT_EQ(r.detailList->size(), 2u); // the number has no class to become and is left out
    EXPECT_EQ(std::get<std::string>((*r.detailList)[0]), "plain");
    auto element =
        std::dynamic_pointer_cast<detailList>(std::get<std::shared_ptr<Mappable>>((*r.detailList)[1]));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->title, "第一期");
    ASSERT_TRUE(r.owner);
    EXPECT_EQ(r.owner->name, "张三");
}

TEST(InitWithDictionaryTest, UnfittingValuesLeaveThePropertyAsItWas) {
    Record r;
    r.text = "before";
    r.count = 7;
    r.flag = 'z';
    InitWithDictionary::initWithDict(
        r, {{"text", {{"a", 1}}}, {"count", nullptr}, {"flag", "Y"}, {"owner", "text"}, {"detailList", "x"}},
        "Record");
    EXPECT_EQ(r.text, "before");
    EXPECT_EQ(r.count, 7);
    EXPECT_EQ(r.flag, 'z');
    EXPECT_FALSE(r.owner);
    EXPECT_FALSE(r.detailList.has_value());

    // Not a dictionary, an unknown class, or another class's name: nothing happens.
    InitWithDictionary::initWithDict(r, "text", "Record");
    InitWithDictionary::initWithDict(r, {{"text", "x"}}, "NoSuchClass");
    InitWithDictionary::initWithDict(r, {{"name", "x"}, {"text", "x"}}, "Owner");
    EXPECT_EQ(r.text, "before");
}

TEST(InitWithDictionaryTest, DictionaryFormHasEveryPropertyAndNestedModelsAsDictionaries) {
    Record empty;
    const base::Value blank = InitWithDictionary::getDictionaryData(empty);
    EXPECT_TRUE(blank.contains("text"));
    EXPECT_TRUE(blank["text"].is_null());
    EXPECT_TRUE(blank["owner"].is_null());
    EXPECT_EQ(blank["count"], 0);
    EXPECT_EQ(blank.size(), 10u);

    detailList::description();
    Record r;
    const base::Value dict = {{"text", "t"},
                              {"count", 3},
                              {"detailList", {"plain", {{"title", "一"}}}},
                              {"owner", {{"name", "李四"}}},
                              {"info", {{"k", {1, "2"}}}}};
    InitWithDictionary::initWithDict(r, dict, "Record");
    const base::Value back = InitWithDictionary::getDictionaryData(r);
    EXPECT_EQ(back["detailList"], (base::Value{"plain", {{"title", "一"}}}));
    EXPECT_EQ(back["owner"], (base::Value{{"name", "李四"}}));
    EXPECT_EQ(back["info"], dict["info"]);
    EXPECT_EQ(back["count"], 3);

    // And back again: the same values.
    Record again;
    InitWithDictionary::initWithDict(again, back, "Record");
    EXPECT_EQ(InitWithDictionary::getDictionaryData(again), back);
}

} // namespace
