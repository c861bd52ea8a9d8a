/*
 * Builds and fills the settings row. The constructor makes the title, content and arrow views.
 * createView adds the separator once, and the guard in it keeps a reused row at one line.
 * setConfigAddCustomCellCellWith writes the texts, the arrow's visibility and the separator's
 * span, then asks for layout. layoutSubviews places the arrow and fits the content between the
 * title and the arrow from the current width.
 */
#include "AddCustomCell.h"

#include "AppImages.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "base/Utf16.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

AddCustomCell::AddCustomCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    auto content = contentView();
    backgroundColor = gfx::Color::white();
    lblTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{kSideInset, 0, 120, kRowHeight}, "",
                                                  gfx::Font::systemFont(15), theme::kTextDark,
                                                  gfx::TextAlignment::Left, content);
    // The content label and arrow start with empty frames; layoutSubviews places them.
    lblContent = UIKitFactory::createLabelWithFrame(gfx::Rect{}, "", gfx::Font::systemFont(14),
                                                    theme::kTextHint, gfx::TextAlignment::Right, content);
    imvJump = UIKitFactory::createImageViewWithFrame(gfx::Rect{}, "", content);
    // The factory got an empty name, which leaves no image, so the arrow is set here.
    imvJump->setImage(AppImages::named("arrowRight"));
}

std::shared_ptr<AddCustomCell> AddCustomCell::addCustomCellWithTableView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<AddCustomCell>(kReuseIdentifier);
    if (!cell) {
        cell = std::make_shared<AddCustomCell>();
        // Only a new row gets its separator here; a dequeued row already has one.
        cell->createView();
    }
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

void AddCustomCell::createView() {
    if (vLine) return;
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, kRowHeight - 1, ui::Screen::main().width - 20, 1},
                                              theme::kLine, contentView());
}

std::string AddCustomCell::shownContent(const std::string& title, const std::string& content) {
    // Length is counted in UTF-16 units. Example: "13812345678" becomes "138****5678"; a 9-unit
    // "123456789" becomes "123****89". Shorter content is shown unchanged.
    if (title != "手机" || base::utf16::length(content) < 9) return content;
    return base::utf16::substringTo(content, 3) + "****" + base::utf16::substringFrom(content, 7);
}

void AddCustomCell::setConfigAddCustomCellCellWith(const base::Value& row, const ui::IndexPath&) {
    // One separator, laid out anew each time, so a reused row never shows two.
    const double width = ui::Screen::main().width;
    if (vLine) {
        // A missing "line" reads as "" and gives the inset separator.
        if (base::text(row, "line") == "long")
            vLine->setFrame(gfx::Rect{0, kRowHeight - 1, width, 1});
        else
            vLine->setFrame(gfx::Rect{10, kRowHeight - 1, width - 20, 1});
        vLine->setBackgroundColor(theme::kLine);
    }
    // The arrow's hidden state is set before setNeedsLayout, because layoutSubviews reads it to
    // size the content.
    imvJump->setHidden(base::text(row, "typeJump") == "noJump");
    std::string title = base::text(row, "title");
    lblTitle->setText(title);
    lblContent->setText(shownContent(title, base::text(row, "content")));
    setNeedsLayout();
}

void AddCustomCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = bounds().width();
    // On a 375-point row the arrow sits at x 353, y 15 (centred in 42).
    imvJump->setFrame(gfx::Rect{width - kSideInset - kArrowWidth, (kRowHeight - kArrowHeight) / 2,
                                kArrowWidth, kArrowHeight});
    // The content ends before the arrow, or at the margin when the arrow is hidden.
    double right = imvJump->isHidden() ? width - kSideInset : imvJump->frame().x() - 8;
    // With the title at 15 and 120 wide, the content starts at 140 and ends at 345 when the arrow
    // shows, so it is 205 wide. The max keeps a narrow row from getting a negative width.
    double left = lblTitle->frame().maxX() + 5;
    lblContent->setFrame(gfx::Rect{left, 0, std::max(0.0, right - left), kRowHeight});
}
