/*
 * Builds the product-kind filter from one borrow-conditions request. setUpDataSource sends the
 * request, and the reply goes through borrowConditionsLoaded to configViewWithConditions. That
 * method keeps only the entries whose "status" is "1" in arrtitle and lays out one button per
 * entry. Each button captures its index and a weak pointer, and btnClick reads that index's code
 * from arrtitle and hands it to actionBlock before popping the screen. A failed request only shows
 * the error and builds no panel.
 */
#include "FilterInvestmentVC.h"

#include <cmath>

#include "BenRequest.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Screen.h"

void FilterInvestmentVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    setTitle("筛选");
    baseSetup(BackButtonPop);
    arrtitle.clear();
    setUpDataSource();
}

void FilterInvestmentVC::setUpDataSource() {
    arrtitle.clear();
    // The callbacks hold a strong pointer, so the controller outlives the request; the ticket from
    // conditions_.ask() decides whether a reply still lands.
    auto self = std::static_pointer_cast<FilterInvestmentVC>(sharedController());
    // The result's "borrowList" comes as the request's one list.
    BenRequest(conditions_.ask())
        .getBorrowConditionsWithDict(
            base::Value(),
            [self](base::Value&, std::vector<base::RecordList>& lists) {
                self->borrowConditionsLoaded(lists.front());
            },
            [self](int64_t code, const std::string& message) {
                self->borrowConditionsFailed(code, message);
            });
}

void FilterInvestmentVC::borrowConditionsLoaded(const base::RecordList& conditions) {
    configViewWithConditions(conditions);
}

void FilterInvestmentVC::borrowConditionsFailed(int64_t code, const std::string& message) {
    showFailure(code, message);
}

void FilterInvestmentVC::configViewWithConditions(const base::RecordList& conditions) {
    // Cleared here as well so that a later reply replaces the list instead of appending to it.
    arrtitle.clear();
    for (size_t i = 0; i < conditions.size(); ++i)
        if (base::text(conditions.fields(i, {"status"}), "status") == "1")
            arrtitle.push_back(conditions.record(i));
    // Drops the previous panel so that repeated replies do not stack panels on top of each other.
    if (panel) panel->removeFromSuperview();
    const double w = ui::Screen::main().width;
    const size_t n = arrtitle.size();
    // The height counts rows rounded up: 6 conditions give ceil(1.5) = 2 rows, so 72 points; no
    // conditions give a zero-height panel.
    panel = UIKitFactory::createViewWithFrame({0, 0, w, std::ceil(double(n) / 4) * kButtonHeight},
                                              gfx::Color::white(), view());
    // Subtracting 3 leaves room for the three 1-point separators between four columns; a 375-point
    // screen gives 93-point buttons.
    const double width = (w - 3) / 4;
    // The buttons live in the panel inside the view, so a strong capture would keep the controller
    // alive through its own view.
    std::weak_ptr<FilterInvestmentVC> weak = weakSelf<FilterInvestmentVC>();
    for (size_t i = 0; i < n; ++i) {
        const double column = double(i % 4);
        const double row = double(i / 4);
        auto button = UIKitFactory::createButtonWithFrame(
            {width * column, kButtonHeight * row, width, kButtonHeight},
            base::text(arrtitle.fields(i, {"name"}), "name"), "", "", gfx::Font::systemFont(15),
            theme::kTextDark, gfx::Color::clear(), panel);
        button->addAction(
            [weak, i](ui::Control&) {
                if (auto self = weak.lock()) self->btnClick(i);
            },
            ui::TouchUpInside);
        // A separator goes after every column but the fourth: 16 points tall, 10 below the row's
        // top, at the right edge of the button.
        if (i % 4 != 3)
            UIKitFactory::createViewWithFrame({width * (column + 1), kButtonHeight * row + 10, 1, 16},
                                              theme::kLine, panel);
    }
}

void FilterInvestmentVC::btnClick(size_t index) {
    // Nothing happens without a receiver, or when the index no longer fits a list that a newer
    // reply shortened; the screen then stays open.
    if (!actionBlock || index >= arrtitle.size()) return;
    // A condition without a code narrows nothing: it hands back "".
    actionBlock(base::text(arrtitle.fields(index, {"code"}), "code"));
    // Popping comes after the callback, so the receiver has the code before the screen goes away.
    popVC();
}
