#include "WCRedCicle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "base/Utf16.h"

namespace {

// The centre label lays its text out inside the ring: on the widest chord that the glyphs of its
// font (about 0.9 of their size high, Chinese included) have room for within the track, and a text
// wider than that (up to "100.00%") is drawn smaller.
class RingCentreLabel : public ui::Label {
public:
    RingCentreLabel(const gfx::Rect& frame, double innerRadius)
        : ui::Label(frame), innerRadius_(innerRadius) {
        adjustsFontSizeToFitWidth = true;
        minimumScaleFactor = 0.5;
    }

    gfx::Rect textRectForBounds(const gfx::Rect& bounds) const override {
        const double halfGlyph = std::min(font.pointSize * 0.45, innerRadius_ * 0.7);
        const double chord =
            2 * std::sqrt(std::max(0.0, innerRadius_ * innerRadius_ - halfGlyph * halfGlyph));
        const double width = std::min(bounds.width(), chord);
        return {bounds.x() + (bounds.width() - width) / 2, bounds.y(), width, bounds.height()};
    }

private:
    double innerRadius_;
};

// Room left between the track and the centre text.
constexpr double kTextGap = 3.5;

} // namespace

WCRedCicle::WCRedCicle(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    radius = std::min(frame.width(), frame.height()) / 2;
    centerPoint = {frame.width() / 2, frame.height() / 2};
    drawBaseLayer();
}

void WCRedCicle::drawBaseLayer() {
    const gfx::Rect box{0, 0, width(), height()};
    auto track = std::make_shared<ui::ShapeLayer>();
    track->frame = box;
    track->path = gfx::Path::arc(centerPoint, radius, 0, 2 * std::numbers::pi, true);
    track->strokeColor = trackColor();
    track->lineWidth = 3.0;
    layer.addSublayer(track);

    redLayer = std::make_shared<ui::ShapeLayer>();
    redLayer->frame = box;
    redLayer->strokeColor = arcColor();
    redLayer->lineWidth = 2.5;
    layer.addSublayer(redLayer);

    animation = ui::LayerAnimation::basic("strokeEnd", 0, 1, 0.8);

    centerLabel = std::make_shared<RingCentreLabel>(box, radius - track->lineWidth / 2 - kTextGap);
    centerLabel->font = gfx::Font::systemFont(12);
    centerLabel->textColor = digitsColor();
    centerLabel->numberOfLines = 1;
    centerLabel->textAlignment = gfx::TextAlignment::Center;
    addSubview(centerLabel);

    centerPeopleLabel = std::make_shared<ui::Label>(gfx::Rect{0, 47, 84, 13});
    centerPeopleLabel->font = gfx::Font::systemFont(13);
    centerPeopleLabel->textColor = trackColor();
    centerPeopleLabel->textAlignment = gfx::TextAlignment::Center;
    addSubview(centerPeopleLabel);
}

void WCRedCicle::showRedCircleWithPercent(double percent, const std::string& centerLabelText) {
    redPath.removeAll();
    redLayer->removeAllAnimations();
    redLayer->path = gfx::Path();

    // The figure comes from the server: the arc covers at most the whole ring, never less than
    // none, and a figure that is not a number draws no arc and no percentage.
    const bool drawable = !std::isnan(percent);
    const double shown = drawable ? std::clamp(percent, 0.0, 1.0) : 0.0;
    const double top = -std::numbers::pi / 2;
    if (drawable) redPath.addArc(centerPoint, radius, top, top + shown * 2 * std::numbers::pi, true);
    redLayer->path = redPath;
    // A fresh copy of the stroke animation each time: the previous arc's run is discarded.
    auto stroke = ui::LayerAnimation::basic(animation->keyPath, animation->values.front(),
                                            animation->values.back(), animation->duration);
    animation = stroke;
    redLayer->addAnimation(stroke, "strokeEnd");

    std::string text = centerLabelText;
    if (text.empty() && drawable) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f%%", shown * 100);
        text = buffer;
    }
    centerLabel->setText(text);
    if (centerLabelText.empty() && !text.empty()) {
        // Every character but the last (the percent sign) in the digits' red.
        const std::u16string units = base::utf16::toUtf16(text);
        centerLabel->addColor(digitsColor(), 0, units.size() - 1);
    } else {
        // A status word: the whole text in the arc's red, 13 points; a later percentage keeps it.
        centerLabel->textColor = arcColor();
        centerLabel->font = gfx::Font::systemFont(13);
        centerPeopleLabel->textColor = arcColor();
    }
}
