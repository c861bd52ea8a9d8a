#pragma once
// The region popup of the address form: a dimmed layer over the whole window and a white box
// "区域选择" with the three region wheels and the buttons "取消" and "确认". It reads the region
// table afresh each time it opens. "确认" hands the chosen names to the block as {"province",
// "city", "discrict"}; "取消" hands back the names the caller gave; a tap on the dimmed layer
// closes it without a word. Only names leave it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DYCAddress.h"
#include "DYCAddressPickerView.h"
#include "base/Value.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class CustomPlacePickerView : public ui::View,
                              public DYCAddressDelegate,
                              public DYCAddressPickerViewDelegate {
public:
    // The popup's buttons: "确认" hands over the choice, "取消" the names the caller gave.
    enum class Action { Ensure, Cancel };

    std::function<void(const base::Value&)> btnClickBlock;
    void setBtnClickBlock(std::function<void(const base::Value&)> block) { btnClickBlock = std::move(block); }
    std::string strProvince;
    std::string strCity;
    std::string strRegion;
    std::shared_ptr<ui::View> vBg;
    std::shared_ptr<ui::View> vContent;
    std::shared_ptr<ui::Label> lblTipShow;
    std::shared_ptr<ui::Button> btnCancel;
    std::shared_ptr<ui::Button> btnEnsure;
    std::shared_ptr<ui::View> vLineHSep;

    // Opens the popup on the app's first window with the caller's names (given back on "取消").
    // The box's title is always "区域选择", whatever `title` says.
    void showWithTitle(const std::string& title, const std::string& withProvince, const std::string& city,
                       const std::string& region);
    void initInterfaceWithTitle(const std::string& title);
    void createPicker();
    void addressList(std::vector<std::shared_ptr<Address>>& array) override;
    void selectAddressProvince(const std::shared_ptr<Address>& province,
                               const std::shared_ptr<Address>& andCity,
                               const std::shared_ptr<Address>& andCounty) override;
    void btnClick(Action action);
    void disappear();
    void animationWithView(const std::shared_ptr<ui::View>& view, double duration);

    // The wheels, when the region table was read.
    std::shared_ptr<DYCAddressPickerView> picker() const { return picker_; }
    // The names "确认" would hand over now.
    const std::string& strNewProvince() const { return strNewProvince_; }
    const std::string& strNewCity() const { return strNewCity_; }
    const std::string& strNewDistrict() const { return strNewDistrict_; }

private:
    std::shared_ptr<DYCAddressPickerView> picker_;
    std::string strNewProvince_;
    std::string strNewCity_;
    std::string strNewDistrict_;
};
