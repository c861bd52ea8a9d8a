/*
 * Loads the region table with pugixml and replays it as start, text and end events into the
 * handlers that build the province tree. Both entry points reset all earlier state, load the
 * document and call walk. The handlers mark records and fields open, rewrite field members from
 * their text, and hand each finished record to place. When the walk ends, parserDidEndDocument
 * passes the list to the delegate. citiesById_ lets place find a county's cities without searching
 * the provinces.
 */
#include "DYCAddress.h"

#include <utility>

#include <pugixml.hpp>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Value.h"

namespace {

// The order is the Field enum's: the index fieldOf returns selects the flag, the text and the
// member.
constexpr std::string_view kFieldNames[] = {"AREA_ID", "NAME",      "INDEX_CHAR", "LEVEL",     "HOT",
                                            "COMMEND", "POST_CODE", "PARENT_ID",  "AREA_CODE", "FATHER_CODE"};

} // namespace

std::string DYCAddress::tablePath() {
    return (base::Paths::resourcesDir() / "SYS_AREA.xml").string();
}

// Runs before loading, so a failed load still leaves an empty list and no half-read record.
void DYCAddress::reset() {
    array.clear();
    address.reset();
    citiesById_.clear();
    openFields_ = 0;
    for (int f = 0; f < kFields; ++f) {
        flag(f) = false;
        text_[f].clear();
    }
}

// White-space-only text is kept: a name is taken as the table writes it.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

bool DYCAddress::handlerAddress() {
    reset();
    pugi::xml_document doc;
    // A failed load returns before walk, so the delegate is not called.
    if (!doc.load_file(tablePath().c_str(), kParseOptions)) return false;
    walk(doc);
    return true;
}

bool DYCAddress::handlerAddressFromText(std::string_view xml) {
    reset();
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size(), kParseOptions)) return false;
    walk(doc);
    return true;
}

void DYCAddress::walk(const pugi::xml_document& doc) {
    parserDidStartDocument();
    // The document in order, as a stream of element starts, texts and element ends.
    std::vector<std::pair<pugi::xml_node, bool>> stack; // node, children already entered
    // Children are pushed last to first so that the stack pops them in document order.
    for (pugi::xml_node child = doc.last_child(); child; child = child.previous_sibling())
        stack.emplace_back(child, false);
    while (!stack.empty()) {
        auto [node, entered] = stack.back();
        stack.pop_back();
        switch (node.type()) {
        case pugi::node_element:
            if (entered) {
                didEndElement(node.name());
                break;
            }
            didStartElement(node.name());
            // The element goes back under its children, marked entered, so its end follows all of
            // them. For example, <RECORD><NAME>x</NAME></RECORD> gives start RECORD, start NAME,
            // text x, end NAME, end RECORD.
            stack.emplace_back(node, true);
            for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
                stack.emplace_back(child, false);
            break;
        case pugi::node_pcdata:
            foundCharacters(node.value());
            break;
        case pugi::node_cdata:
            foundCDATA(node.value());
            break;
        default:
            break;
        }
    }
    parserDidEndDocument();
}

void DYCAddress::parserDidStartDocument() {
    base::Log::line("start parse");
}

int DYCAddress::fieldOf(std::string_view elementName) {
    for (int f = 0; f < kFields; ++f)
        if (elementName == kFieldNames[f]) return f;
    return -1;
}

void DYCAddress::didStartElement(std::string_view elementName) {
    if (elementName == "RECORD") {
        address = std::make_shared<Address>();
        return;
    }
    int field = fieldOf(elementName);
    if (field < 0) return;
    // Counting only on a change from closed keeps openFields_ equal to the number of set flags,
    // even when a field element nests in itself.
    if (!flag(field)) ++openFields_;
    flag(field) = true;
    text_[field].clear();
}

void DYCAddress::foundCharacters(std::string_view string) {
    // Text between the field elements (the line ends of the table) changes nothing.
    if (!address || openFields_ == 0) return;
    for (int f = 0; f < kFields; ++f) {
        if (!flag(f)) continue;
        // Text can arrive in pieces, as around a CDATA section, so each member is rewritten from
        // the whole text so far. For example, "12" then "34" leaves areaId taken from "1234" after
        // the second piece.
        text_[f] += string;
        const std::string& whole = text_[f];
        int64_t number = base::integerValue(std::string_view(whole));
        switch (f) {
        case AreaId:
            address->areaId = number;
            break;
        case Name:
            address->name = whole;
            break;
        case IndexChar:
            address->indexChar = whole;
            break;
        case Level:
            address->level = number;
            break;
        case Hot:
            address->hot = number;
            break;
        case Commend:
            address->commend = number;
            break;
        case PostCode:
            address->postCode = number;
            break;
        case ParentId:
            address->parentId = number;
            break;
        case AreaCode:
            address->areaCode = number;
            break;
        default:
            address->fatherCode = number;
            break;
        }
    }
}

void DYCAddress::didEndElement(std::string_view elementName) {
    if (elementName == "RECORD") {
        if (address) place(address);
        address.reset();
        return;
    }
    int field = fieldOf(elementName);
    if (field < 0) return;
    if (flag(field)) --openFields_;
    flag(field) = false;
}

void DYCAddress::place(const std::shared_ptr<Address>& record) {
    // Example: a province with areaId 1, then a city with areaId 10 and parentId 1, then a county
    // with parentId 10. The city joins the province and citiesById_[10], and the county joins that
    // city.
    switch (record->level) {
    case 2:
        array.push_back(record);
        break;
    case 3: {
        bool placed = false;
        for (const auto& province : array) {
            if (province->areaId != record->parentId) continue;
            province->sonAddress.push_back(record);
            placed = true;
        }
        // A city with no province read before it is not registered, so its counties are dropped
        // too.
        if (placed) citiesById_[record->areaId].push_back(record);
        break;
    }
    case 4: {
        auto it = citiesById_.find(record->parentId);
        if (it == citiesById_.end()) break;
        for (const auto& city : it->second)
            city->sonAddress.push_back(record);
        break;
    }
    default:
        break;
    }
}

void DYCAddress::parserDidEndDocument() {
    // The list goes by non-const reference, so the delegate can change array itself.
    if (auto delegate = dataDelegate.lock()) delegate->addressList(array);
}
