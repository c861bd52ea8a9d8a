/*
 * Runs the region popup. showWithTitle stores the caller's names, builds the interface and
 * animates the box in. The interface goes on the app's first window: dimmed layer, box, title,
 * wheels and buttons. The buttons are placed after createPicker because their top reads picker_,
 * which addressList sets. The strNew names start from the wheels or the caller and follow
 * selectAddressProvince. btnClick hands the names to btnClickBlock and removes the popup.
 */
#include "CustomPlacePickerView.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Log.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr double kBoxWidth = 280;
constexpr double kBoxHeight = 240;
const gfx::Color kSeparatorBlue = gfx::Color::rgb(19, 136, 245);

// A missing record reads as "", so a province without cities still gives three names.
std::string nameOf(const std::shared_ptr<Address>& record) {
    return record ? record->name : "";
}

} // namespace

void CustomPlacePickerView::showWithTitle(const std::string& title, const std::string& withProvince,
                                          const std::string& city, const std::string& region) {
    strProvince = withProvince;
    strCity = city;
    strRegion = region;
    initInterfaceWithTitle(title);
    animationWithView(vContent, 0.6);
}

void CustomPlacePickerView::initInterfaceWithTitle(const std::string&) {
    auto windows = ui::Application::shared().windows();
    // With no window the popup is neither added nor given a frame.
    if (!windows.empty()) {
        windows.front()->addSubview(sharedAs<ui::View>());
        setFrame(windows.front()->frame());
    }
    auto& screen = ui::Screen::main();
    auto self = sharedAs<ui::View>();
    vBg = UIKitFactory::createViewWithFrame(gfx::Rect{0, 0, screen.width, screen.height}, gfx::Color::black(),
                                            self);
    vBg->setAlpha(0.5);
    // On a 375 by 667 screen the box's origin is (47.5, 213.5).
    vContent = UIKitFactory::createViewWithFrame(
        gfx::Rect{(screen.width - kBoxWidth) / 2, (screen.height - kBoxHeight) / 2, kBoxWidth, kBoxHeight},
        gfx::Color::white(), self);
    vContent->layer.cornerRadius = 5;
    vContent->setClipsToBounds(true);
    lblTipShow = UIKitFactory::createLabelWithFrame(gfx::Rect{0, 15, kBoxWidth, 15}, "区域选择",
                                                    gfx::Font::boldSystemFont(14), theme::kTextDark,
                                                    gfx::TextAlignment::Center, vContent);

    // The closures kept by the subviews hold only a weak pointer, so they do not keep the popup
    // alive; after it is gone a tap does nothing.
    std::weak_ptr<CustomPlacePickerView> weak = sharedAs<CustomPlacePickerView>();
    vBg->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto popup = weak.lock()) popup->disappear();
    }));

    createPicker();

    // Without a table the buttons stand below the title.
    double buttonsTop = (picker_ ? picker_->frame().maxY() : lblTipShow->frame().maxY()) + 10;
    auto button = [&](double x, const std::string& title, Action action) {
        auto b = UIKitFactory::createButtonWithFrame(gfx::Rect{x, buttonsTop, 140, 35}, title, "", "",
                                                     gfx::Font::systemFont(15), theme::kTextDark,
                                                     gfx::Color::clear(), vContent);
        b->layer.cornerRadius = 5;
        b->setClipsToBounds(true);
        b->addAction(
            [weak, action](ui::Control&) {
                if (auto popup = weak.lock()) popup->btnClick(action);
            },
            ui::TouchUpInside);
        return b;
    };
    btnCancel = button(0, "取消", Action::Cancel);
    // The 0.5-point line at x 140 divides the two 140-wide buttons, 5 below their top and 25 high.
    vLineHSep = UIKitFactory::createViewWithFrame(gfx::Rect{140, btnCancel->frame().y() + 5, 0.5, 25},
                                                  kSeparatorBlue, vContent);
    btnEnsure = button(btnCancel->frame().maxX(), "确认", Action::Ensure);

    // The choice starts on the wheels' first rows; without wheels it is what the caller gave.
    if (picker_ && picker_->province) {
        strNewProvince_ = nameOf(picker_->province);
        strNewCity_ = nameOf(picker_->city);
        strNewDistrict_ = nameOf(picker_->county);
    } else {
        strNewProvince_ = strProvince;
        strNewCity_ = strCity;
        strNewDistrict_ = strRegion;
    }
}

void CustomPlacePickerView::createPicker() {
    DYCAddress reader;
    // The popup itself receives the table, through addressList.
    reader.dataDelegate = std::dynamic_pointer_cast<DYCAddressDelegate>(sharedAs<ui::View>());
    reader.handlerAddress();
}

void CustomPlacePickerView::addressList(std::vector<std::shared_ptr<Address>>& array) {
    // The wheels, 240 wide at x 20, are centred in the 280-wide box, just under the title.
    picker_ = DYCAddressPickerView::initWithFrame(gfx::Rect{20, lblTipShow->frame().maxY(), 240, 162}, array);
    picker_->DYCDelegate = std::dynamic_pointer_cast<DYCAddressPickerViewDelegate>(sharedAs<ui::View>());
    vContent->addSubview(picker_);
}

void CustomPlacePickerView::selectAddressProvince(const std::shared_ptr<Address>& province,
                                                  const std::shared_ptr<Address>& andCity,
                                                  const std::shared_ptr<Address>& andCounty) {
    // Each change of the wheels is logged as the three names.
    base::Log::line(nameOf(province) + " " + nameOf(andCity) + " " + nameOf(andCounty));
    strNewDistrict_ = nameOf(andCounty);
    strNewCity_ = nameOf(andCity);
    strNewProvince_ = nameOf(province);
}

void CustomPlacePickerView::btnClick(Action action) {
    if (action == Action::Ensure) {
        // Without a block "确认" returns and the popup stays open; "取消" closes it either way.
        if (!btnClickBlock) return;
        btnClickBlock(
            base::Value{{"province", strNewProvince_}, {"city", strNewCity_}, {"discrict", strNewDistrict_}});
        removeFromSuperview();
    } else {
        if (btnClickBlock)
            btnClickBlock(base::Value{{"province", strProvince}, {"city", strCity}, {"discrict", strRegion}});
        removeFromSuperview();
    }
}

void CustomPlacePickerView::disappear() {
    // No block runs, so the caller learns of nothing.
    removeFromSuperview();
}

void CustomPlacePickerView::animationWithView(const std::shared_ptr<ui::View>& view, double duration) {
    // The box uses the wheels' own opening animation.
    DYCAddressPickerView::animationWithView(view, duration);
}
