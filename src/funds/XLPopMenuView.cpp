/*
 * Builds the pop-up menu's list and answers its table callbacks from menuItems, an array whose
 * entries give their text under "title". initWithFrame sets startPoint, menuWidth and menuItems
 * before setUpTable, because the list's frame is computed from them only once. The list starts
 * shrunk to 0.01 and XLPopMenuViewSingleton grows it. A chosen row goes to action, and a touch on
 * the layer itself hides the menu through the singleton.
 */
#include "XLPopMenuView.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "XLPopMenuViewSingleton.h"
#include "ui/Label.h"

std::shared_ptr<XLPopMenuView> XLPopMenuView::initWithFrame(const gfx::Rect& frame, gfx::Point menuStartPoint,
                                                            double menuWidth, const base::Value& menuItems,
                                                            std::function<void(int64_t)> action) {
    auto menu = std::make_shared<XLPopMenuView>(frame);
    menu->startPoint = menuStartPoint;
    menu->menuWidth = menuWidth;
    // Anything but an array is ignored and the empty array stays, so the list shows no rows.
    if (base::isArray(menuItems)) menu->menuItems = menuItems;
    menu->action = std::move(action);
    menu->setUpTable();
    return menu;
}

XLPopMenuView::XLPopMenuView(const gfx::Rect& frame) : ui::View(frame) {}

void XLPopMenuView::setUpTable() {
    const size_t n = menuItems.size();
    // For three entries at start.y 300, y = 300 − 60 − 5 = 235 and the height is 3 × 42 = 126.
    // Five or more entries use y −88.5 and 305 points, whatever the start point.
    const bool tall = n > 4;
    const double y = tall ? -88.5 : startPoint.y - 20 * double(n) - 5;
    const double height = tall ? kTallHeight : kRowHeight * double(n);
    popMenuTableView = std::make_shared<ui::TableView>(gfx::Rect{startPoint.x + 100, y, menuWidth, height},
                                                       ui::TableViewStyle::Plain);
    popMenuTableView->separatorStyle = ui::TableViewCellSeparatorStyle::None;
    popMenuTableView->setBackgroundColor(gfx::Color::white());
    // shared_from_this needs the menu to be owned already, which initWithFrame ensures by calling
    // setUpTable after make_shared.
    popMenuTableView->dataSource = std::static_pointer_cast<XLPopMenuView>(shared_from_this());
    popMenuTableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(
        std::static_pointer_cast<XLPopMenuView>(shared_from_this())));
    // Grows from and shrinks to its top-right corner; the position stays, so the list moves left by
    // half its width and down by half its height.
    popMenuTableView->setAnchorPoint({1.0, 0.0});
    // The list starts nearly invisible; the singleton animates it to full size.
    popMenuTableView->setTransform(ui::Transform::scale(0.01, 0.01));
    addSubview(popMenuTableView);
}

std::shared_ptr<ui::TableViewCell> XLPopMenuView::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
    // Only new cells get a separator, sized from menuWidth when it is made; vLine keeps the last
    // one made.
    auto cell = tableView.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
        vLine = UIKitFactory::createViewWithFrame({10, kRowHeight - 0.5, menuWidth - 10, 0.5}, theme::kLine,
                                                  cell->contentView());
    }
    // Font, colour and text are set on every call, so a reused cell shows its new row.
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    auto label = cell->textLabel();
    label->font = gfx::Font::systemFont(14);
    label->textColor = theme::kTextDark;
    const size_t row = size_t(indexPath.row);
    // A row past the items gets an empty text rather than a read out of range.
    label->setText(row < menuItems.size() ? base::text(menuItems[row], "title") : "");
    return cell;
}

std::shared_ptr<ui::View> XLPopMenuView::viewForHeaderInSection(ui::TableView&, int) {
    // A new heading view is built on each call, and vLine then points at the heading's line.
    auto header = std::make_shared<ui::View>(gfx::Rect{0, 0, menuWidth, kHeaderHeight});
    header->setBackgroundColor(gfx::Color::white());
    UIKitFactory::createLabelWithFrame({15, 0, menuWidth - 15, kHeaderHeight}, "交易记录",
                                       gfx::Font::systemFont(15), theme::kBrandBlue, gfx::TextAlignment::Left,
                                       header);
    vLine = UIKitFactory::createViewWithFrame({0, kHeaderHeight - 0.5, menuWidth, 0.5}, theme::kCaptionGrey,
                                              header);
    return header;
}

void XLPopMenuView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Hands over the row's index; with no action, the tap does nothing more.
    if (action) action(indexPath.row);
}

void XLPopMenuView::touchesBegan(const ui::TouchSet& touches, const ui::Event&) {
    // Only the dimmed layer itself: the list handles its own touches.
    if (touches.empty() || touches.front()->view.lock().get() != this) return;
    // Closes the menu the singleton holds, which is this one when it was shown through the
    // singleton.
    XLPopMenuViewSingleton::shareManager().menuHide();
}
