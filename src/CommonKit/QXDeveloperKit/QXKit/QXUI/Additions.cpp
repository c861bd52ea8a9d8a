/*
 * Free helpers over ui::View and ui::TableView that act only through the view's frame, subview,
 * responder and layer calls, and keep no state between calls. The frame setters end in the two
 * three-argument forms, which read the current frame, replace one pair of values and write the
 * whole rectangle back.
 */
#include "QXUI/Additions.h"

#include "gfx/Font.h"
#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace Additions {

// Sets both origin values at once; the one-value setters pass the current other value, so
// setOriginY(v, 7) on a frame at (3, 5) gives (3, 7).
void setOriginX(ui::View& view, double x, double originY) {
    gfx::Rect f = view.frame();
    view.setFrame({x, originY, f.width(), f.height()});
}

void setOriginX(ui::View& view, double x) {
    setOriginX(view, x, view.frame().y());
}

void setOriginY(ui::View& view, double y) {
    setOriginX(view, view.frame().x(), y);
}

void setWidth(ui::View& view, double width, double height) {
    gfx::Rect f = view.frame();
    view.setFrame({f.x(), f.y(), width, height});
}

void setWidth(ui::View& view, double width) {
    setWidth(view, width, view.frame().height());
}

void setHeight(ui::View& view, double height) {
    setWidth(view, view.frame().width(), height);
}

void removeAllSubViews(ui::View& view) {
    // A copy: removing changes the list being walked.
    auto subviews = view.subviews();
    for (const auto& sub : subviews)
        sub->removeFromSuperview();
}

// Depth first: the view itself is checked before its subviews, and the walk stops at the first
// hit.
bool findAndResignFirstResponder(ui::View& view) {
    if (view.isFirstResponder()) {
        view.resignFirstResponder();
        return true;
    }
    auto subviews = view.subviews();
    for (const auto& sub : subviews)
        if (findAndResignFirstResponder(*sub)) return true;
    return false;
}

std::shared_ptr<ui::View> findFirstResponder(ui::View& view) {
    if (view.isFirstResponder()) return view.sharedAs<ui::View>();
    for (const auto& sub : view.subviews())
        if (auto found = findFirstResponder(*sub)) return found;
    return nullptr;
}

// Climbs the superview chain and asks each ancestor's next responder whether it is a view
// controller; the view's own next responder is never asked.
std::shared_ptr<ui::ViewController> viewController(const ui::View& view) {
    for (auto v = view.superview(); v; v = v->superview())
        if (auto controller = std::dynamic_pointer_cast<ui::ViewController>(v->nextResponder()))
            return controller;
    return nullptr;
}

void showLoading(ui::View& view, const std::string& text) {
    double w = view.width();
    double h = view.height();
    auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, w, h});
    label->setText(text);
    label->backgroundColor = gfx::Color::clear();
    label->font = gfx::Font::systemFont(12);
    label->sizeToFit();
    label->setCenter({w / 2, h / 2});
    label->textAlignment = gfx::TextAlignment::Center;

    auto indicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    // Placed from the label's fitted frame: 20 points left of its left edge, 1 point lower, 15 by
    // 15, then drawn at 0.7 of that size.
    indicator->setFrame({label->frame().x() - 20, label->frame().y() + 1, 15, 15});
    indicator->setTransform(ui::Transform::scale(0.7, 0.7));
    indicator->startAnimating();

    view.addSubview(label);
    view.addSubview(indicator);
}

} // namespace Additions

namespace HideAdditionalSeparateLine {

void hideAdditionalSeparateLine(ui::TableView& tableView) {
    auto footer = std::make_shared<ui::View>(gfx::Rect{0, 0, tableView.frame().width(), 0});
    footer->backgroundColor = gfx::Color::white();
    tableView.setTableFooterView(footer);
}

} // namespace HideAdditionalSeparateLine
