/*
 * Builds and drives the segment bar. A factory makes the view, lays out one button per title
 * across its width with a one-point indicator under the first, and then selects index 0. Each
 * button's tap goes through clickBtn, which ignores a tap on the selected title. setSelectIndex is
 * the one place that recolours the titles, moves the indicator and calls the delegate. The colour
 * fields are read at each selection, so new colours show only from the next setSelectIndex.
 */
#include "CustomSegment.h"

#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "ui/Button.h"
#include "ui/Screen.h"

CustomSegment::CustomSegment(const gfx::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::white());
}

std::shared_ptr<CustomSegment> CustomSegment::initWithBtnTitles(const std::vector<std::string>& titles,
                                                                gfx::Color withSelectColor,
                                                                gfx::Color withDeselectColor,
                                                                const std::string& withSelectImage,
                                                                const gfx::Rect& withFrame) {
    auto segment = std::make_shared<CustomSegment>(withFrame);
    // With no titles nothing is built and arrBtn stays empty. setSelectIndex then ignores every
    // index, and generateSubViewsWithBtnTitles, which reads arrBtn.front(), is never reached.
    if (titles.empty()) return segment;
    // The buttons are made before the colours are stored: they start in the button's own title
    // colour until the first selection recolours them.
    segment->deselectColor = gfx::Color::white();
    segment->generateSubViewsWithBtnTitles(titles, withSelectImage);
    segment->selectColor = withSelectColor;
    segment->deselectColor = withDeselectColor;
    // This first selection is what gives the titles selectColor and deselectColor and settles the
    // indicator under button 0.
    segment->setSelectIndex(0);
    return segment;
}

void CustomSegment::generateSubViewsWithBtnTitles(const std::vector<std::string>& titles,
                                                  const std::string& /*withSelectImage*/) {
    arrBtn.clear();
    const double w = width();
    const double h = height();
    const double n = double(titles.size());
    // Called only from initWithBtnTitles after make_shared, so the view is already held by a
    // shared_ptr when sharedAs is used.
    auto self = sharedAs<ui::View>();
    // Buttons capture only a weak pointer: the segment owns its buttons, so a strong capture in
    // their actions would keep both alive.
    std::weak_ptr<CustomSegment> weak = sharedAs<CustomSegment>();
    for (size_t i = 0; i < titles.size(); ++i) {
        // Equal columns: with width 300 and 3 titles each button is 100 wide at x 0, 100 and 200,
        // and 1 point shorter than the bar so the indicator line fits under it.
        auto button = UIKitFactory::createButtonWithFrame(gfx::Rect{double(i) * (w / n), 0, w / n, h - 1},
                                                          titles[i], "", "", gfx::Font::systemFont(15),
                                                          deselectColor, gfx::Color::clear(), self);
        button->titleLabel()->numberOfLines = 0;
        button->titleLabel()->lineBreakMode = gfx::LineBreakMode::WordWrap;
        button->titleLabel()->textAlignment = gfx::TextAlignment::Center;
        button->tag = int(i);
        button->addAction(
            [weak, index = int64_t(i)](ui::Control&) {
                if (auto segment = weak.lock()) segment->clickBtn(index);
            },
            ui::TouchUpInside);
        arrBtn.push_back(button);
    }
    const double bottom = arrBtn.front()->frame().maxY();
    // The indicator is as wide as the screen, not the bar, divided by the title count. Its centre
    // y of h - 0.5 makes its 1-point height fill the bar's last point.
    vSelectFlag = UIKitFactory::createViewWithFrame(gfx::Rect{0, bottom, ui::Screen::main().width / n, 1},
                                                    indicatorColor(), self);
    vSelectFlag->setCenter({arrBtn.front()->center().x, h - 0.5});
}

void CustomSegment::setSelectIndex(int64_t index) {
    // With 3 buttons only 0, 1 and 2 pass. Any other index leaves the index, the colours, the
    // indicator and the delegate untouched.
    if (arrBtn.empty() || index < 0 || index >= int64_t(arrBtn.size())) return;
    selectIndex_ = index;
    const double h = height();
    for (size_t i = 0; i < arrBtn.size(); ++i) {
        const auto& button = arrBtn[i];
        if (int64_t(i) == index) {
            button->setTitleColor(selectColor, ui::StateNormal);
            auto flag = vSelectFlag;
            const double x = button->center().x;
            // The indicator keeps its own height and is centred on the chosen button with its
            // bottom on the bar's bottom edge. The block captures the indicator, not the segment.
            ui::View::animate(0.2, [flag, x, h] {
                if (flag) flag->setCenter({x, h - flag->height() / 2});
            });
        } else {
            button->setTitleColor(deselectColor, ui::StateNormal);
        }
    }
    if (auto d = delegate.lock()) d->customSegment(*this, selectIndex_);
}

void CustomSegment::clickBtn(int64_t index) {
    // Filtering here keeps a repeated tap on the current title from reaching the delegate. A call
    // to setSelectIndex made by code is not filtered.
    if (index != selectIndex_) setSelectIndex(index);
}

void CustomSegment::setTitleFont(const gfx::Font& font) {
    titleFont = font;
    // The line height is measured on a sample string in the new font. Every button becomes that
    // tall while keeping its x, y and width.
    const double lineHeight = Calculate::sizeWithFontCustom("好人啊", font).height;
    for (const auto& button : arrBtn) {
        button->titleLabel()->font = font;
        gfx::Rect frame = button->frame();
        button->setFrame(gfx::Rect{frame.x(), frame.y(), frame.width(), lineHeight});
    }
}
