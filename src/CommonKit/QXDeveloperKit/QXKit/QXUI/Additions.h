#pragma once
// Conveniences on every view: frame setters, removing all subviews, finding and resigning the
// first responder, the owning view controller and a small loading mark; and, on table views,
// hiding the separator lines below the last row.
#include <memory>
#include <string>

namespace ui {
class TableView;
class View;
class ViewController;
} // namespace ui

namespace Additions {

// Frame origin set, size kept.
void setOriginX(ui::View& view, double x, double originY);
void setOriginX(ui::View& view, double x);
void setOriginY(ui::View& view, double y);
// Frame size set, origin kept.
void setWidth(ui::View& view, double width, double height);
void setWidth(ui::View& view, double width);
void setHeight(ui::View& view, double height);

void removeAllSubViews(ui::View& view);

// Resigns the first responder found in the view or below it (depth first, subviews in order).
// True when one was found, whatever its answer to resigning.
bool findAndResignFirstResponder(ui::View& view);
// The view itself when it is the first responder, else the first one below it; nullptr when none.
std::shared_ptr<ui::View> findFirstResponder(ui::View& view);

// The controller owning the nearest view above this one (the search starts at the superview, so a
// controller's root view yields the controller of a view above it, not its own).
std::shared_ptr<ui::ViewController> viewController(const ui::View& view);

// Adds a centred 12-point label with `text` and a small grey activity indicator 20 points left of
// it. Nothing removes them again: the caller does when loading ends.
void showLoading(ui::View& view, const std::string& text);

} // namespace Additions

namespace HideAdditionalSeparateLine {

// A white footer of zero height as wide as the table, so no separator lines are drawn below the
// last row.
void hideAdditionalSeparateLine(ui::TableView& tableView);

} // namespace HideAdditionalSeparateLine
