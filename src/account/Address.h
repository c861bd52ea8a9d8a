#pragma once
// One record of the region table: a province (level 2), a city (3) or a county or district (4),
// with its child records in the order of the table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Address {
public:
    int64_t areaId{0};
    std::string name;
    std::string indexChar;
    int64_t level{0};
    int64_t hot{0};
    int64_t commend{0};
    int64_t postCode{0};
    int64_t parentId{0};
    int64_t areaCode{0};
    int64_t fatherCode{0};
    std::vector<std::shared_ptr<Address>> sonAddress;
};
