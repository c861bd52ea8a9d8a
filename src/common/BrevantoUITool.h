#pragma once
// Class-method UI helpers: the full-width commit button, separator lines, form rows' titles, amounts
// in units of ten thousand and their figures' style, and makers of text fields with a left title or
// image.
#include <functional>
#include <memory>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
} // namespace ui

// Corners of roundView().
enum RectCorner : unsigned {
    RectCornerTopLeft = 1u << 0,
    RectCornerTopRight = 1u << 1,
    RectCornerBottomLeft = 1u << 2,
    RectCornerBottomRight = 1u << 3,
    RectCornerAllCorners = 0xfu,
};

class BrevantoUITool {
public:
    BrevantoUITool() = delete;

    // A left and a right swipe on `view` (the tabbed lists change tab with them), each reported to
    // `onSwipe`: true for a swipe towards the left.
    static void addSideSwipes(ui::View& view, std::function<void(bool towardsLeft)> onSwipe);

    // x 15, width screen − 30, height 35, white title in font 15 on `btnBgColor`, grey 229 border
    // 0.5, radius 5; `clickEvent` runs on touch-up inside.
    static std::shared_ptr<ui::Button>
    createBtnCommitStyleWithOriginY(double originY, const std::string& title, gfx::Color btnBgColor,
                                    std::function<void()> clickEvent,
                                    const std::shared_ptr<ui::View>& superView);
    // A 0.5-point line in grey 225 of `width` at `position`.
    static std::shared_ptr<ui::View>
    createSeparatorLineWithPosition(gfx::Point position, double withWidth,
                                    const std::shared_ptr<ui::View>& superView);
    // The title of a form's row at `frame`: `title` in font 14, grey 51, left-aligned.
    static std::shared_ptr<ui::Label> createRowTitleWithFrame(const gfx::Rect& frame,
                                                              const std::string& title,
                                                              const std::shared_ptr<ui::View>& superView);
    // Amounts of 10000 yuan or more as ten thousands with two decimals, exact and rounded half up
    // ("123456" → "12.35万"); smaller amounts and text that is no amount unchanged.
    static std::string stringToWanString(const std::string& amount);
    // A figure and its unit ("9.50%", "12.35万", "3个月"): every character of the label's text but
    // the last `tail` (UTF-16 units) in `font`, and in `color` when one is given; a text of no more
    // than `tail` characters is left as it is.
    static void styleHead(ui::Label& label, size_t tail, const gfx::Font& font,
                          const gfx::Color* color = nullptr);

    static std::shared_ptr<ui::TextField>
    CreateTextFieldWithFrame(const gfx::Rect& frame, const std::string& placeHolder, bool isSecurity,
                             double originY, ui::KeyboardType keyBoardType,
                             const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::TextField>
    CreateTextFieldWithFrame(const gfx::Rect& frame, const std::string& placeHolder, bool isSecurity,
                             double originY, ui::KeyboardType keyBoardType, gfx::TextAlignment textAlignment,
                             const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::TextField>
    CreateTextFieldWithLeftTitle(const std::string& leftTitle, const std::string& placeHolder,
                                 bool isSecurity, double originY, double tfWidth,
                                 ui::KeyboardType keyBoardType, double leftViewWidth,
                                 const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::TextField>
    CreateTextFieldWithLeftImage(const std::string& leftImage, double leftImgWidth, double leftImgHeight,
                                 const std::string& placeHolder, bool isSecurity, double originY,
                                 double tfWidth, ui::KeyboardType keyBoardType,
                                 const std::shared_ptr<ui::View>& superView);
    static std::shared_ptr<ui::View> leftViewWithLeftTitle(const std::string& leftTitle, double width);
    static std::shared_ptr<ui::View> leftViewWithLeftImage(const std::string& leftImage, double leftImgWidth,
                                                           double leftImgHeight);
    static std::shared_ptr<ui::View> createShadowViewWithFrame(const gfx::Rect& frame,
                                                               gfx::Color backgroundColor,
                                                               const std::shared_ptr<ui::View>& superView);
    static void roundView(const std::shared_ptr<ui::View>& view, unsigned onCorner, double radius);
};

// The text-field additions: left padding view, left title, right view with a text.
namespace PaddingLeft {
void configLeftPaddingView(ui::TextField& field, std::shared_ptr<ui::View> view);
void configLeftView(ui::TextField& field, std::shared_ptr<ui::View> view);
void configLeftPaddingViewTitle(ui::TextField& field, const std::string& title);
void configRightView(ui::TextField& field, std::shared_ptr<ui::View> view, const std::string& withString);
} // namespace PaddingLeft

// The button addition: radius 5, font 14, background RGB(15,144,226), white title.
namespace ConfigAppearence {
void configAppearence(ui::Button& button);
}
