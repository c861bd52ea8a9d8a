#pragma once
// Reads the region table (resources/SYS_AREA.xml) into a tree: the provinces, each with its
// cities, each city with its counties and districts. Each "RECORD" element is one region; its
// field elements ("AREA_ID", "NAME", "INDEX_CHAR", "LEVEL", "HOT", "COMMEND", "POST_CODE",
// "PARENT_ID", "AREA_CODE", "FATHER_CODE") hold the values as text. A record is placed when it
// ends, by its level, under every parent read before it whose identifier is its "PARENT_ID"; a
// record of another level, or whose parent has not come yet, is dropped. When the whole document
// is read the delegate receives the province list; a missing or malformed table delivers nothing.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Address.h"

namespace pugi {
class xml_document;
}

class DYCAddressDelegate {
public:
    virtual ~DYCAddressDelegate() = default;
    virtual void addressList(std::vector<std::shared_ptr<Address>>& array) = 0;
};

class DYCAddress {
public:
    DYCAddress() = default;
    DYCAddress(const DYCAddress&) = delete;
    DYCAddress& operator=(const DYCAddress&) = delete;

    // The record being read; none outside a "RECORD".
    std::shared_ptr<Address> address;
    // The province list; new at every read.
    std::vector<std::shared_ptr<Address>> array;
    std::weak_ptr<DYCAddressDelegate> dataDelegate;
    // Whether each field's element is open now.
    bool bAreaId{false}, bName{false}, bIndexChar{false}, bLevel{false}, bHot{false}, bCommend{false},
        bPostCode{false}, bParentId{false}, bAreaCode{false}, bFatherCode{false};

    // Reads the whole table on the calling thread. True when the document was read to its end;
    // the delegate has then been handed the province list.
    bool handlerAddress();
    // The same reading of a table given as text.
    bool handlerAddressFromText(std::string_view xml);

    // The reading steps, in document order. A field's value is the whole text of its element
    // (every piece of text inside it, CDATA sections left out).
    void parserDidStartDocument();
    void didStartElement(std::string_view elementName);
    void foundCharacters(std::string_view string);
    void didEndElement(std::string_view elementName);
    void parserDidEndDocument();
    void foundCDATA(std::string_view) {}

    // The path of the table: SYS_AREA.xml in the app's resources.
    static std::string tablePath();

private:
    enum Field {
        AreaId,
        Name,
        IndexChar,
        Level,
        Hot,
        Commend,
        PostCode,
        ParentId,
        AreaCode,
        FatherCode,
        kFields
    };
    static int fieldOf(std::string_view elementName);
    bool& flag(int field) { return *flags_[field]; }
    void place(const std::shared_ptr<Address>& record);
    // Forgets every earlier reading.
    void reset();
    // Runs the reading steps over a loaded document.
    void walk(const pugi::xml_document& doc);

    // The text each field's element has shown so far, and how many field elements are open.
    std::string text_[kFields];
    int openFields_{0};
    bool* const flags_[kFields]{&bAreaId,  &bName,     &bIndexChar, &bLevel,    &bHot,
                                &bCommend, &bPostCode, &bParentId,  &bAreaCode, &bFatherCode};
    // Every city placed so far (once, however many provinces hold it), by identifier.
    std::unordered_map<int64_t, std::vector<std::shared_ptr<Address>>> citiesById_;
};
