// The region table: the shipped SYS_AREA.xml read into its tree, and the reader's rules on small
// tables written for each case (order of records, levels, parents, names, malformed files).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DYCAddress.h"
#include "base/Settings.h"

namespace {

// Stands in for the delegate. It counts addressList calls and keeps the last list, so a reader
// that gives up leaves `calls` at 0.
class Collector : public DYCAddressDelegate {
public:
    void addressList(std::vector<std::shared_ptr<Address>>& array) override {
        ++calls;
        provinces = array;
    }
    int calls{0};
    std::vector<std::shared_ptr<Address>> provinces;
};

class RegionTableTest : public ::testing::Test {
protected:
    void TearDown() override {
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    // Reads the table; `read` is what handlerAddress answered.
    std::shared_ptr<Collector> readTable(bool& read) {
        auto collector = std::make_shared<Collector>();
        DYCAddress reader;
        reader.dataDelegate = collector;
        read = reader.handlerAddress();
        return collector;
    }
    // For tables that must read: a false answer from handlerAddress fails the test here.
    std::shared_ptr<Collector> readTable() {
        bool read = false;
        auto collector = readTable(read);
        EXPECT_TRUE(read);
        return collector;
    }

    // Makes `xml` the app's region table (nothing written when `xml` is null).
    void useTable(const char* xml) {
        // One folder per test. Later calls reuse it and only swap the file.
        if (folder_.empty()) {
            char pattern[] = "/tmp/region-table-XXXXXX";
            folder_ = mkdtemp(pattern);
        }
        // The old file is removed first so that a null `xml` leaves none; removing a file that is
        // not there returns false without throwing.
        std::filesystem::remove(folder_ / "SYS_AREA.xml");
        if (xml) std::ofstream(folder_ / "SYS_AREA.xml") << xml;
        base::Settings::shared().setOverride("resourcesDir", folder_.string());
    }

    // All four fields are taken as text, so a case can write a LEVEL such as "x3" or " +3".
    static std::string record(const std::string& id, const std::string& name, const std::string& level,
                              const std::string& parent) {
        return "<RECORD><AREA_ID>" + id + "</AREA_ID><NAME>" + name + "</NAME><LEVEL>" + level +
               "</LEVEL><PARENT_ID>" + parent + "</PARENT_ID></RECORD>\n";
    }
    static std::string table(const std::string& records) { return "<RECORDS>\n" + records + "</RECORDS>\n"; }

    static std::vector<std::string> names(const std::vector<std::shared_ptr<Address>>& list) {
        std::vector<std::string> out;
        for (const auto& a : list)
            out.push_back(a->name);
        return out;
    }

private:
    std::filesystem::path folder_;
};

// No useTable call, so the default resourcesDir and its shipped table are read.
TEST_F(RegionTableTest, TheShippedTableHoldsEveryProvinceCityAndCountyOfChinaByDivisionCode) {
    auto table = readTable();
    ASSERT_EQ(table->calls, 1);
    const auto& provinces = table->provinces;
    ASSERT_EQ(provinces.size(), 31u);

    // It starts as the address form expects.
    EXPECT_EQ(provinces[0]->name, "北京市");
    ASSERT_FALSE(provinces[0]->sonAddress.empty());
    EXPECT_EQ(provinces[0]->sonAddress[0]->name, "北京市");
    ASSERT_FALSE(provinces[0]->sonAddress[0]->sonAddress.empty());
    EXPECT_EQ(provinces[0]->sonAddress[0]->sonAddress[0]->name, "东城区");
    EXPECT_EQ(provinces[0]->sonAddress[0]->sonAddress[0]->areaId, 110101);

    size_t cities = 0, counties = 0;
    std::set<int64_t> ids;
    for (const auto& p : provinces) {
        EXPECT_EQ(p->level, 2);
        // Province ids are multiples of 10000. A city or county shares the first two digits, e.g.
        // 440300 / 10000 = 44 = 440000 / 10000 for 深圳市 under 广东省.
        EXPECT_EQ(p->areaId % 10000, 0) << p->name;
        EXPECT_FALSE(p->sonAddress.empty()) << p->name;
        EXPECT_TRUE(ids.insert(p->areaId).second) << p->name;
        for (const auto& c : p->sonAddress) {
            ++cities;
            EXPECT_EQ(c->level, 3);
            EXPECT_EQ(c->parentId, p->areaId);
            EXPECT_EQ(c->areaId / 10000, p->areaId / 10000) << c->name;
            EXPECT_FALSE(c->name.empty());
            // The placeholder name 市辖区 must never reach the city wheel.
            EXPECT_NE(c->name, "市辖区");
            EXPECT_FALSE(c->sonAddress.empty()) << c->name;
            for (const auto& d : c->sonAddress) {
                ++counties;
                EXPECT_EQ(d->level, 4);
                EXPECT_EQ(d->parentId, c->areaId);
                EXPECT_EQ(d->areaId / 10000, p->areaId / 10000) << d->name;
                EXPECT_FALSE(d->name.empty());
            }
        }
    }
    EXPECT_GT(cities, 330u);
    EXPECT_GT(counties, 2800u);

    // The four municipalities read the same at their city level; Chongqing's counties join its districts.
    auto find = [](const std::vector<std::shared_ptr<Address>>& list, const std::string& name) {
        for (const auto& a : list)
            if (a->name == name) return a;
        return std::shared_ptr<Address>();
    };
    // Each municipality has exactly one city, named like itself, which is why the picker's second
    // wheel first shows 北京市 again.
    for (const char* municipality : {"北京市", "天津市", "上海市", "重庆市"}) {
        auto p = find(provinces, municipality);
        ASSERT_TRUE(p) << municipality;
        ASSERT_EQ(p->sonAddress.size(), 1u) << municipality;
        EXPECT_EQ(p->sonAddress[0]->name, municipality);
    }
    auto chongqing = find(provinces, "重庆市")->sonAddress[0];
    EXPECT_TRUE(find(chongqing->sonAddress, "渝中区"));
    EXPECT_TRUE(find(chongqing->sonAddress, "城口县"));
    auto guangdong = find(provinces, "广东省");
    ASSERT_TRUE(guangdong);
    auto shenzhen = find(guangdong->sonAddress, "深圳市");
    ASSERT_TRUE(shenzhen);
    EXPECT_EQ(shenzhen->areaId, 440300);
    EXPECT_TRUE(find(shenzhen->sonAddress, "南山区"));
    EXPECT_TRUE(find(provinces, "新疆维吾尔自治区"));
}

TEST_F(RegionTableTest, RecordsArePlacedByLevelUnderParentsReadBeforeThem) {
    struct Case {
        const char* name;
        std::string records;
        // Provinces, each as "name:city/county,county;city" of what the tree holds.
        std::string expected;
    };
    // Provinces are joined by " | ", each as its name, ":", cities split by ";" and each city's
    // counties after "/" split by ",". For example, one province with one city and two counties
    // gives "省:市/县甲,县乙".
    auto describe = [](const std::vector<std::shared_ptr<Address>>& provinces) {
        std::string out;
        for (const auto& p : provinces) {
            if (!out.empty()) out += " | ";
            out += p->name + ":";
            for (size_t i = 0; i < p->sonAddress.size(); ++i) {
                if (i) out += ";";
                out += p->sonAddress[i]->name;
                for (size_t j = 0; j < p->sonAddress[i]->sonAddress.size(); ++j)
                    out += (j ? "," : "/") + p->sonAddress[i]->sonAddress[j]->name;
            }
        }
        return out;
    };
    // A record is placed only if its parent was read earlier. In the first case 县甲 names 11 before
    // 市 exists and is lost, while 县乙, after it, is kept.
    const Case cases[] = {
        {"county before its city is dropped, after it is kept",
         record("1", "省", "2", "0") + record("111", "县甲", "4", "11") + record("11", "市", "3", "1") +
             record("112", "县乙", "4", "11"),
         "省:市/县乙"},
        {"a city before its province is dropped", record("11", "市", "3", "1") + record("1", "省", "2", "0"),
         "省:"},
        {"LEVEL '3 ' is a city, a LEVEL starting with a letter is dropped",
         record("1", "省", "2", "0") + record("11", "甲市", "3 ", "1") + record("12", "乙市", "x3", "1") +
             record("13", "丙市", " +3", "1"),
         "省:甲市;丙市"},
        {"levels other than 2, 3, 4 and a record without LEVEL are dropped",
         record("1", "省", "2", "0") + record("11", "市", "5", "1") +
             "<RECORD><AREA_ID>12</AREA_ID><NAME>无级</NAME><PARENT_ID>1</PARENT_ID></RECORD>\n",
         "省:"},
        {"two provinces with one id both get the city, and its county once",
         record("1", "甲省", "2", "0") + record("1", "乙省", "2", "0") + record("11", "市", "3", "1") +
             record("111", "县", "4", "11"),
         "甲省:市/县 | 乙省:市/县"},
        {"elements of other names, attributes and comments are not looked at",
         "<RECORD kind=\"x\"><AREA_ID>1</AREA_ID><NAME>省</NAME><OTHER>9</OTHER><LEVEL>2</LEVEL></RECORD>\n"
         "<!-- a note --><ITEM><RECORD><AREA_ID>11</AREA_ID><NAME>市</NAME><LEVEL>3</LEVEL>"
         "<PARENT_ID>1</PARENT_ID></RECORD></ITEM>\n",
         "省:市"},
        {"a record still open when the next starts is abandoned",
         "<RECORD><AREA_ID>1</AREA_ID><NAME>弃</NAME><LEVEL>2</LEVEL>" + record("2", "省", "2", "0") +
             "</RECORD>\n",
         "省"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected = c.expected;
        // An expectation without ':' names a province with no cities, so "省" is compared as "省:".
        if (expected.find(':') == std::string::npos) expected += ":";
        useTable(table(c.records).c_str());
        auto read = readTable();
        EXPECT_EQ(describe(read->provinces), expected);
    }
}

TEST_F(RegionTableTest, AFieldIsTheWholeTextOfItsElement) {
    // AREA_ID " 12abc" reads 12, with the leading space and trailing letters ignored. INDEX_CHAR
    // keeps its spaces, and &amp; is decoded while the spaces around 河&北 stay.
    useTable(R"(<?xml version="1.0" encoding="UTF-8"?>
<RECORDS>
<RECORD><AREA_ID> 12abc</AREA_ID><NAME>北<![CDATA[插入]]>京<!-- 注 -->市</NAME><INDEX_CHAR> B </INDEX_CHAR><LEVEL>2</LEVEL>
  <HOT>1</HOT><COMMEND>-2</COMMEND><POST_CODE>100000</POST_CODE><AREA_CODE>110000</AREA_CODE><FATHER_CODE>0</FATHER_CODE></RECORD>
<RECORD><AREA_ID>13</AREA_ID><NAME><![CDATA[天津市]]></NAME><LEVEL>2</LEVEL></RECORD>
<RECORD><AREA_ID>14</AREA_ID><NAME>  河&amp;北  </NAME><LEVEL>2</LEVEL></RECORD>
<RECORD><AREA_ID>15</AREA_ID><LEVEL>2</LEVEL></RECORD>
</RECORDS>)");
    auto read = readTable();
    ASSERT_EQ(read->provinces.size(), 4u);
    const auto& first = *read->provinces[0];
    EXPECT_EQ(first.areaId, 12);
    // Text around a CDATA section and a comment makes one name; the CDATA text is not part of it.
    EXPECT_EQ(first.name, "北京市");
    EXPECT_EQ(first.indexChar, " B ");
    EXPECT_EQ(first.hot, 1);
    EXPECT_EQ(first.commend, -2);
    EXPECT_EQ(first.postCode, 100000);
    EXPECT_EQ(first.areaCode, 110000);
    EXPECT_EQ(first.fatherCode, 0);
    // A name only in CDATA, and a record without NAME, read "".
    EXPECT_EQ(read->provinces[1]->name, "");
    EXPECT_EQ(read->provinces[2]->name, "  河&北  ");
    EXPECT_EQ(read->provinces[3]->name, "");
    // A field that is missing reads "", as indexChar does here.
    EXPECT_EQ(read->provinces[3]->indexChar, "");
}

TEST_F(RegionTableTest, AnEmptyDocumentDeliversAnEmptyListAndABrokenOneNone) {
    // An empty root still counts as read: the delegate is called once with an empty list.
    useTable("<RECORDS>\n</RECORDS>\n");
    bool read = false;
    auto empty = readTable(read);
    EXPECT_TRUE(read);
    EXPECT_EQ(empty->calls, 1);
    EXPECT_TRUE(empty->provinces.empty());

    // The initializer_list type is spelled out because nullptr and string literals would not
    // deduce one element type. The four cases are an empty file, an unclosed document, text that
    // is not XML and no file; each returns false and never calls the delegate.
    for (const char* broken : std::initializer_list<const char*>{
             "", "<RECORDS><RECORD><NAME>北京市</NAME></RECORD>", "not xml at all", nullptr}) {
        SCOPED_TRACE(broken ? broken : "(no file)");
        useTable(broken);
        auto none = readTable(read);
        EXPECT_FALSE(read);
        EXPECT_EQ(none->calls, 0);
    }
}

} // namespace
