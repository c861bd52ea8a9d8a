#pragma once
// One item of a navigation bar: a titled or image button, a custom view, or a fixed space (whose
// width may be negative to pull the next item towards the bar's edge).
#include <functional>
#include <memory>
#include <string>

#include "gfx/Image.h"

namespace ui {

class View;

class BarButtonItem {
public:
    enum class Kind { Title, Image, CustomView, FixedSpace };

    static std::shared_ptr<BarButtonItem> withTitle(const std::string& title, std::function<void()> action);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<gfx::Image> image,
                                                    std::function<void()> action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    // Fixed spaces: the space; other kinds: 0 (sized by content).
    double width{0};
    bool enabled{true};
    // The item takes the user back (a screen's own back button): the bar dims it while its stack
    // holds the way back.
    bool goesBack{false};
    int tag{0};
    std::function<void()> action;

private:
    Kind kind_{Kind::Title};
    std::string title_;
    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<View> customView_;
};

} // namespace ui
