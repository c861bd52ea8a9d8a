// The region table reader (pugixml, then the records placed by level under their parents) over any
// XML text; the province tree it hands to its delegate is walked as the address picker does.
//
// Input: the table's XML text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "DYCAddress.h"
#include "FuzzInput.h"

namespace {

class Collector : public DYCAddressDelegate {
public:
    void addressList(std::vector<std::shared_ptr<Address>>& array) override {
        size_t names = 0;
        for (const auto& province : array)
            for (const auto& city : province->sonAddress) {
                names += city->name.size();
                for (const auto& county : city->sonAddress)
                    names += county->name.size() + county->indexChar.size();
            }
        total += names;
    }
    size_t total{0};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    auto delegate = std::make_shared<Collector>();
    DYCAddress reader;
    reader.dataDelegate = delegate;
    reader.handlerAddressFromText(fuzz::text(data, size));
    return 0;
}
