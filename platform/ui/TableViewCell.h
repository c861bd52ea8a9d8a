#pragma once
// One row of a table: a content view with the standard label, detail label and image view of its
// style, an accessory, selection colouring, and a separator drawn by the table's settings.
// Subclasses may override setFrame to inset their own frame within the row.
#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessory { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const std::string& reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }

    // Made on first use and added to the content view.
    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    Drawn<TableViewCellAccessory> accessoryType{this, TableViewCellAccessory::None};
    Drawn<std::shared_ptr<View>> accessoryView{this};
    Drawn<TableViewCellSelectionStyle> selectionStyle{this, TableViewCellSelectionStyle::Default};
    Drawn<std::shared_ptr<View>> backgroundView{this};
    Drawn<std::shared_ptr<View>> selectedBackgroundView{this};
    Drawn<gfx::EdgeInsets> separatorInset{this, gfx::EdgeInsets{0, 15, 0, 0}};

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called when the table hands this cell out again from its reuse queue.
    virtual void prepareForReuse();

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    // The lines the table asked for, drawn over the content (bounds coordinates).
    void drawSeparators(gfx::Canvas& canvas) const;
    void drawAfterSubviews(gfx::Canvas& canvas, const gfx::Rect&) override { drawSeparators(canvas); }
    void setBackgroundColor(gfx::Color c) override;

protected:
    void layoutSubviews() override;

private:
    friend class TableView;
    void ensureContentView();
    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> installedAccessory_;
    std::shared_ptr<View> installedBackground_;
    Drawn<bool> selected_{this, false};
    Drawn<bool> highlighted_{this, false};
    // Set by the table.
    Drawn<bool> showsSeparator_{this, false};
    Drawn<gfx::Color> separatorColor_{this, gfx::Color::separator()};
    Drawn<bool> separatorFullWidth_{this, false};
    Drawn<bool> showsTopSeparator_{this, false};
};

} // namespace ui
