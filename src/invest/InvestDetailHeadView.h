#pragma once
// The blue head of the product detail: the rate in large digits with the calculator button beside
// it, and a band of three figures with their captions. A product shows its rate, minimum amount,
// term and sold share; a transfer item its discount rate, price, remaining term and the claim's
// value at maturity.
#include <functional>
#include <memory>

#include "base/Value.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class InvestDetailHeadView : public ui::View {
public:
    static constexpr double kHeight = 139;

    explicit InvestDetailHeadView(const gfx::Rect& frame);
    // The head with its labels and button, captions of a product, rate "0.00%".
    static std::shared_ptr<InvestDetailHeadView> create(const gfx::Rect& frame);

    // Runs when the calculator button is tapped.
    std::function<void()> actionBlock;

    // The transfer captions for NO; YES leaves the product captions.
    void configViewWithIsProj(bool isProj);
    // The figures of a BorrowRecord (YES) or a TransferRecord (NO).
    void configViewWithDict(const base::Value& dict, bool withIsProj);

    std::shared_ptr<ui::Label> lblTopCaption;
    std::shared_ptr<ui::Label> lblRate;
    std::shared_ptr<ui::Button> btnCalculator;
    std::shared_ptr<ui::Label> lblCaption1;
    std::shared_ptr<ui::Label> lblCaption2;
    std::shared_ptr<ui::Label> lblCaption3;
    std::shared_ptr<ui::Label> lblValue1;
    std::shared_ptr<ui::Label> lblValue2;
    std::shared_ptr<ui::Label> lblValue3;

private:
    void build();
    bool isProj_{true};
};
