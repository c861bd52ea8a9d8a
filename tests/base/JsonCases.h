#pragma once
// The answers the JSON readers are tried with: read whole by RecordTest and ValueTest, and the same
// tables read as they arrive in pieces by ArrivingTextTest.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Record.h"
#include "base/Value.h"

namespace jsoncases {

using base::ListPath;

// `n` copies of `item` separated by commas. Built by doubling, so a text of millions of items
// takes a few block copies (the tests' own code is not optimised).
inline std::string repeated(const std::string& item, int n) {
    if (n <= 0) return {};
    const std::string unit = "," + item;
    const size_t units = size_t(n) - 1;
    std::string out;
    out.reserve(item.size() + unit.size() * units);
    out += item;
    if (units == 0) return out;
    out += unit;
    // out holds the item and `have` units; each step appends the units it already has.
    size_t have = 1;
    while (have < units) {
        const size_t more = std::min(have, units - have);
        out.append(out.data() + item.size(), more * unit.size());
        have += more;
    }
    return out;
}

inline std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                          int depth) {
    std::string out;
    out.reserve((open.size() + close.size()) * size_t(depth) + inner.size());
    for (int i = 0; i < depth; ++i)
        out += open;
    out += inner;
    for (int i = 0; i < depth; ++i)
        out += close;
    return out;
}

// List answers the list reader takes, with the records each named list holds.
struct ListCase {
    const char* name;
    std::string text;
    std::vector<ListPath> paths;
    std::vector<size_t> records; // per path
};

inline std::vector<ListCase> listAnswers() {
    const std::vector<ListPath> twoLists = {{"result", "tenderBorrows"}, {"result", "bannerList"}};
    return {
        {"an envelope with both lists",
         R"({"code":"0","message":"成功","result":{"totalPage":"3","tenderBorrows":[{"borrowTitle":"票据-1",
         "borrowRate":"12.00","amount":1000000,"rate":7.25,"open":true,"tags":["新","热"],"user":{"name":"张"}},
         {"borrowTitle":"票据-2","remain":null,"big":18446744073709551615,"small":-9223372036854775808,
         "tiny":-0.0,"exp":1.5e300,"esc":"a\"b\\c\u0001\ud83d\ude00"}],"bannerList":[{"bannerUrl":"x"}]}})",
         twoLists,
         {2, 1}},
        {"elements of every kind",
         R"({"result":{"tenderBorrows":[1,"two",null,true,[3,[4]],{},[],-5,2.5]}})",
         twoLists,
         {9, 0}},
        {"an empty list", R"({"result":{"tenderBorrows":[],"bannerList":[]}})", twoLists, {0, 0}},
        {"no list where one is named",
         R"({"result":{"tenderBorrows":"none","bannerList":{"a":[1]}}})",
         twoLists,
         {0, 0}},
        {"the result is a list", R"({"code":"0","result":[{"tenderBorrows":[1,2]}]})", twoLists, {0, 0}},
        {"a key given twice keeps its later list",
         R"({"result":{"tenderBorrows":[1,2,3],"tenderBorrows":[4]}})",
         twoLists,
         {1, 0}},
        {"a parent given twice keeps its later value",
         R"({"result":{"tenderBorrows":[1,2,3]},"result":{"totalPage":"1"}})",
         twoLists,
         {0, 0}},
        {"the same key deeper is not the list",
         R"({"result":{"x":{"tenderBorrows":[1,2]},"tenderBorrows":[9]}})",
         twoLists,
         {1, 0}},
        {"a list at the top", R"({"list":[{"a":1},{"a":2}],"n":2})", {{"list"}}, {2}},
        {"no places named", R"({"result":{"tenderBorrows":[1,2]}})", {}, {}},
        {"a fragment", R"("text")", twoLists, {0, 0}},
        {"a top-level list", R"([{"a":1}])", twoLists, {0, 0}},
        {"many records",
         R"({"result":{"tenderBorrows":[)" + repeated(R"({"id":"1","t":"长标题文字"})", 5000) + "]}}",
         twoLists,
         {5000, 0}},
    };
}

// Texts refused (or, fragments allowed, taken) by the tree reader, read into the list
// {"result","tenderBorrows"}.
struct RefusalCase {
    const char* name;
    std::string text;
    bool fragments;
};

inline std::vector<RefusalCase> listRefusals() {
    std::string deep;
    for (int i = 0; i <= base::kMaxJsonDepth; ++i)
        deep += "[";
    deep += "1";
    for (int i = 0; i <= base::kMaxJsonDepth; ++i)
        deep += "]";
    return {
        {"broken", R"({"result":{"tenderBorrows":[{"a":1},{"b":)", true},
        {"garbage after", R"({"result":{"tenderBorrows":[1]}} x)", true},
        {"an element nested too deep", R"({"result":{"tenderBorrows":[)" + deep + "]}}", true},
        {"deep beside the list", R"({"result":{"tenderBorrows":[1],"other":)" + deep + "}}", true},
        {"millions of empty records", R"({"result":{"tenderBorrows":[)" + repeated("{}", 3000000) + "]}}",
         true},
        {"millions of empty items beside the list",
         R"({"result":{"tenderBorrows":[{"a":"1"}],"other":[)" + repeated("{}", 3000000) + "]}}", true},
        {"a fragment where none is allowed", R"("text")", false},
        {"a fragment allowed", R"(12)", true},
        {"an object where none is allowed", R"({"result":{"tenderBorrows":[1]}})", false},
    };
}

// Items of text, each read as an element of the list {"list"}, beside it, or both (itemTexts()):
// every escape, sequence, number and word the readers meet, taken or refused.
struct ItemCase {
    const char* name;
    std::string item;
    bool accepted;
};

inline std::vector<ItemCase> textItems() {
    // An element nested to the deepest level allowed in {"list":[...]}; the items past it are nested
    // two levels deeper, past the limit wherever they stand.
    std::string deep;
    for (int i = 0; i < base::kMaxJsonDepth - 2; ++i)
        deep += "[";
    deep += "1";
    for (int i = 0; i < base::kMaxJsonDepth - 2; ++i)
        deep += "]";
    std::string deepObjects; // the same with dictionaries
    for (int i = 0; i < base::kMaxJsonDepth - 2; ++i)
        deepObjects += "{\"a\":";
    deepObjects += "1";
    for (int i = 0; i < base::kMaxJsonDepth - 2; ++i)
        deepObjects += "}";
    return {
        {"escapes", R"("\"\\\/\b\f\n\r\t")", true},
        {"escaped letters, upper and lower hex", R"("\u0041\u00e9\u4E2D\uFFFF")", true},
        {"a surrogate pair", R"("\ud83d\ude00 and \uD83D\uDE00")", true},
        {"an escaped NUL", R"({"a\u0000b":"x\u0000y"})", true},
        {"a lone high surrogate", R"("\ud83d")", false},
        {"a high surrogate before a letter", R"("\ud83d\u0041")", false},
        {"a high surrogate before a plain character", R"("\ud83dx")", false},
        {"a lone low surrogate", R"("\ude00")", false},
        {"a short escape", R"("\u12")", false},
        {"an unknown escape", R"("\x41")", false},
        {"a raw control character", "\"a\x01\"", false},
        {"a raw NUL", std::string("\"a\0b\"", 5), false},
        {"raw UTF-8 of every length", "\"a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\"", true},
        {"an overlong form", "\"\xc0\x80\"", false},
        {"an encoded surrogate", "\"\xed\xa0\x80\"", false},
        {"past U+10FFFF", "\"\xf4\x90\x80\x80\"", false},
        {"a cut sequence", "\"\xe4\xb8\"", false},
        {"a lone continuation byte", "\"\x80\"", false},
        {"numbers of every kind",
         "[0,-0,1,127,128,255,256,65535,65536,4294967295,4294967296,18446744073709551615,-1,-32,-33,-128,"
         "-129,-32768,-32769,-2147483648,-2147483649,-9223372036854775808]",
         true},
        {"integers past 64 bits read as doubles", "[18446744073709551616,-9223372036854775809,1e2]", true},
        {"fractions and exponents",
         "[1.5,-0.0,0.1,1E+2,1e-2,2.5e-400,3.4028234663852886e38,1.7976931348623157e308]", true},
        {"a number too large for a double", "1e400", false},
        {"a leading zero", "01", false},
        {"a point without digits", "1.", false},
        {"an exponent without digits", "1e+", false},
        {"a lone minus", "-", false},
        {"a plus", "+1", false},
        {"a point first", ".5", false},
        {"literals", R"([true,false,null])", true},
        {"a cut literal", "tru", false},
        {"a longer word", "nulls", false},
        {"keys out of order and given twice", R"({"b":1,"a":{"z":1,"y":2,"z":3},"b":[2],"":0})", true},
        {"a long value given first", R"({"k":"a text long enough to put the record apart","k":1})", true},
        {"empty containers", R"([{},[],{"a":{}}])", true},
        {"white space everywhere", "\t{ \"a\" :\r\n[ 1 , 2 ] , \"b\"\n:\"c\" }\n", true},
        {"a form feed as white space", "\f1", false},
        {"a trailing comma in an array", "[1,]", false},
        {"a trailing comma in a dictionary", R"({"a":1,})", false},
        {"a key that is not a string", "{a:1}", false},
        {"a missing colon", R"({"a" 1})", false},
        {"a cut dictionary", R"({"a":1)", false},
        {"a cut string", R"("abc)", false},
        {"nested to the deepest level", deep, true},
        {"nested past the deepest level", "[[" + deep + "]]", false},
        {"dictionaries nested to the deepest level", deepObjects, true},
        {"dictionaries nested past the deepest level", "{\"a\":{\"a\":" + deepObjects + "}}", false},
    };
}

// The texts an item is tried in: twice in the list, beside it and in it, beside a list of one.
inline std::vector<std::string> itemTexts(const ItemCase& c) {
    return {"{\"list\":[" + c.item + "," + c.item + "]}", "{\"n\":" + c.item + ",\"list\":[" + c.item + "]}",
            "{\"n\":" + c.item + ",\"list\":[1]}"};
}

// A byte order mark, and NUL bytes that end the text or break it: whether the text of {"list":[1]}
// around them is taken.
inline std::vector<std::pair<std::string, bool>> marksAndNuls() {
    return {{"\xef\xbb\xbf{\"list\":[1]}", true},
            {"\xef\xbb{\"list\":[1]}", false},
            {std::string("{\"list\":[1]} \0 garbage", 22), true},
            {std::string("{\"list\":[1\0]}", 13), false},
            {std::string("{\"list\":[1]}\0", 13) + std::string(size_t(base::kMaxJsonDepth) + 1, '['), false}};
}

// Texts nested to the deepest level the tree reader takes, and past it.
struct DepthCase {
    std::string name;
    std::string text;
    bool accepted;
};

inline std::vector<DepthCase> depthCases() {
    const int limit = base::kMaxJsonDepth;
    return {
        {"arrays at the limit", nested("[", "1", "]", limit), true},
        {"arrays one past it", nested("[", "1", "]", limit + 1), false},
        {"objects at the limit", nested("{\"a\":", "1", "}", limit), true},
        {"objects one past it", nested("{\"a\":", "1", "}", limit + 1), false},
        {"mixed one past it", nested("{\"list\":[", "{}", "]}", limit / 2), false},
        {"a hostile answer", R"({"code":"0","result":{"bannerList":)" + nested("[", "", "]", 100000) + "}}",
         false},
        // Brackets inside strings are text, however many; escaped quotes do not end the string.
        {"brackets in a string", "[\"\\\"" + std::string(100000, '[') + "\"]", true},
        {"wide, not deep", R"([[1],[[2]],{"a":[3]},[],[]])", true},
    };
}

// Answers whose tree costs more than ten times their text: taken or refused as a tree, and as
// records of {"result","list"}.
struct CostCase {
    const char* name;
    std::string text;
    bool asTree;
    bool asRecords;
};

inline std::vector<CostCase> costCases() {
    auto listOf = [](const std::string& item, int n) {
        return R"({"result":{"list":[)" + repeated(item, n) + "]}}";
    };
    return {
        {"a hundred thousand empty objects (300 KB)", listOf("{}", 100000), true, true},
        {"a million empty objects (3 MB)", listOf("{}", 1000000), false, true},
        {"three million one-digit items (6 MB)", listOf("1", 3000000), false, false},
    };
}

// A list of a million texts of 14 characters (each record held in itself, the list's room just
// enough for them and one more) and one of `mb` MB.
inline std::string textsAndOne(size_t mb) {
    return R"({"result":{"tenderBorrows":[)" + repeated(R"("abcdefghijklmn")", (1 << 20) - 1) + R"(,")" +
           std::string(mb << 20, 'a') + R"("]}})";
}

// Answers that take the list reader to its budget, read into {"result","tenderBorrows"}: taken or
// refused (as too costly) having held no more than that budget.
struct HeldCase {
    const char* name;
    std::function<std::string()> text;
    bool taken;
};

inline std::vector<HeldCase> heldCases() {
    return {
        {"a 60 MB list of numbers",
         [] { return R"({"result":{"tenderBorrows":[)" + repeated("1", 30000000) + "]}}"; }, false},
        {"an element of 30 million numbers",
         [] { return R"({"result":{"tenderBorrows":[[)" + repeated("1", 30000000) + "]]}}"; }, false},
        {"a 3 MB element of numbers",
         [] { return R"({"result":{"tenderBorrows":[[)" + repeated("1", 1500000) + "]]}}"; }, false},
        {"a 3 MB element of small dictionaries",
         [] { return R"({"result":{"tenderBorrows":[[)" + repeated(R"({"a":1})", 430000) + "]]}}"; }, false},
        {"a 3 MB element of empty texts",
         [] { return R"({"result":{"tenderBorrows":[[)" + repeated(R"("")", 1000000) + "]]}}"; }, false},
        {"an element of one 3 MB text",
         [] { return R"({"result":{"tenderBorrows":[")" + std::string(3000000, 'a') + R"("]}})"; }, true},
        // A million short texts (16 MB of records) and one long one: the long one read (as its
        // tree would cost) takes the budget past its end; shorter ones are read, and their text
        // copied once, within it.
        {"a million short texts and one of 49 MB", [] { return textsAndOne(49); }, false},
        {"a million short texts and one of 30 MB", [] { return textsAndOne(30); }, true},
        {"a million short texts and one of 17 MB", [] { return textsAndOne(17); }, true},
    };
}

} // namespace jsoncases
