#pragma once
// One message of the message centre as a white card: its title, date, the beginning of its text
// (plain text, at most 80 points of it) and "立即查看" with an arrow. The cards stand apart: each
// sits 5 points below its row's top and is 10 points lower than the row.
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class TableView;
class View;
} // namespace ui

class MessageListCell : public ui::TableViewCell {
public:
    // The fields of a record the row shows: its list hands it these alone
    // (base::RecordList::fields), never the rest of the record.
    static constexpr std::string_view kFields[] = {"messageContent", "messageSendDateTime", "messageTitle"};
    static constexpr const char* kReuseIdentifier = "MessageListCell";

    MessageListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused "MessageListCell" of `table`, or a new one.
    static std::shared_ptr<MessageListCell> getMessageListCellWithTable(ui::TableView& table);
    // The height of the text "messageContent" of `message` in the card's font and width (at most
    // 170), and from it the row's height: 185 above 75 points of text, else text + 110.
    static double contentHeightOf(const base::Value& message);
    static double rowHeightFor(const base::Value& message);

    void setConfigMessageListCellWith(const base::Value& dic, const ui::IndexPath& withIndexPath);

    std::shared_ptr<ui::Label> lblTitle;
    std::shared_ptr<ui::Label> lblDate;
    std::shared_ptr<ui::Label> lblContent;
    std::shared_ptr<ui::Label> lblJumpTitle;
    std::shared_ptr<ui::View> vLine;
    std::shared_ptr<ui::ImageView> imvArrow;
    base::Value dicData;

    void setFrame(const gfx::Rect& frame) override;

protected:
    void layoutSubviews() override;

private:
    void createView();
};
