#pragma once
// A tappable control with a title, an image and a background image per state (normal,
// highlighted, disabled, selected), insets and content alignment; target-actions fire on
// touch-up-inside. Every new button passes through the process-wide creation hook.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gfx/Image.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

enum class ButtonType { Custom, System };

class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom);
    explicit Button(const gfx::Rect& frame, ButtonType type = ButtonType::Custom);
    ~Button() override;
    // Creates a button and runs the creation hook on it.
    static std::shared_ptr<Button> create(ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> create(const gfx::Rect& frame, ButtonType type = ButtonType::Custom);
    // Runs for every button when it is made (create(), or the first time it joins a view tree
    // when made with make_shared); the developer kit installs one at start-up.
    static std::function<void(Button&)>& onCreate();

    void setTitle(const std::string& title, unsigned state = StateNormal);
    void setTitleColor(gfx::Color color, unsigned state = StateNormal);
    void setImage(std::shared_ptr<gfx::Image> image, unsigned state = StateNormal);
    void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state = StateNormal);
    std::string titleForState(unsigned state) const;
    gfx::Color titleColorForState(unsigned state) const;
    std::shared_ptr<gfx::Image> imageForState(unsigned state) const;
    std::shared_ptr<gfx::Image> backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    gfx::Color currentTitleColor() const { return titleColorForState(state()); }
    std::shared_ptr<gfx::Image> currentImage() const { return imageForState(state()); }

    // The label and image view the button lays out; set font, lines and alignment on them.
    std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<ImageView> imageView() const { return imageView_; }

    Drawn<gfx::EdgeInsets> contentEdgeInsets{this};
    Drawn<gfx::EdgeInsets> titleEdgeInsets{this};
    Drawn<gfx::EdgeInsets> imageEdgeInsets{this};
    Drawn<bool> adjustsImageWhenHighlighted{this, true};
    Drawn<bool> adjustsImageWhenDisabled{this, true};
    bool showsTouchWhenHighlighted{false};
    Drawn<gfx::Color> tintColor{this, gfx::Color::systemBlue()};

    void setEnabled(bool e) override;
    void setSelected(bool s) override;
    void setHighlighted(bool h) override;
    void setFrame(const gfx::Rect& frame) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

    gfx::Rect titleRectForContentRect(const gfx::Rect& contentRect) const;
    gfx::Rect imageRectForContentRect(const gfx::Rect& contentRect) const;

protected:
    void layoutSubviews() override;
    void willMoveToSuperview(View* newSuperview) override;

private:
    void init();
    void refresh();
    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, gfx::Color> titleColors_;
    std::map<unsigned, std::shared_ptr<gfx::Image>> images_;
    std::map<unsigned, std::shared_ptr<gfx::Image>> backgroundImages_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    bool hookRan_{false};
};

} // namespace ui
