#pragma once
// The small card that asks where a new photo comes from: a dimmed backdrop over the whole window
// and a centred card with the title, "拍照" and "从手机相册中选择". A tapped button is reported to
// the delegate and closes the card; a tap on the backdrop closes it without a report. Only the
// window keeps the card, so it lives while it is on screen.
#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

class CustomUpLoadImageViewDelegate;

class CustomUpLoadImageView : public ui::View {
public:
    // The card, and its rows: the title, each button.
    static constexpr double kCardWidth = 280;
    static constexpr double kCardHeight = 175;
    static constexpr double kCardRowHeight = 50;

    // Where the photo is to come from: the camera or the album.
    enum class Source { Camera, Library };

    std::weak_ptr<CustomUpLoadImageViewDelegate> delegate;
    std::shared_ptr<ui::View> vBg;
    std::shared_ptr<ui::View> vContent;
    std::shared_ptr<ui::Label> lblTipShow;
    std::shared_ptr<ui::View> vLineSepTop;
    std::shared_ptr<ui::View> vLineSepMiddle;
    std::shared_ptr<ui::View> vLineSepBottom;
    std::shared_ptr<ui::Button> btnCamera;
    std::shared_ptr<ui::Button> btnLibrary;

    // Builds the card on the first window with `title` and pops it in over 1.0 s.
    void showWithTitle(const std::string& title);
    void initInterfaceWithTitle(const std::string& title);
    // Tells the delegate, then closes the card.
    void btnClick(Source source);
    void disappear();
    // The card's pop: its scale goes 0.9, 1.1, 1.0 over `duration` and stays.
    static void animationWithView(ui::View& view, double duration);
};

class CustomUpLoadImageViewDelegate {
public:
    virtual ~CustomUpLoadImageViewDelegate() = default;
    // The source of the tapped button.
    virtual void CustomUpLoadImageViewBtnEnsureClick(CustomUpLoadImageView::Source source) = 0;
};
