/*
 * Builds a My-page menu row once in the constructor, at a fixed 42-point height, then refills it
 * for each row. Because the table hands out reused cells, each fill sets every value a row depends
 * on, the separator frame included.
 */
#include "MyListCell.h"

#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

MyListCell::MyListCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    imvList =
        UIKitFactory::createImageViewWithFrame(gfx::Rect{20, (kHeight - 23) / 2, 22.5, 23}, "", content);
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{62.5, 0, w - 110, kHeight}, "",
                                                  gfx::Font::systemFont(15), theme::kTextDark,
                                                  gfx::TextAlignment::Left, content);
    imvArrow = UIKitFactory::createImageViewWithFrame(gfx::Rect{w - 20 - 7.5, (kHeight - 14) / 2, 7.5, 14},
                                                      "icon_more", content);
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{0, kHeight - 1, w, 1}, theme::kLine, content);
}

std::shared_ptr<MyListCell> MyListCell::getMyListCellWithTable(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<MyListCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<MyListCell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void MyListCell::setConfigMyListCellWith(const base::Value& row, const ui::IndexPath&) {
    const double w = ui::Screen::main().width;
    imvList->setImage(gfx::Image::named(base::text(row, "icon")));
    lblTitle->setText(base::text(row, "title"));
    // Both branches set the frame, so a reused cell never keeps the previous row's line. Any value
    // but "long", a missing one included, gives the inset line.
    if (base::text(row, "line") == "long")
        vLine->setFrame(gfx::Rect{0, kHeight - 1, w, 1});
    else
        vLine->setFrame(gfx::Rect{10, kHeight - 1, w - 20, 1});
}
