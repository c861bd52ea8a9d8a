/*
 * Acts as the three-wheel picker's own data source and delegate over the region tree.
 * initWithFrame seeds each wheel's array and current record from the first entries down the tree,
 * stopping at the first empty level. rowsOf maps a wheel to its array for the row counts, titles
 * and selections. didSelectRow updates the chosen record, refills the wheels to its right through
 * fillCities and fillCounties, and then tells the delegate.
 */
#include "DYCAddressPickerView.h"

#include <cstdio>

#include "QXTools/Category/Calculate.h"
#include "base/Log.h"
#include "ui/Label.h"
#include "ui/LayerAnimation.h"

namespace {

// Logged when the list or a first child list is empty; the extra detail is appended with no space.
constexpr const char* kUnavailable =
    "init DYCPickerView with unavliable addressArray;please check out and make sure addressArray is valid.";
constexpr double kRowFontSize = 14;
constexpr double kSmallestFontSize = 6;

// A line longer than the 96-byte buffer is cut short by snprintf.
std::string unvalidLine(const char* what, int component, int row) {
    char line[96];
    std::snprintf(line, sizeof line, "%s index at component %d row %d is unvalid", what, component, row);
    return line;
}

} // namespace

std::shared_ptr<DYCAddressPickerView>
DYCAddressPickerView::initWithFrame(const gfx::Rect& frame,
                                    const std::vector<std::shared_ptr<Address>>& withAddressArray) {
    auto picker = std::make_shared<DYCAddressPickerView>(frame);
    picker->dataSource = std::static_pointer_cast<ui::PickerViewDataSource>(picker);
    picker->delegate = std::static_pointer_cast<ui::PickerViewDelegate>(picker);
    if (withAddressArray.empty()) {
        base::Log::line(kUnavailable);
        // With no provinces every array stays empty and every record null, so each wheel has no
        // rows.
        return picker;
    }
    picker->provinceArray = withAddressArray;
    picker->province = withAddressArray.front();
    if (picker->province->sonAddress.empty()) {
        base::Log::line(std::string(kUnavailable) + "sonAddress is unvalid.");
        return picker;
    }
    picker->cityArray = picker->province->sonAddress;
    picker->city = picker->cityArray.front();
    if (picker->city->sonAddress.empty()) {
        base::Log::line(std::string(kUnavailable) + "sonAddress in sonAddress is unvalid.");
        return picker;
    }
    picker->countyArray = picker->city->sonAddress;
    picker->county = picker->countyArray.front();
    return picker;
}

// Any other index gives null, which the callers treat as no rows.
const std::vector<std::shared_ptr<Address>>* DYCAddressPickerView::rowsOf(int component) const {
    switch (component) {
    case 0:
        return &provinceArray;
    case 1:
        return &cityArray;
    case 2:
        return &countyArray;
    default:
        return nullptr;
    }
}

int DYCAddressPickerView::numberOfRowsInComponent(ui::PickerView&, int component) {
    auto rows = rowsOf(component);
    return rows ? int(rows->size()) : 0;
}

std::string DYCAddressPickerView::titleForRow(ui::PickerView&, int row, int component) {
    auto rows = rowsOf(component);
    // An out-of-range row gives an empty title instead of a read past the end.
    if (!rows || row < 0 || size_t(row) >= rows->size()) return "";
    return (*rows)[size_t(row)]->name;
}

std::shared_ptr<ui::View> DYCAddressPickerView::viewForRow(ui::PickerView& picker, int row, int component,
                                                           std::shared_ptr<ui::View> reusing) {
    // A reused view is kept only when it is a label. A new one is centred; a reused one gets its
    // text and font set below.
    auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
    if (!label) {
        label = std::make_shared<ui::Label>();
        label->textAlignment = gfx::TextAlignment::Center;
    }
    std::string title = titleForRow(picker, row, component);
    label->setText(title);
    // Long names shrink until they fit the wheel's width.
    double width = componentWidth(component) - 4;
    double size = kRowFontSize;
    while (size > kSmallestFontSize &&
           Calculate::sizeWithFontCustom(title, gfx::Font::systemFont(size)).width > width)
        size -= 1;
    label->font = gfx::Font::systemFont(size);
    return label;
}

void DYCAddressPickerView::fillCities(int row) {
    // province is set by didSelectRow before this runs. Without cities, both wheels to the right
    // are emptied and reloaded, and no row is selected.
    if (province->sonAddress.empty()) {
        base::Log::line(unvalidLine("city", 0, row));
        cityArray.clear();
        city.reset();
        countyArray.clear();
        county.reset();
        reloadComponent(1);
        reloadComponent(2);
        return;
    }
    cityArray = province->sonAddress;
    city = cityArray.front();
    reloadComponent(1);
    selectRow(0, 1, true);
    // Component 0 and the province row reach fillCounties only for its log line.
    fillCounties(0, row);
}

void DYCAddressPickerView::fillCounties(int component, int row) {
    if (city->sonAddress.empty()) {
        base::Log::line(unvalidLine("county", component, row));
        countyArray.clear();
        county.reset();
        reloadComponent(2);
        return;
    }
    countyArray = city->sonAddress;
    county = countyArray.front();
    reloadComponent(2);
    selectRow(0, 2, true);
}

void DYCAddressPickerView::didSelectRow(ui::PickerView&, int row, int component) {
    auto rows = rowsOf(component);
    // A stale row or an unknown wheel is ignored, and the delegate hears nothing.
    if (!rows || row < 0 || size_t(row) >= rows->size()) return;
    switch (component) {
    case 0:
        province = (*rows)[size_t(row)];
        fillCities(row);
        break;
    case 1:
        city = (*rows)[size_t(row)];
        fillCounties(1, row);
        break;
    default:
        county = (*rows)[size_t(row)];
        break;
    }
    // The delegate is told after the refills, so it sees the new city and county after a province
    // or city change.
    tellDelegate();
}

void DYCAddressPickerView::tellDelegate() {
    if (auto d = DYCDelegate.lock()) d->selectAddressProvince(province, city, county);
}

void DYCAddressPickerView::btnClick() {
    tellDelegate();
    removeFromSuperview();
}

void DYCAddressPickerView::disappear() {
    removeFromSuperview();
}

void DYCAddressPickerView::animationWithView(const std::shared_ptr<ui::View>& view, double duration) {
    if (!view) return;
    auto popIn = ui::LayerAnimation::keyframe("transform", {0.5, 1.2, 1.0}, duration);
    popIn->timing = ui::TimingFunction::EaseInEaseOut;
    popIn->removedOnCompletion = false;
    popIn->fillMode = ui::FillMode::Forwards;
    view->layer.addAnimation(popIn, "");
}
