#pragma once
// One tab of a tab bar: a title and an image, optionally a different selected image. Title fonts
// and colours per state come from the item, or else from the app-wide item appearance.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Image.h"

namespace ui {

struct TextAttributes {
    std::optional<gfx::Font> font;
    std::optional<gfx::Color> color;
};

class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(const std::string& title, std::shared_ptr<gfx::Image> image,
               std::shared_ptr<gfx::Image> selectedImage = nullptr);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    // The image shown while selected; without one, the image is shown tinted.
    const std::shared_ptr<gfx::Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<gfx::Image> image);
    int tag{0};

    // States are ControlState values (StateNormal, StateSelected).
    void setTitleTextAttributes(const TextAttributes& attributes, unsigned state);
    // This item's own attributes for the state, completed from the app-wide appearance.
    TextAttributes titleTextAttributes(unsigned state) const;

    // App-wide defaults for every tab bar item (set once at start-up).
    static TabBarItem& appearance();

    // Run after every change (the tab bar showing the item redraws it).
    std::function<void()> onChange;

private:
    void changed() {
        if (onChange) onChange();
    }
    std::string title_;
    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<gfx::Image> selectedImage_;
    std::map<unsigned, TextAttributes> attributes_;
};

} // namespace ui
