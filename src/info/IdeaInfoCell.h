#pragma once
// The three rows of the table feedback form: the feedback text (IdeaInfoCell), three picture
// buttons without actions (ShareCell) and the contact (PhoneEmailCell). The text row reports every
// change, the contact row the end of each edit, through blocks the form hands them.
#include <functional>
#include <memory>
#include <string>

#include "base/Value.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {
class TableView;
}

class IdeaInfoCell : public ui::TableViewCell, public ui::TextViewDelegate {
public:
    static constexpr const char* kReuseIdentifier = "ideaInfoCell";
    static constexpr const char* kPlaceholder = " 请输入反馈 , 我们将不断为您改进(60个字内)";

    IdeaInfoCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<IdeaInfoCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::TextView> tvIdea;
    std::shared_ptr<ui::Label> lblPlaceHolder;
    // {"idea": the whole text} after each change that leaves a text.
    std::function<void(const base::Value&)> ideaBlock;
    // After a change that empties the text.
    std::function<void()> emptyBlock;

    void textViewDidChange(ui::TextView& textView) override;
};

class ShareCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "shareCell";

    ShareCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<ShareCell> createCellUseTableView(ui::TableView& tableView);
};

class PhoneEmailCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "phoneEmailCell";

    PhoneEmailCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<PhoneEmailCell> createCellUseTableView(ui::TableView& tableView);

    std::shared_ptr<ui::TextField> tfPhoneEmail;
    // {"phoneEmail": the text} when an edit ends with a text.
    std::function<void(const base::Value&)> phoneEmailBlock;
    // When an edit ends with the field empty.
    std::function<void()> emptyBlock;

    void lengthChenged();
};
