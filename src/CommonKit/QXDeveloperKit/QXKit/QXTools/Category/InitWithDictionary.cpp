/*
 * Keeps a registry of class descriptions keyed by class name, and maps between base::Value
 * dictionaries and Mappable models using it. Each ClassDescription fills in its properties through
 * its describe callback and then registers itself; model arrays later find their element class by
 * name through classNamed. Filling and reading walk the described properties in each direction. A
 * thread-local nesting count, raised by a Level for each model or container entered, cuts off
 * anything deeper than base::kMaxJsonDepth. withinDepth measures the same limit without recursion.
 */
#include "InitWithDictionary.h"

#include <mutex>
#include <utility>
#include <vector>

namespace InitWithDictionary {
namespace {

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// Holds pointers, not copies: a registered description must stay alive while it can be looked up,
// and a later description with the same name replaces the earlier one.
std::map<std::string, const ClassDescription*>& registry() {
    static std::map<std::string, const ClassDescription*> r;
    return r;
}

// Levels of models and values the mapping is inside on this thread. A Level past the limit is not
// entered: what lies below it is left out.
thread_local int nesting = 0;

// The count goes up in the constructor and down in the destructor even when `within` is false, so
// it stays balanced on every path out of a mapping call.
struct Level {
    Level() : within{++nesting <= base::kMaxJsonDepth} {}
    ~Level() { --nesting; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    const bool within;
};

} // namespace

ClassDescription::ClassDescription(std::string className, std::function<std::shared_ptr<Mappable>()> make,
                                   const std::function<void(ClassDescription&)>& describe)
    : className_{std::move(className)}, make_{std::move(make)} {
    // Properties are described before registration, so classNamed never returns this description
    // before its properties are in place.
    if (describe) describe(*this);
    std::lock_guard lock{registryMutex()};
    registry()[className_] = this;
}

const ClassDescription* classNamed(const std::string& className) {
    std::lock_guard lock{registryMutex()};
    auto it = registry().find(className);
    return it == registry().end() ? nullptr : it->second;
}

Mappable& initWithDict(Mappable& receiver, const base::Value& dict, const std::string& className) {
    if (!base::isDictionary(dict)) return receiver;
    const ClassDescription& own = receiver.classDescription();
    // Only the receiver's own class can be filled into it; another name finds nothing to fill.
    if (className != own.className()) return receiver;
    Level level;
    if (!level.within) return receiver;
    // Only described properties are set; keys of `dict` that have no property are ignored, and
    // properties that have no key keep their values.
    for (const auto& property : own.properties()) {
        auto it = dict.find(property.name);
        if (it == dict.end()) continue;
        property.set(receiver, *it);
    }
    return receiver;
}

base::Value getDictionaryData(const Mappable& object) {
    Level level;
    // Past the limit, a model reads as a default Value instead of a dictionary.
    if (!level.within) return base::Value();
    base::Value out = base::Value::object();
    for (const auto& property : object.classDescription().properties())
        out[property.name] = property.get(object);
    return out;
}

base::Value getObjectInternal(const base::Value& value) {
    // Scalars return at once without counting a level; each array or dictionary counts one, so a
    // subtree past the limit becomes a default Value while everything above it is copied.
    if (!value.is_array() && !value.is_object()) return value;
    Level level;
    if (!level.within) return base::Value();
    if (value.is_array()) {
        base::Value out = base::Value::array();
        for (const auto& element : value)
            out.push_back(getObjectInternal(element));
        return out;
    }
    if (value.is_object()) {
        base::Value out = base::Value::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = getObjectInternal(it.value());
        return out;
    }
    return value;
}

base::Value getObjectInternal(const Mappable& value) {
    return getDictionaryData(value);
}

base::Value getObjectInternal(const Array& value) {
    return detail::arrayToPlain(value);
}

namespace detail {

std::optional<std::string> toText(const base::Value& v) {
    if (v.is_string() || v.is_number() || v.is_boolean()) return base::text(v);
    return std::nullopt;
}

std::optional<Array> toArray(const base::Value& v, const std::string& propertyName) {
    if (!v.is_array()) return std::nullopt;
    Array out;
    // The element class is found by the property's name, so a model array needs a class registered
    // under that same name; without one, dictionary elements are dropped: ["a", 3, {}] gives just
    // "a".
    const ClassDescription* elementClass = classNamed(propertyName);
    for (const auto& element : v) {
        if (element.is_string()) {
            out.emplace_back(element.get<std::string>());
        } else if (element.is_object() && elementClass) {
            auto model = elementClass->make();
            initWithDict(*model, element, propertyName);
            out.emplace_back(std::move(model));
        }
        // Anything else has no class to become and is left out.
    }
    return out;
}

base::Value arrayToPlain(const Array& a) {
    base::Value out = base::Value::array();
    for (const auto& element : a) {
        if (const auto* text = std::get_if<std::string>(&element))
            out.push_back(*text);
        else if (const auto& model = std::get<std::shared_ptr<Mappable>>(element))
            out.push_back(getDictionaryData(*model));
        else
            out.push_back(nullptr);
    }
    return out;
}

bool withinDepth(const base::Value& v) {
    // Every array and dictionary still to look into, with its depth (1 for `v` itself).
    std::vector<std::pair<const base::Value*, int>> open;
    // A scalar is never pushed and always passes; [[1]] reaches depth 2.
    if (v.is_array() || v.is_object()) open.emplace_back(&v, 1);
    // An explicit stack replaces recursion, so deeply nested input cannot exhaust the call stack
    // while it is being measured.
    while (!open.empty()) {
        auto [value, depth] = open.back();
        open.pop_back();
        if (depth > base::kMaxJsonDepth) return false;
        for (const auto& element : *value)
            if (element.is_array() || element.is_object()) open.emplace_back(&element, depth + 1);
    }
    return true;
}

} // namespace detail
} // namespace InitWithDictionary
