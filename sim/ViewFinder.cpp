#include "ViewFinder.h"

#include <functional>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

namespace sim {

namespace {

void walk(const std::shared_ptr<ui::View>& v,
          const std::function<void(const std::shared_ptr<ui::View>&)>& fn) {
    fn(v);
    for (auto& sub : v->subviews())
        walk(sub, fn);
}

} // namespace

std::string ViewFinder::textOf(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view)) {
        return field->text().empty() ? field->placeholder : field->text();
    }
    return "";
}

bool ViewFinder::isVisible(const ui::View& view, const ui::View& root, gfx::Rect* visibleRect) {
    gfx::Rect rect = view.convertRectToView(view.bounds(), &root);
    for (const ui::View* v = &view; v; v = v->superviewPtr()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
        if (v == &root) break;
        const ui::View* parent = v->superviewPtr();
        if (!parent) return false; // not under root
        if (parent->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(parent)) {
            rect = rect.intersection(parent->convertRectToView(parent->bounds(), &root));
        }
    }
    rect = rect.intersection(root.bounds());
    if (rect.isEmpty()) return false;
    if (visibleRect) *visibleRect = rect;
    return true;
}

std::shared_ptr<ui::View> ViewFinder::byText(const std::shared_ptr<ui::View>& root, const std::string& text) {
    std::shared_ptr<ui::View> found, control;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        // A button's own title label counts as the button.
        if (dynamic_cast<ui::Label*>(v.get()) && dynamic_cast<ui::Button*>(v->superviewPtr())) return;
        if (textOf(*v) == text && isVisible(*v, *root)) {
            found = v;
            if (dynamic_cast<ui::Control*>(v.get()) && v->userInteractionEnabled) control = v;
        }
    });
    // A title and a button often show the same word ("登录"): a person taps the button.
    return control ? control : found;
}

std::shared_ptr<ui::View> ViewFinder::byTag(const std::shared_ptr<ui::View>& root, int tag) {
    std::shared_ptr<ui::View> found;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (v->tag == tag && v != root && isVisible(*v, *root)) found = v;
    });
    return found;
}

std::shared_ptr<ui::View> ViewFinder::mainScrollView(const std::shared_ptr<ui::View>& root) {
    std::shared_ptr<ui::View> best;
    double bestArea = 0;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (!dynamic_cast<ui::ScrollView*>(v.get())) return;
        gfx::Rect r;
        if (!isVisible(*v, *root, &r)) return;
        double area = r.width() * r.height();
        if (area >= bestArea) {
            bestArea = area;
            best = v;
        }
    });
    return best;
}

} // namespace sim
