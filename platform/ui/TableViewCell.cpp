/*
 * Builds one table row: a content view holding the style's text label, detail label and image
 * view, plus background, selection fill, accessory and separators. The content view and each label
 * or image view are created on first access. Each getter adds its view to the content view and
 * marks layout as needed. layoutSubviews narrows the content view by the accessory's width, swaps
 * the plain and selected backgrounds, places any custom accessory view, and frames the labels by
 * style. draw adds the grey selection fill and the stroked accessory marks only when no view
 * stands in for them.
 */
#include "ui/TableViewCell.h"

#include <cmath>

namespace ui {

TableViewCell::TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : style_{style}, reuseIdentifier_{reuseIdentifier} {
    backgroundColor = gfx::Color::white();
}

// Runs once per cell. The first frame matches the bounds at that moment, and layoutSubviews
// resizes it later to leave room for the accessory.
void TableViewCell::ensureContentView() {
    if (contentView_) return;
    contentView_ = std::make_shared<View>();
    contentView_->setFrame({0, 0, bounds().width(), bounds().height()});
    // Joining the tree needs a shared owner; a cell made on the stack gets its content view at
    // first layout instead.
    if (!weak_from_this().expired()) insertSubview(contentView_, 0);
}

std::shared_ptr<View> TableViewCell::contentView() {
    ensureContentView();
    // A content view made before the cell had a shared owner is not yet in the tree. It is
    // inserted here at index 0, behind anything added to the cell directly.
    if (contentView_->superviewPtr() != this && !weak_from_this().expired()) insertSubview(contentView_, 0);
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        // Value2 uses a 12-point, blue, right-aligned text label that sits in a narrow left
        // column. Every other style uses a 17-point label with the Label defaults.
        textLabel_->font = gfx::Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 17);
        if (style_ == TableViewCellStyle::Value2) {
            textLabel_->textColor = gfx::Color::systemBlue();
            textLabel_->textAlignment = gfx::TextAlignment::Right;
        }
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // The Default style has no detail label, so callers must handle a null result.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        switch (style_) {
        case TableViewCellStyle::Value1:
            detailTextLabel_->font = gfx::Font::systemFont(17);
            detailTextLabel_->textColor = gfx::Color::rgb(142, 142, 147);
            detailTextLabel_->textAlignment = gfx::TextAlignment::Right;
            break;
        case TableViewCellStyle::Subtitle:
            detailTextLabel_->font = gfx::Font::systemFont(12);
            break;
        // Default style returned above, so this case covers only Value2.
        default:
            detailTextLabel_->font = gfx::Font::boldSystemFont(12);
            break;
        }
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

// The animated flag is ignored. A label stays highlighted while either flag is set, so clearing
// selection during a highlight does not unhighlight it. Layout is requested because the background
// choice depends on both flags.
void TableViewCell::setSelected(bool s, bool) {
    selected_ = s;
    if (textLabel_) textLabel_->highlighted = s || highlighted_;
    if (detailTextLabel_) detailTextLabel_->highlighted = s || highlighted_;
    setNeedsLayout();
}

void TableViewCell::setHighlighted(bool h, bool) {
    highlighted_ = h;
    if (textLabel_) textLabel_->highlighted = h || selected_;
    if (detailTextLabel_) detailTextLabel_->highlighted = h || selected_;
    setNeedsLayout();
}

// Both flags are cleared, so after reuse the labels are unhighlighted and the plain background
// comes back at the next layout.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::setBackgroundColor(gfx::Color c) {
    backgroundColor = c;
}

// A custom view takes its own width plus 15 of right margin and a 10 gap, so a 24-wide view gives
// 49. Otherwise DetailDisclosureButton takes 67, None takes 0, and the other types take 33.
static double accessoryWidth(const TableViewCell& c) {
    if (c.accessoryView) return c.accessoryView->bounds().width() + 15 + 10;
    switch (c.accessoryType) {
    case TableViewCellAccessory::None:
        return 0;
    case TableViewCellAccessory::DetailDisclosureButton:
        return 67;
    default:
        return 33;
    }
}

void TableViewCell::layoutSubviews() {
    ensureContentView();
    // Catches a content view that was created before the cell had a shared owner, or one that was
    // taken out of the cell.
    if (contentView_->superviewPtr() != this) insertSubview(contentView_, 0);
    double w = bounds().width(), h = bounds().height();
    double accW = accessoryWidth(*this);
    // For example, a 320-wide cell with a checkmark gets a 287-wide content view.
    contentView_->setFrame({0, 0, w - accW, h});

    // Background and selection.
    std::shared_ptr<View> bg =
        (selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None
            ? selectedBackgroundView
            : backgroundView;
    // Swaps out the old background only when a different one is wanted. A selection change
    // therefore removes the plain view before the selected one goes in at index 0, behind the
    // content view.
    if (installedBackground_ && installedBackground_ != bg) {
        installedBackground_->removeFromSuperview();
        installedBackground_.reset();
    }
    if (bg) {
        if (bg->superviewPtr() != this) insertSubview(bg, 0);
        bg->setFrame({0, 0, w, h});
        installedBackground_ = bg;
    }

    // Accessory view at the right edge.
    if (installedAccessory_ && installedAccessory_ != accessoryView) {
        installedAccessory_->removeFromSuperview();
        installedAccessory_.reset();
    }
    if (accessoryView) {
        if (accessoryView->superviewPtr() != this) addSubview(accessoryView);
        gfx::Size s = accessoryView->bounds().size;
        // Vertically centred, with its right edge 15 from the cell's edge.
        accessoryView->setFrame({w - 15 - s.width, (h - s.height) / 2, s.width, s.height});
        installedAccessory_ = accessoryView;
    }

    // The standard labels of the style.
    double cw = contentView_->bounds().width();
    // Labels start 15 from the left. An image pushes them to 15 + image width + 15, so a 40-wide
    // image gives 70.
    double x = 15;
    if (imageView_ && imageView_->image) {
        gfx::Size is = imageView_->image->size();
        imageView_->setFrame({15, (h - is.height) / 2, is.width, is.height});
        x = 15 + is.width + 15;
    } else if (imageView_) {
        // An image view with no image is collapsed to a zero-size point, so it takes no room.
        imageView_->setFrame({15, h / 2, 0, 0});
    }
    // The 15 right margin applies only without an accessory, because accessoryWidth already
    // includes the accessory's spacing.
    double right = cw - (accW > 0 ? 0 : 15);
    // An absent label measures as zero size, so the style cases can size around it.
    auto fit = [](const std::shared_ptr<Label>& l) { return l ? l->sizeThatFits({0, 0}) : gfx::Size{}; };
    switch (style_) {
    case TableViewCellStyle::Default:
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, right - x), h});
        break;
    case TableViewCellStyle::Value1: {
        gfx::Size ds = fit(detailTextLabel_);
        // The detail label takes its fitted width, capped by the room available, and the text
        // label gets the rest less an 8 gap. With content width 320, no accessory or image, and a
        // 60-wide detail, the detail sits at 245 with width 60 and the text width is 305 - 60 - 15
        // - 8 = 222.
        double dw = std::min(ds.width, std::max(0.0, right - x));
        if (detailTextLabel_) detailTextLabel_->setFrame({right - dw, 0, dw, h});
        if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, right - dw - x - 8), h});
        break;
    }
    case TableViewCellStyle::Value2:
        // Value2 uses fixed columns: the text label ends at 91 and the detail label starts at 97.
        if (textLabel_) textLabel_->setFrame({x, 0, 91 - x, h});
        if (detailTextLabel_) detailTextLabel_->setFrame({97, 0, std::max(0.0, right - 97), h});
        break;
    case TableViewCellStyle::Subtitle: {
        gfx::Size ts = fit(textLabel_), ds = fit(detailTextLabel_);
        // The two labels are stacked and centred as a block. The detail height counts only when
        // its text is non-empty, so an empty subtitle leaves the title centred. For example, h 44,
        // title 20 and detail 15 give y = 4.5.
        bool hasDetail = detailTextLabel_ && !detailTextLabel_->text.empty();
        double total = ts.height + (hasDetail ? ds.height : 0);
        double y = (h - total) / 2;
        if (textLabel_) textLabel_->setFrame({x, y, std::max(0.0, right - x), ts.height});
        if (detailTextLabel_)
            detailTextLabel_->setFrame({x, y + ts.height, std::max(0.0, right - x), ds.height});
        break;
    }
    }
}

void TableViewCell::draw(gfx::Canvas& canvas, const gfx::Rect& rect) {
    double w = bounds().width(), h = bounds().height();
    gfx::Point o = rect.origin;
    // The grey fill is used only when a selection style is set and no selectedBackgroundView is
    // given. When one is given, layoutSubviews installs that view instead.
    if ((selected_ || highlighted_) && selectionStyle != TableViewCellSelectionStyle::None &&
        !selectedBackgroundView)
        canvas.fillRect({o.x, o.y, w, h}, gfx::Color::grey(217));
    // Accessory marks.
    gfx::StrokeStyle s;
    s.cap = gfx::LineCap::Round;
    s.join = gfx::LineJoin::Round;
    if (!accessoryView && (accessoryType == TableViewCellAccessory::DisclosureIndicator ||
                           accessoryType == TableViewCellAccessory::DetailDisclosureButton)) {
        s.color = gfx::Color::rgb(199, 199, 204);
        s.width = 2;
        // A chevron centred 19 from the right edge, 7 wide and 14 tall. A custom accessoryView
        // suppresses it.
        double cx = o.x + w - 15 - 4, cy = o.y + h / 2;
        gfx::Path p;
        p.moveTo({cx - 4, cy - 7});
        p.lineTo({cx + 3, cy});
        p.lineTo({cx - 4, cy + 7});
        canvas.strokePath(p, s);
    } else if (!accessoryView && accessoryType == TableViewCellAccessory::Checkmark) {
        s.color = gfx::Color::systemBlue();
        s.width = 2;
        // The checkmark's centre is 23 from the right edge. The mark runs from 6 left of it down
        // to 5 below, then up to 7 right and 6 above.
        double cx = o.x + w - 15 - 8, cy = o.y + h / 2;
        gfx::Path p;
        p.moveTo({cx - 6, cy});
        p.lineTo({cx - 1, cy + 5});
        p.lineTo({cx + 7, cy - 6});
        canvas.strokePath(p, s);
    }
}

// Lines are 0.5 thick. The top line spans the full width. The bottom line is inset by
// separatorInset on both sides unless the table asked for full width.
void TableViewCell::drawSeparators(gfx::Canvas& canvas) const {
    double w = bounds().width(), h = bounds().height();
    double line = 0.5;
    if (showsTopSeparator_) canvas.fillRect({0, 0, w, line}, separatorColor_);
    if (showsSeparator_) {
        double left = separatorFullWidth_ ? 0 : separatorInset.left;
        double right = separatorFullWidth_ ? 0 : separatorInset.right;
        canvas.fillRect({left, h - line, std::max(0.0, w - left - right), line}, separatorColor_);
    }
}

} // namespace ui
