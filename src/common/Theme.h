#pragma once
// The app's colours and fonts, in one place: every screen, cell and drawn picture takes them from
// here, so a colour that means the same thing is written once.
#include "gfx/Color.h"
#include "gfx/Font.h"

namespace theme {

// The brand blue: navigation bars, selected tabs and segments, commit buttons, links and figures.
inline constexpr gfx::Color kBrandBlue = gfx::Color::rgb(19, 184, 245);
// The deeper blue of the forms' commit buttons and of the alerts' confirming choice.
inline constexpr gfx::Color kCommitBlue = gfx::Color::rgb(15, 144, 226);
// A blue button that cannot be pressed yet (a code or commit button while the form is incomplete).
inline constexpr gfx::Color kDisabledBlue = gfx::Color::rgb(181, 214, 236);
// A grey button that cannot be pressed yet, or a code button while it counts down.
inline constexpr gfx::Color kDisabledGrey = gfx::Color::rgb(217, 219, 220);
// The green of the "get code" buttons.
inline constexpr gfx::Color kCodeGreen = gfx::Color::rgb(127, 195, 105);
// The light blue band under the product headers.
inline constexpr gfx::Color kBandBlue = gfx::Color::rgb(89, 211, 255);
// The blue of the agreement links in the purchase, recharge and withdrawal forms.
inline constexpr gfx::Color kAgreementBlue = gfx::Color::rgb(57, 90, 150);
// Rates, amounts coming in, the unread dot and the "latest" tips.
inline constexpr gfx::Color kFigureRed = gfx::Color::rgb(255, 68, 62);
// Amounts to pay and the "transfer" figures.
inline constexpr gfx::Color kFigureOrange = gfx::Color::rgb(255, 155, 0);
// The gesture lock: the line and dots while drawing, and the same after a wrong pattern.
inline constexpr gfx::Color kGestureBlue = gfx::Color::rgb(27, 192, 239);
inline constexpr gfx::Color kGestureOrange = gfx::Color::rgb(223, 131, 49);

// Text, darkest first: titles and body text; secondary text; captions and dates; hints and
// placeholders; the tab bar's unselected titles and small captions.
inline constexpr gfx::Color kTextDark = gfx::Color::grey(51);
inline constexpr gfx::Color kTextMid = gfx::Color::grey(102);
inline constexpr gfx::Color kTextLight = gfx::Color::grey(153);
inline constexpr gfx::Color kTextHint = gfx::Color::grey(143);
inline constexpr gfx::Color kCaptionGrey = gfx::Color::grey(136);
// A muted grey for drawn outlines (camera and plus slots) and "more" captions.
inline constexpr gfx::Color kMutedGrey = gfx::Color::grey(170);

// Separator lines and hairline borders.
inline constexpr gfx::Color kLine = gfx::Color::grey(225);
// Borders of cells, choice buttons and drawn frames.
inline constexpr gfx::Color kBorderGrey = gfx::Color::grey(204);
// The grey behind the pages.
inline constexpr gfx::Color kBackground = gfx::Color::grey(245);
// The faintly blue grey behind the forms.
inline constexpr gfx::Color kFormBackground = gfx::Color::rgb(245, 245, 249);

// The navigation bar's title and the tab bar's item titles.
inline gfx::Font navigationTitleFont() {
    return gfx::Font::systemFont(17);
}
inline gfx::Font tabItemFont() {
    return gfx::Font::systemFont(11);
}
// The face of the yield chart's axis labels and point values.
inline constexpr const char* kChartFace = "TrebuchetMS";

} // namespace theme
