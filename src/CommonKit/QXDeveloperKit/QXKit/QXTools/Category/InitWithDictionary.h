#pragma once
// Dictionary-to-model mapping. A model class derives from Mappable and describes its properties in
// a field table (name, type code, member), in declaration order; initWithDict fills the properties
// whose names are keys of a dictionary, converting each value by the property's type code, and
// getDictionaryData turns a model back into a dictionary of plain values.
//
// Type codes and the C++ members they bind to:
//   "i" int32_t, "s" int16_t, "I" uint32_t, "S" uint16_t   integer value of the entry
//   "q" int64_t, "Q" uint64_t, "B" bool                    integer / boolean value of the entry
//   "d" double, "f" float                                  double value of the entry
//   "c" char                                               char value of a number entry
//   "NSString"  std::optional<std::string>                 the text (a number gives its decimal text)
//   "NSArray"   std::optional<InitWithDictionary::Array>   texts as they are; dictionaries become
//                                                          models of the class named as the property
//   "NSDictionary", "NSNumber", "id"  base::Value          the entry as it is (a text stays a text)
//   a model class name  std::shared_ptr<Model>             a new model filled from a dictionary entry
// Entries that cannot be stored sensibly (null, a dictionary under a text, a text under a model or a
// char, an array under a scalar) leave the property as it was. Unset text, value and model
// properties read back as null.
//
// Mapping and reading back recurse once per level of nested models and values, so they go no deeper
// than the JSON reader does (base::kMaxJsonDepth): a model nested deeper is left unfilled, a value
// property whose entry nests deeper keeps what it had, and the plain form reads null there.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/Value.h"

namespace InitWithDictionary {

class Mappable;
class ClassDescription;

// What an array property holds: texts as they came, models made from dictionaries.
using ArrayElement = std::variant<std::string, std::shared_ptr<Mappable>>;
using Array = std::vector<ArrayElement>;

class Mappable {
public:
    virtual ~Mappable() = default;
    // The field table of the object's own class.
    virtual const ClassDescription& classDescription() const = 0;
};

// A class registered by name (array elements are made from the class named as their property).
const ClassDescription* classNamed(const std::string& className);

// Fills the properties that class `className` declares from `dict` (nothing when `dict` is not a
// dictionary, or the class is unknown or not the receiver's). Returns the receiver.
Mappable& initWithDict(Mappable& receiver, const base::Value& dict, const std::string& className);
// One entry per declared property of `object`'s class, null for an unset one.
base::Value getDictionaryData(const Mappable& object);
// The plain form of a value: texts, numbers and null as they are, arrays and dictionaries element
// by element, models as their dictionaries.
base::Value getObjectInternal(const base::Value& value);
base::Value getObjectInternal(const Mappable& value);
base::Value getObjectInternal(const Array& value);

class ClassDescription {
public:
    struct Property {
        std::string name;
        std::string typeCode;
        std::function<void(Mappable&, const base::Value&)> set;
        std::function<base::Value(const Mappable&)> get;
    };

    // Describes the class through `describe` (its property calls, in declaration order) and
    // registers it under `className`; `make` creates an empty instance.
    ClassDescription(std::string className, std::function<std::shared_ptr<Mappable>()> make,
                     const std::function<void(ClassDescription&)>& describe);
    ClassDescription(const ClassDescription&) = delete;
    ClassDescription& operator=(const ClassDescription&) = delete;

    const std::string& className() const { return className_; }
    const std::vector<Property>& properties() const { return properties_; }
    std::shared_ptr<Mappable> make() const { return make_(); }

    template <class M> ClassDescription& property(const char* name, std::optional<std::string> M::*member);
    template <class M> ClassDescription& property(const char* name, std::optional<Array> M::*member);
    template <class M>
    ClassDescription& property(const char* name, base::Value M::*member,
                               const char* typeCode = "NSDictionary");
    template <class M, class N> ClassDescription& property(const char* name, std::shared_ptr<N> M::*member);
    template <class M, class T>
    requires std::is_arithmetic_v<T> ClassDescription& property(const char* name, T M::*member);

private:
    template <class M> static M& cast(Mappable& m) { return static_cast<M&>(m); }
    template <class M> static const M& cast(const Mappable& m) { return static_cast<const M&>(m); }
    void add(Property p) { properties_.push_back(std::move(p)); }

    std::string className_;
    std::function<std::shared_ptr<Mappable>()> make_;
    std::vector<Property> properties_;
};

namespace detail {
std::optional<std::string> toText(const base::Value& v);
std::optional<Array> toArray(const base::Value& v, const std::string& propertyName);
base::Value arrayToPlain(const Array& a);
// Whether `v` nests no more than base::kMaxJsonDepth arrays and dictionaries (checked without
// recursion).
bool withinDepth(const base::Value& v);
template <class T> constexpr const char* scalarCode() {
    if constexpr (std::is_same_v<T, bool>)
        return "B";
    else if constexpr (std::is_same_v<T, char>)
        return "c";
    else if constexpr (std::is_floating_point_v<T>)
        return sizeof(T) == sizeof(float) ? "f" : "d";
    else if constexpr (sizeof(T) == 8)
        return std::is_signed_v<T> ? "q" : "Q";
    else if constexpr (sizeof(T) == 2)
        return std::is_signed_v<T> ? "s" : "S";
    else
        return std::is_signed_v<T> ? "i" : "I";
}
} // namespace detail

template <class M>
ClassDescription& ClassDescription::property(const char* name, std::optional<std::string> M::*member) {
    add({name, "NSString",
         [member](Mappable& m, const base::Value& v) {
             if (auto t = detail::toText(v)) cast<M>(m).*member = std::move(*t);
         },
         [member](const Mappable& m) {
             const auto& value = cast<M>(m).*member;
             return value ? base::Value(*value) : base::Value();
         }});
    return *this;
}

template <class M>
ClassDescription& ClassDescription::property(const char* name, std::optional<Array> M::*member) {
    const std::string propertyName = name;
    add({name, "NSArray",
         [member, propertyName](Mappable& m, const base::Value& v) {
             if (auto a = detail::toArray(v, propertyName)) cast<M>(m).*member = std::move(*a);
         },
         [member](const Mappable& m) {
             const auto& value = cast<M>(m).*member;
             return value ? detail::arrayToPlain(*value) : base::Value();
         }});
    return *this;
}

template <class M>
ClassDescription& ClassDescription::property(const char* name, base::Value M::*member, const char* typeCode) {
    add({name, typeCode,
         [member](Mappable& m, const base::Value& v) {
             if (!v.is_null() && detail::withinDepth(v)) cast<M>(m).*member = v;
         },
         [member](const Mappable& m) { return getObjectInternal(cast<M>(m).*member); }});
    return *this;
}

template <class M, class N>
ClassDescription& ClassDescription::property(const char* name, std::shared_ptr<N> M::*member) {
    static_assert(std::is_base_of_v<Mappable, N>, "a model property holds a Mappable");
    add({name, N::description().className(),
         [member](Mappable& m, const base::Value& v) {
             if (!base::isDictionary(v)) return;
             auto nested = std::make_shared<N>();
             initWithDict(*nested, v, N::description().className());
             cast<M>(m).*member = std::move(nested);
         },
         [member](const Mappable& m) {
             const auto& value = cast<M>(m).*member;
             return value ? getDictionaryData(*value) : base::Value();
         }});
    return *this;
}

template <class M, class T>
requires std::is_arithmetic_v<T> ClassDescription& ClassDescription::property(const char* name,
                                                                              T M::*member) {
    add({name, detail::scalarCode<T>(),
         [member](Mappable& m, const base::Value& v) {
             if (!(v.is_string() || v.is_number() || v.is_boolean())) return;
             T& target = cast<M>(m).*member;
             if constexpr (std::is_same_v<T, bool>) {
                 target = base::boolValue(v);
             } else if constexpr (std::is_same_v<T, char>) {
                 // Texts have no char value.
                 if (!v.is_string()) target = static_cast<char>(base::integerValue(v));
             } else if constexpr (std::is_floating_point_v<T>) {
                 target = static_cast<T>(base::doubleValue(v));
             } else {
                 target = static_cast<T>(base::integerValue(v));
             }
         },
         [member](const Mappable& m) { return base::Value(cast<M>(m).*member); }});
    return *this;
}

} // namespace InitWithDictionary
