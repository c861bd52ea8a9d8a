/*
 * Builds and fills one row of the address list. The constructor lays out the labels, the divider
 * and the two buttons at fixed positions, then styles the tag and the "默认" mark.
 * setConfigMyAddressListCellWith fills them from a record and measures the tag. layoutSubviews
 * then places the tag and puts the mark just to its right.
 */
#include "MyAddressListCell.h"

#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Button.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

constexpr double kTagTop = 90;
constexpr double kTagHeight = 22;

} // namespace

MyAddressListCell::MyAddressListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    double width = ui::Screen::main().width;
    auto content = contentView();
    lblTitle =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 12, width - 30, 20}, "", gfx::Font::systemFont(15),
                                           theme::kTextDark, gfx::TextAlignment::Left, content);
    lblAddress =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 38, width - 30, 38}, "", gfx::Font::systemFont(13),
                                           theme::kTextMid, gfx::TextAlignment::Left, content);
    lblAddress->numberOfLines = 2;
    // The divider at y 82 separates the text from the tag row at y 90. The edit button starts 4 pt
    // higher and is 30 high, so it centres on the 22 pt tag.
    vLine_ = UIKitFactory::createViewWithFrame(gfx::Rect{15, 82, width - 30, 0.5}, theme::kLine, content);
    lblMark = UIKitFactory::createLabelWithFrame(gfx::Rect{15, kTagTop, lblMarkWidth, kTagHeight}, "",
                                                 gfx::Font::systemFont(14), theme::kTextMid,
                                                 gfx::TextAlignment::Center, content);
    btnDefault = UIKitFactory::createButtonWithFrame(gfx::Rect{0, kTagTop, 40, kTagHeight}, "默认", "", "",
                                                     gfx::Font::systemFont(13), theme::kBrandBlue,
                                                     gfx::Color::white(), content);
    btnEdit = UIKitFactory::createButtonWithFrame(gfx::Rect{width - 70, kTagTop - 4, 55, 30}, "编辑", "", "",
                                                  gfx::Font::systemFont(14), theme::kTextMid,
                                                  gfx::Color::clear(), content);
    btnEdit->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Right;
    backgroundColor = gfx::Color::white();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    // Styles the tag and the mark once the views exist.
    awakeFromNib();
}

void MyAddressListCell::awakeFromNib() {
    btnDefault->layer.borderColor = theme::kBrandBlue;
    btnDefault->layer.borderWidth = 1;
    btnDefault->layer.cornerRadius = 5;
    btnDefault->setClipsToBounds(true);
    btnDefault->setTitleColor(theme::kBrandBlue, ui::StateNormal);
    lblMark->layer.cornerRadius = 5;
    lblMark->setClipsToBounds(true);
    lblMark->backgroundColor = gfx::Color::grey(238);
}

std::shared_ptr<MyAddressListCell> MyAddressListCell::getMyListCellWithTable(ui::TableView& table) {
    // A free cell of the table is reused first; a new one is made only when none is free.
    if (auto cell = table.dequeueReusableCellAs<MyAddressListCell>(kReuseIdentifier)) return cell;
    return std::make_shared<MyAddressListCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
}

void MyAddressListCell::setConfigMyAddressListCellWith(const base::Value& record, const ui::IndexPath&) {
    lblTitle->setText(base::text(record, "recivename") + " " + base::text(record, "tel"));
    lblAddress->setText(base::text(record, "province") + base::text(record, "city") +
                        base::text(record, "area") + "\n" + base::text(record, "street"));
    std::string nickname = base::text(record, "nickname");
    // The tag is its text's width, measured within 120 × 30, plus 12 of padding: a name 56 pt wide
    // gives 68, and an empty name gives 12.
    lblMarkWidth =
        Calculate::sizeWithFontCustom(nickname, gfx::Font::systemFont(14), gfx::Size{120, 30}).width + 12;
    lblMark->setText(nickname);
    // The mark shows only for "1". Its colours are set again because a reused cell arrives with
    // whatever the last row left.
    if (base::text(record, "mainaddress") == "1") {
        btnDefault->setHidden(false);
        btnDefault->layer.borderColor = theme::kBrandBlue;
        btnDefault->setTitleColor(theme::kBrandBlue, ui::StateNormal);
        btnDefault->backgroundColor = gfx::Color::white();
    } else {
        btnDefault->setHidden(true);
    }
    // The new tag width takes effect at the next layout pass.
    setNeedsLayout();
}

void MyAddressListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    lblMark->setFrame({15, kTagTop, lblMarkWidth, kTagHeight});
    gfx::Rect mark = lblMark->frame();
    // With a 68 pt tag, the tag spans x 15 to 83 and the mark starts at x 93.
    btnDefault->setFrame({mark.maxX() + 10, kTagTop, 40, kTagHeight});
}
