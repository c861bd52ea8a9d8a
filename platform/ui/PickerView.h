#pragma once
// Spinning wheels: components side by side, each a column of rows with the selected one in the
// middle band. Counts come from the data source, titles (or views) and sizes from the delegate.
// A person's pick (a drag, a tap on a row, the mouse wheel) tells the delegate; selecting a row
// from code does not.
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView&) = 0;
    virtual int numberOfRowsInComponent(PickerView&, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return ""; }
    // A view for the row instead of the title; `reusing` is the view shown for it before, if any.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int /*row*/, int /*component*/,
                                             std::shared_ptr<View> /*reusing*/) {
        return nullptr;
    }
    // Negative: the table's own (even split, row height 32).
    virtual double widthForComponent(PickerView&, int /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return -1; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
public:
    PickerView();
    explicit PickerView(const gfx::Rect& frame);

    std::weak_ptr<PickerViewDataSource> dataSource;
    std::weak_ptr<PickerViewDelegate> delegate;
    Drawn<bool> showsSelectionIndicator{this, true};

    int numberOfRowsInComponent(int component) const;
    void reloadComponent(int component);
    // From code: the wheel turns; the delegate is not told.
    void selectRow(int row, int component, bool animated);
    int selectedRowInComponent(int component) const;
    // What a person's pick does: select and tell the delegate.
    void userSelectRow(int row, int component);
    // The mouse wheel turned by `rows` (positive: towards the user, bringing later rows up) over
    // `point` (view coordinates): the wheel under it (the only one, if the point is between
    // wheels) turns that many rows, as far as its ends, and the delegate is told.
    void turnByWheel(gfx::Point point, int rows);

    double rowHeight(int component) const;
    double componentWidth(int component) const;
    gfx::Rect componentRect(int component) const;

    gfx::Size sizeThatFits(gfx::Size) const override;
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet&, const Event&) override { tracking_ = -1; }

protected:
    void layoutSubviews() override;

private:
    void ensureLoaded() const;
    mutable std::vector<int> rows_;
    mutable std::vector<int> selected_;
    mutable bool loaded_{false};
    std::vector<std::vector<std::shared_ptr<View>>> rowViews_;
    int tracking_{-1};
    gfx::Point trackStart_;
    double trackDy_{0};
};

} // namespace ui
