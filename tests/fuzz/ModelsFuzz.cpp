// The dictionary-to-model mapping over a server's JSON: every model class of the app (the user's
// information and account figures) and a model that nests models of its own class as array
// elements and holds one of another class, filled from the answer, read back into plain values, and filled
// again from those.
//
// Input: JSON text (top-level fragments allowed, as the form client admits them).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzInput.h"
#include "QXTools/Category/InitWithDictionary.h"
#include "UserAccount.h"
#include "UserInfo.h"

namespace {

using InitWithDictionary::ClassDescription;
using InitWithDictionary::Mappable;

// Every kind of property, and models of its own class inside it.
class Nest : public Mappable {
public:
    std::optional<std::string> name;
    int32_t i{0};
    uint16_t s{0};
    int64_t q{0};
    uint64_t Q{0};
    double d{0};
    float f{0};
    char c{0};
    bool b{false};
    base::Value info;
    std::optional<InitWithDictionary::Array> Nest_;
    std::shared_ptr<UserAccount> account;

    static const ClassDescription& description() {
        static const ClassDescription d{"Nest", [] { return std::make_shared<Nest>(); },
                                        [](ClassDescription& c) {
                                            c.property("name", &Nest::name)
                                                .property("i", &Nest::i)
                                                .property("s", &Nest::s)
                                                .property("q", &Nest::q)
                                                .property("Q", &Nest::Q)
                                                .property("d", &Nest::d)
                                                .property("f", &Nest::f)
                                                .property("c", &Nest::c)
                                                .property("b", &Nest::b)
                                                .property("info", &Nest::info, "id")
                                                .property("Nest", &Nest::Nest_)
                                                .property("account", &Nest::account);
                                        }};
        return d;
    }
    const ClassDescription& classDescription() const override { return description(); }
};

template <class M> void mapBothWays(const base::Value& answer) {
    const std::string& name = M::description().className();
    M model;
    InitWithDictionary::initWithDict(model, answer, name);
    const base::Value plain = InitWithDictionary::getDictionaryData(model);
    for (const auto& entry : plain)
        fuzz::readLikeAScreen(entry);
    M again;
    InitWithDictionary::initWithDict(again, plain, name);
    (void)InitWithDictionary::getDictionaryData(again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    base::Value answer;
    if (!base::parseJson(fuzz::text(data, size), answer, true)) return 0;
    mapBothWays<UserInfo>(answer);
    mapBothWays<UserAccount>(answer);
    mapBothWays<Nest>(answer);
    // A dictionary answer under each property name of the nesting model, and the plain form of the
    // answer as it is.
    if (answer.is_object()) {
        mapBothWays<Nest>(base::Value{{"account", answer}, {"Nest", base::Value::array({answer, answer})}});
    }
    (void)InitWithDictionary::getObjectInternal(answer);
    return 0;
}
