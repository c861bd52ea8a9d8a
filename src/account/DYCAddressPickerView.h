#pragma once
// Three wheels over the region tree: the provinces, the chosen province's cities and the chosen
// city's counties and districts. A choice in one wheel refills the wheels to its right from their
// first rows; a province without cities, or a city without counties, leaves those wheels empty.
// Every choice is told to the delegate with the three current records (none for an empty wheel).
#include <memory>
#include <string>
#include <vector>

#include "Address.h"
#include "ui/PickerView.h"

class DYCAddressPickerViewDelegate {
public:
    virtual ~DYCAddressPickerViewDelegate() = default;
    virtual void selectAddressProvince(const std::shared_ptr<Address>& province,
                                       const std::shared_ptr<Address>& andCity,
                                       const std::shared_ptr<Address>& andCounty) = 0;
};

class DYCAddressPickerView : public ui::PickerView,
                             public ui::PickerViewDataSource,
                             public ui::PickerViewDelegate {
public:
    using ui::PickerView::numberOfRowsInComponent;

    // A picker of `frame` over the provinces, showing the first row of each wheel.
    static std::shared_ptr<DYCAddressPickerView>
    initWithFrame(const gfx::Rect& frame, const std::vector<std::shared_ptr<Address>>& withAddressArray);
    explicit DYCAddressPickerView(const gfx::Rect& frame) : ui::PickerView(frame) {}

    std::weak_ptr<DYCAddressPickerViewDelegate> DYCDelegate;
    std::vector<std::shared_ptr<Address>> provinceArray;
    std::vector<std::shared_ptr<Address>> cityArray;
    std::vector<std::shared_ptr<Address>> countyArray;
    std::shared_ptr<Address> province;
    std::shared_ptr<Address> city;
    std::shared_ptr<Address> county;

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int numberOfRowsInComponent(ui::PickerView&, int component) override;
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    std::shared_ptr<ui::View> viewForRow(ui::PickerView&, int row, int component,
                                         std::shared_ptr<ui::View> reusing) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;

    // Tells the delegate the current records and leaves the screen. Nothing calls it.
    void btnClick();
    // Leaves the screen. Nothing calls it.
    void disappear();
    // The pop-in of `view`: half size, a little larger than full size, then full size.
    static void animationWithView(const std::shared_ptr<ui::View>& view, double duration);

private:
    const std::vector<std::shared_ptr<Address>>* rowsOf(int component) const;
    // Refills the city wheel from `province` (and the county wheel from its first city).
    void fillCities(int row);
    // Refills the county wheel from `city`.
    void fillCounties(int component, int row);
    void tellDelegate();
};
