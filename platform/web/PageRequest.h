#pragma once
// What the web view asks the page helper to lay out: the page's HTML and address, the size it is
// shown at, the sizes of its pictures that came, and the CPU time the helper may spend on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct PageRequest {
    struct Picture {
        std::string url;
        double width{0}, height{0};
    };

    std::shared_ptr<const std::string> html;
    // The address the page's relative addresses resolve against ("" for none).
    std::string baseURL;
    // The width the page is laid out at, and the size of what shows it (the engine's client area).
    int32_t width{0};
    int32_t clientWidth{0}, clientHeight{0};
    // Whether the page came over plain http (its pictures may then too; else https only).
    bool cameOverPlainHttp{false};
    // The engine's own elements, matching without a budget (for checks that compare the two).
    bool engineElements{false};
    // The pictures that came, with their sizes in points.
    std::vector<Picture> pictures;
    // The helper's CPU time for this page, in seconds (0: none of its own).
    double cpuSeconds{0};

    std::string encode() const;
    // The request `bytes` hold, or none when they are not one whole request.
    static std::optional<PageRequest> decode(std::string_view bytes);
};

} // namespace web
