#pragma once
// One lazily made instance per class: sharedInstance<T>() makes a T with its plain constructor on
// first use and returns the same one until freeSharedInstance<T>() drops it. Every class has its
// own, subclasses included (they are other types). Main thread only, like the screens that use it.
#include <memory>

namespace SharedInstance {

namespace detail {
template <class T> std::shared_ptr<T>& slot() {
    static std::shared_ptr<T> instance;
    return instance;
}
} // namespace detail

template <class T> std::shared_ptr<T> sharedInstance() {
    auto& instance = detail::slot<T>();
    if (!instance) instance = std::make_shared<T>();
    return instance;
}

// The next sharedInstance<T>() makes a fresh one; holders of the old one keep it.
template <class T> void freeSharedInstance() {
    detail::slot<T>().reset();
}

} // namespace SharedInstance
