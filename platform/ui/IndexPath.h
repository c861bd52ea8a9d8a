#pragma once
// A row in a section of a table (or an item in a picker component).
#include <compare>

namespace ui {

struct IndexPath {
    int section{0};
    int row{0};

    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
