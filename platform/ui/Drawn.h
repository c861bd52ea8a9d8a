#pragma once
// A drawn property of a view, kept as a public member as the platform's properties are: read as
// the value it holds, and set with `=`; set to something else, it says its view's drawing changed
// (View::displayChanged: the display needs a frame while the view is in a window), or, for a
// property of no view, the display's (ui::Display). A value of a class type (a text, a colour, a
// picture, a list) is read through its own members; its members that change it in place (append,
// push_back, clear, reset, …) say so too. Changes made through a reference or an iterator into it
// are not seen: set the property instead.
#include <concepts>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

#include "ui/Display.h"

namespace ui {

class View;

// The drawing of `owner` changed (of the display itself without one).
void drawnChanged(View* owner);

template <class T, bool = std::is_class_v<T>> class Drawn;

// Numbers, flags and enumerations.
template <class T> class Drawn<T, false> {
public:
    Drawn() = default;
    explicit Drawn(View* owner) : owner_(owner) {}
    Drawn(View* owner, const T& value) : owner_(owner), value_(value) {}
    explicit Drawn(const T& value) : value_(value) {}
    Drawn(const Drawn&) = default;
    Drawn& operator=(const Drawn& other) { return *this = other.value_; }
    Drawn& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            drawnChanged(owner_);
        }
        return *this;
    }
    Drawn& operator+=(const T& by) { return *this = T(value_ + by); }
    Drawn& operator-=(const T& by) { return *this = T(value_ - by); }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }

private:
    View* owner_{nullptr};
    T value_{};
};

// Texts, colours, pictures, paths, lists.
template <class T> class Drawn<T, true> : public T {
public:
    Drawn() = default;
    explicit Drawn(View* owner) : owner_(owner) {}
    Drawn(View* owner, const T& value) : T(value), owner_(owner) {}
    Drawn(View* owner, T&& value) : T(std::move(value)), owner_(owner) {}
    explicit Drawn(const T& value) : T(value) {}
    explicit Drawn(T&& value) : T(std::move(value)) {}
    Drawn(const Drawn&) = default;

    Drawn& operator=(const Drawn& other) { return *this = other.get(); }
    Drawn& operator=(const T& value) {
        if (differs(value)) {
            T::operator=(value);
            drawnChanged(owner_);
        }
        return *this;
    }
    Drawn& operator=(T&& value) {
        if (differs(value)) {
            T::operator=(std::move(value));
            drawnChanged(owner_);
        }
        return *this;
    }
    const T& get() const { return *this; }

    // What changes the value in place says so.
    template <class... A> decltype(auto) append(A&&... a) {
        return changed(T::append(std::forward<A>(a)...));
    }
    template <class A> Drawn& operator+=(A&& a) {
        T::operator+=(std::forward<A>(a));
        drawnChanged(owner_);
        return *this;
    }
    template <class... A> void push_back(A&&... a) {
        T::push_back(std::forward<A>(a)...);
        drawnChanged(owner_);
    }
    template <class... A> decltype(auto) emplace_back(A&&... a) {
        return changed(T::emplace_back(std::forward<A>(a)...));
    }
    template <class... A> decltype(auto) insert(A&&... a) {
        return changed(T::insert(std::forward<A>(a)...));
    }
    template <class... A> decltype(auto) erase(A&&... a) { return changed(T::erase(std::forward<A>(a)...)); }
    template <class... A> decltype(auto) assign(A&&... a) {
        return changed(T::assign(std::forward<A>(a)...));
    }
    template <class... A> decltype(auto) replace(A&&... a) {
        return changed(T::replace(std::forward<A>(a)...));
    }
    template <class... A> void resize(A&&... a) {
        T::resize(std::forward<A>(a)...);
        drawnChanged(owner_);
    }
    template <class... A> void reset(A&&... a) {
        T::reset(std::forward<A>(a)...);
        drawnChanged(owner_);
    }
    void clear() {
        T::clear();
        drawnChanged(owner_);
    }
    void pop_back() {
        T::pop_back();
        drawnChanged(owner_);
    }

private:
    // A value that cannot be compared counts as changed whenever it is set.
    bool differs(const T& value) const {
        if constexpr (std::equality_comparable<T>)
            return !(get() == value);
        else
            return true;
    }
    template <class R> R&& changed(R&& result) {
        drawnChanged(owner_);
        return std::forward<R>(result);
    }
    View* owner_{nullptr};
};

// A drawn text prints as the text it holds (test messages).
inline std::ostream& operator<<(std::ostream& out, const Drawn<std::string>& text) {
    return out << text.get();
}
inline void PrintTo(const Drawn<std::string>& text, std::ostream* out) {
    *out << '"' << text.get() << '"';
}

} // namespace ui
