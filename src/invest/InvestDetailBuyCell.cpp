/*
 * Builds the reusable "更多详情" row and sends a tap on its white strip to actionBlock, which the
 * table's owner sets each time it hands out the cell. configCell must run once the cell is owned
 * by a shared pointer, because it takes a weak reference to the cell.
 */
#include "InvestDetailBuyCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"

InvestDetailBuyCell::InvestDetailBuyCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(theme::kBackground);
    auto content = contentView();
    content->setBackgroundColor(theme::kBackground);
    // The strip starts 10 points down, so the grey background shows as a gap above it.
    vMore = UIKitFactory::createViewWithFrame({0, 10, w, 44}, gfx::Color::white(), content);
    vMore->userInteractionEnabled = true;
    UIKitFactory::createLabelWithFrame({15, 0, w - 60, 44}, "更多详情", gfx::Font::systemFont(14),
                                       theme::kTextDark, gfx::TextAlignment::Left, vMore);
    UIKitFactory::createLabelWithFrame({w - 40, 0, 25, 44}, ">", gfx::Font::systemFont(16), theme::kMutedGrey,
                                       gfx::TextAlignment::Right, vMore);
    // A transparent view as tall as lblHeight whose half-point border draws the line along the
    // strip's top.
    lblSep = UIKitFactory::createViewWithFrame({0, 0, w, lblHeight}, gfx::Color::clear(), vMore);
    lblSep->layer.borderWidth = 0.5;
    lblSep->layer.borderColor = theme::kLine;
}

std::shared_ptr<InvestDetailBuyCell>
InvestDetailBuyCell::investDetailBuyCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<InvestDetailBuyCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<InvestDetailBuyCell>();
    return cell;
}

void InvestDetailBuyCell::configCell() {
    // A reused cell already has its recognizer; adding a second one would run actionBlock twice
    // per tap.
    if (!vMore->gestureRecognizers().empty()) return;
    std::weak_ptr<InvestDetailBuyCell> weak = sharedAs<InvestDetailBuyCell>();
    // The closure holds the cell weakly because the cell owns the strip, which owns this
    // recognizer.
    vMore->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        auto cell = weak.lock();
        if (cell && cell->actionBlock) cell->actionBlock();
    }));
}
