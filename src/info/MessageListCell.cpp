/*
 * Makes a card's views once, with placeholder frames. setConfigMessageListCellWith fills in the
 * texts and asks for layout. layoutSubviews then places the text, line, link and arrow from
 * contentHeightOf, the same height that rowHeightFor turns into the row's height, so the card
 * always fits its row. setFrame shrinks every frame the table gives into the spaced card.
 */
#include "MessageListCell.h"

#include <algorithm>
#include <cmath>

#include "QXTools/Category/Calculate.h"
#include "QXUI/UIKitFactory.h"
#include "Theme.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace {

// Texts taller than this are cut to kLongContentHeight in the card.
constexpr double kShortContentLimit = 75;
constexpr double kLongContentHeight = 80;
// What a text's slot has to spare beyond its lines.
constexpr double kContentSpare = 5;

// The message's text, drawn from the top of its slot: a label centres its lines in its height, and
// a text cut to the whole lines that fit its 80-point slot would begin lower under the date than
// a short text, whose slot is its own height and 5.
class ContentLabel : public ui::Label {
public:
    using ui::Label::Label;
    // The line metrics are measured only when the font has changed since the last call, and are
    // cached in the mutable fields. This method is const and is called on every draw.
    gfx::Rect textRectForBounds(const gfx::Rect& b) const override {
        // The height of one line of the font and how far each further line adds, as drawn.
        if (measuredFont_ != font) {
            gfx::TextStyle style = textStyle();
            // Clearing the runs measures the label's base style alone, with no styled spans.
            style.runs.clear();
            firstLine_ = gfx::Canvas::measureText("字", style, gfx::kUnbounded).height;
            // The height of two lines less that of one gives the step that each further line adds,
            // line spacing included.
            nextLine_ = gfx::Canvas::measureText("字\n字", style, gfx::kUnbounded).height - firstLine_;
            measuredFont_ = font;
        }
        const double room = b.height() - kContentSpare;
        // If the metrics are unusable, or there is no room for a single line, the whole bounds are
        // used as they are.
        if (firstLine_ <= 0 || nextLine_ <= 0 || room < firstLine_) return b;
        // Suppose a line is 17 high and each further line adds 17, in an 80-point slot. Then room
        // is 75, and lines = 1 + floor(58/17 + 0.01) = 4, so the text gets 17 + 3·17 + 5 = 73
        // points at the top. The 0.01 lets a room that is an exact multiple count its last line
        // despite rounding.
        const double lines = 1 + std::floor((room - firstLine_) / nextLine_ + 0.01);
        const double height = firstLine_ + (lines - 1) * nextLine_ + kContentSpare;
        return {b.x(), b.y(), b.width(), std::min(b.height(), height)};
    }

private:
    mutable gfx::Font measuredFont_{gfx::Font::systemFont(0)}; // none yet
    mutable double firstLine_{0};
    mutable double nextLine_{0};
};

} // namespace

MessageListCell::MessageListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    createView();
}

std::shared_ptr<MessageListCell> MessageListCell::getMessageListCellWithTable(ui::TableView& table) {
    if (auto cell = table.dequeueReusableCellAs<MessageListCell>(kReuseIdentifier)) return cell;
    return std::make_shared<MessageListCell>(ui::TableViewCellStyle::Default, kReuseIdentifier);
}

void MessageListCell::createView() {
    double width = ui::Screen::main().width;
    auto content = contentView();
    lblTitle =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 10, width - 30, 18}, "", gfx::Font::systemFont(15),
                                           theme::kTextDark, gfx::TextAlignment::Left, content);
    lblDate =
        UIKitFactory::createLabelWithFrame(gfx::Rect{15, 28, width - 30, 15}, "", gfx::Font::systemFont(12),
                                           theme::kTextDark, gfx::TextAlignment::Left, content);
    // A height of 5 is only a placeholder. layoutSubviews sets the real frame once a record is
    // known.
    lblContent = std::make_shared<ContentLabel>(gfx::Rect{15, 48, width - 30, 5});
    lblContent->font = gfx::Font::systemFont(14);
    lblContent->textColor = gfx::Color::grey(85);
    lblContent->textAlignment = gfx::TextAlignment::Left;
    lblContent->numberOfLines = 0;
    content->addSubview(lblContent);
    vLine = UIKitFactory::createViewWithFrame(gfx::Rect{10, 63, width - 20, 1}, theme::kLine, content);
    lblJumpTitle = UIKitFactory::createLabelWithFrame(gfx::Rect{15, 74, width - 30, 15}, "立即查看",
                                                      gfx::Font::systemFont(15), theme::kTextDark,
                                                      gfx::TextAlignment::Left, content);
    imvArrow =
        UIKitFactory::createImageViewWithFrame(gfx::Rect{width - 29, 74.5, 7.5, 14}, "icon_more", content);
}

double MessageListCell::contentHeightOf(const base::Value& message) {
    std::string text = base::text(message, "messageContent");
    if (text.empty()) return 0;
    double width = ui::Screen::main().width;
    // The measuring width is the label's width, and the height is capped at 170. Any text taller
    // than 75 gets the same row anyway.
    return Calculate::sizeWithFontCustom(text, gfx::Font::systemFont(14), gfx::Size{width - 30, 170}).height;
}

double MessageListCell::rowHeightFor(const base::Value& message) {
    double h = contentHeightOf(message);
    // Text 40 points high gives a row of 150. Text 100 points high gives 185: the content sits at
    // 48 to 128, the line at 138, the link at 149 to 164, inside a card of 175.
    return h > kShortContentLimit ? 185 : h + 110;
}

void MessageListCell::setConfigMessageListCellWith(const base::Value& dic, const ui::IndexPath&) {
    dicData = dic;
    lblContent->setText(base::text(dic, "messageContent"));
    lblTitle->setText(base::text(dic, "messageTitle"));
    lblDate->setText(base::text(dic, "messageSendDateTime"));
    // A new record changes the text height, and layoutSubviews reads it from dicData, so layout
    // has to run again.
    setNeedsLayout();
}

void MessageListCell::setFrame(const gfx::Rect& frame) {
    gfx::Rect card = frame;
    // The card sits 5 points below the row's top and ends 5 points above its bottom. That leaves
    // 10 points between neighbouring cards.
    card.origin.y += 5;
    card.size.height -= 10;
    ui::TableViewCell::setFrame(card);
}

void MessageListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    double width = ui::Screen::main().width;
    double h = contentHeightOf(dicData);
    // A short text gets its own height plus 5, the same kContentSpare that ContentLabel keeps. A
    // long text is cut to the 80-point slot.
    double contentHeight = h > kShortContentLimit ? kLongContentHeight : h + 5;
    gfx::Rect date = lblDate->frame();
    lblContent->setFrame({15, date.maxY() + 5, width - 30, contentHeight});
    vLine->setFrame({10, lblContent->frame().maxY() + 10, width - 20, 1});
    lblJumpTitle->setFrame({15, vLine->frame().maxY() + 10, width - 30, 15});
    gfx::Rect jump = lblJumpTitle->frame();
    // The 14-point arrow is centred on the 15-point link: 0.5 points below the link's top.
    imvArrow->setFrame({width - 29, jump.y() + (jump.height() - 14) / 2, 7.5, 14});
}
