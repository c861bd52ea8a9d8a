#include "FilterInvestmentVC.h"

#include <cmath>

#include "QXUI/UIKitFactory.h"
#include "ui/Button.h"
#include "ui/Screen.h"

void FilterInvestmentVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("筛选");
    baseSetup(BackButtonPop);
    arrtitle = base::Value::array();
    request = std::make_shared<BenRequest>();
    setUpDataSource();
}

void FilterInvestmentVC::setUpDataSource() {
    arrtitle = base::Value::array();
    auto self = std::static_pointer_cast<FilterInvestmentVC>(sharedController());
    request->getBorrowConditionsWithDict(
        base::Value(), [self](const base::Value& result) { self->borrowConditionsLoaded(result); },
        [self](int64_t, const std::string& message) { self->borrowConditionsFailed(message); });
}

void FilterInvestmentVC::borrowConditionsLoaded(const base::Value& result) {
    configViewWithDict(result);
}

void FilterInvestmentVC::borrowConditionsFailed(const std::string& message) {
    showMessage(message);
}

void FilterInvestmentVC::configViewWithDict(const base::Value& dict) {
    arrtitle = base::Value::array();
    const base::Value& list = base::entry(dict, "borrowList");
    if (base::isArray(list))
        for (const auto& condition : list)
            if (base::text(condition, "status") == "1") arrtitle.push_back(condition);
    if (panel) panel->removeFromSuperview();
    const double w = ui::Screen::main().width;
    const size_t n = arrtitle.size();
    panel = UIKitFactory::createViewWithFrame({0, 0, w, std::ceil(double(n) / 4) * kButtonHeight},
                                              gfx::Color::white(), view());
    const double width = (w - 3) / 4;
    std::weak_ptr<FilterInvestmentVC> weak = weakSelf<FilterInvestmentVC>();
    for (size_t i = 0; i < n; ++i) {
        const double column = double(i % 4);
        const double row = double(i / 4);
        auto button = UIKitFactory::createButtonWithFrame(
            {width * column, kButtonHeight * row, width, kButtonHeight}, base::text(arrtitle[i], "name"), "",
            "", gfx::Font::systemFont(15), gfx::Color::grey(51), gfx::Color::clear(), panel);
        button->tag = int(i);
        button->addAction(
            [weak](ui::Control& sender) {
                auto self = weak.lock();
                if (auto b = dynamic_cast<ui::Button*>(&sender); self && b) self->btnClick(*b);
            },
            ui::TouchUpInside);
        if (i % 4 != 3)
            UIKitFactory::createViewWithFrame({width * (column + 1), kButtonHeight * row + 10, 1, 16},
                                              gfx::Color::grey(225), panel);
    }
}

void FilterInvestmentVC::btnClick(const ui::Button& sender) {
    if (!actionBlock || sender.tag < 0 || size_t(sender.tag) >= arrtitle.size()) return;
    // A condition without a code narrows nothing: it hands back "".
    actionBlock(base::text(arrtitle[size_t(sender.tag)], "code"));
    popVC();
}
