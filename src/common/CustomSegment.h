#pragma once
// A row of equal-width title buttons with a thin blue indicator that slides under the selected
// one. Every accepted selection is reported to the delegate, also one made by code and also when
// the index did not change: the list screens reload through it after a swipe sets the index. The
// initial selection of index 0 is made before any delegate is set, so nobody hears of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Theme.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/View.h"

namespace ui {
class Button;
} // namespace ui

class CustomSegment;

class CustomSegmentDelegate {
public:
    virtual ~CustomSegmentDelegate() = default;
    virtual void customSegment(CustomSegment& segment, int64_t selectChanged) = 0;
};

class CustomSegment : public ui::View {
public:
    explicit CustomSegment(const gfx::Rect& frame);

    // A white bar of `withFrame` with one button per title and index 0 selected. With no titles it
    // stays an empty white view. The select image is not used: the indicator is always the line.
    static std::shared_ptr<CustomSegment> initWithBtnTitles(const std::vector<std::string>& titles,
                                                            gfx::Color withSelectColor,
                                                            gfx::Color withDeselectColor,
                                                            const std::string& withSelectImage,
                                                            const gfx::Rect& withFrame);

    // The title buttons in title order (each keeps its index as its tag, read by nothing).
    std::vector<std::shared_ptr<ui::Button>> arrBtn;
    std::shared_ptr<ui::View> vSelectFlag;
    // Titles take a new colour at the next setSelectIndex.
    gfx::Color selectColor{gfx::Color::black()};
    gfx::Color deselectColor{gfx::Color::black()};
    std::optional<gfx::Font> titleFont;
    std::weak_ptr<CustomSegmentDelegate> delegate;

    void setDelegate(std::weak_ptr<CustomSegmentDelegate> d) { delegate = std::move(d); }
    int64_t selectIndex() const { return selectIndex_; }
    // For an index below the number of buttons: stores it, recolours the titles, slides the
    // indicator under it in 0.2 s and tells the delegate. Any other index is ignored.
    void setSelectIndex(int64_t index);
    // A tap on the title at `index`: selects it unless it is the selected one.
    void clickBtn(int64_t index);
    // Gives every button the font and the height of one line of it (position and width kept).
    void setTitleFont(const gfx::Font& font);

    // The indicator's colour.
    static gfx::Color indicatorColor() { return theme::kBrandBlue; }

private:
    void generateSubViewsWithBtnTitles(const std::vector<std::string>& titles,
                                       const std::string& withSelectImage);
    int64_t selectIndex_{0};
};
