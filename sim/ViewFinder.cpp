#include "ViewFinder.h"

#include <algorithm>
#include <functional>

#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace sim {

namespace {

void walk(const std::shared_ptr<ui::View>& v,
          const std::function<void(const std::shared_ptr<ui::View>&)>& fn) {
    fn(v);
    for (auto& sub : v->subviews())
        walk(sub, fn);
}

std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// A button's own title label counts as the button; a label a screen put on a button is seen itself.
bool isButtonTitle(const ui::View& v) {
    auto* button = dynamic_cast<const ui::Button*>(v.superviewPtr());
    return button && button->titleLabel().get() == &v;
}

} // namespace

std::string ViewFinder::textOf(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder.get() : field->displayedText();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
    return "";
}

namespace {

// Where `view` is drawn inside `root`, clipped by its ancestors; false when nothing of it is.
bool drawnRect(const ui::View& view, const ui::View& root, gfx::Rect* visibleRect) {
    // What is drawn counts: a view fading in or sliding in is seen where its animation has it now,
    // and one fading out is seen until it has faded (as a screenshot shows it), whatever alpha it
    // is headed for.
    std::vector<const ui::View*> chain;
    for (const ui::View* v = &view; v; v = v->superviewPtr()) {
        if (v->isHidden() || v->presentationAlpha() < 0.01) return false;
        chain.push_back(v);
        if (v == &root) break;
    }
    if (chain.back() != &root) return false; // not under root
    // How far each view's animations have it from where it is headed, summed from the root down.
    std::vector<gfx::Point> moved(chain.size());
    gfx::Point sum{0, 0};
    for (size_t i = chain.size(); i-- > 0;) {
        if (chain[i] != &root) {
            gfx::Rect now = chain[i]->presentationFrame(), end = chain[i]->frame();
            sum = {sum.x + now.x() - end.x(), sum.y + now.y() - end.y()};
        }
        moved[i] = sum;
    }
    auto inRoot = [&](size_t i) {
        gfx::Rect r = chain[i]->convertRectToView(chain[i]->bounds(), &root);
        return r.offsetBy(moved[i].x, moved[i].y);
    };
    gfx::Rect rect = inRoot(0);
    for (size_t i = 1; i < chain.size(); ++i) {
        const ui::View* parent = chain[i];
        if (parent->clipsToBounds() || dynamic_cast<const ui::ScrollView*>(parent))
            rect = rect.intersection(inRoot(i));
    }
    rect = rect.intersection(root.bounds());
    if (rect.isEmpty()) return false;
    if (visibleRect) *visibleRect = rect;
    return true;
}

// How opaque a view is drawn, its ancestors' opacity included.
double drawnOpacity(const ui::View& view, const ui::View& root) {
    double opacity = 1;
    for (const ui::View* v = &view; v; v = v->superviewPtr()) {
        opacity *= v->presentationAlpha();
        if (v == &root) break;
    }
    return opacity;
}

// Whether a view drawn after `view` (so over it) with an opaque background hides point `p`.
bool hiddenBehind(const ui::View& view, const ui::View& root, gfx::Point p) {
    bool over = false, hidden = false;
    std::function<void(const ui::View&)> visit = [&](const ui::View& v) {
        if (hidden || v.isHidden()) return;
        if (&v == &view) {
            // What the view holds is part of it; whatever comes next is drawn over it.
            over = true;
            return;
        }
        gfx::Rect r;
        if (over && v.backgroundColor.a >= 0.99 && drawnOpacity(v, root) >= 0.99 && drawnRect(v, root, &r) &&
            r.contains(p)) {
            hidden = true;
            return;
        }
        for (auto& sub : v.subviews())
            visit(*sub);
    };
    visit(root);
    return hidden;
}

} // namespace

bool ViewFinder::isVisible(const ui::View& view, const ui::View& root, gfx::Rect* visibleRect) {
    gfx::Rect rect;
    if (!drawnRect(view, root, &rect)) return false;
    // Covered by a screen or a bar drawn over it, a person does not see it.
    if (hiddenBehind(view, root, rect.center())) return false;
    if (visibleRect) *visibleRect = rect;
    return true;
}

std::shared_ptr<ui::View> ViewFinder::byText(const std::shared_ptr<ui::View>& root, const std::string& text,
                                             const std::shared_ptr<ui::View>& within) {
    std::shared_ptr<ui::View> found, control;
    const std::string wanted = trimmed(text);
    if (wanted.empty()) return nullptr;
    walk(within ? within : root, [&](const std::shared_ptr<ui::View>& v) {
        if (isButtonTitle(*v)) return;
        if (trimmed(textOf(*v)) == wanted && isVisible(*v, *root)) {
            found = v;
            if (dynamic_cast<ui::Control*>(v.get()) && v->userInteractionEnabled) control = v;
        }
    });
    // A title and a button often show the same word ("登录"): a person taps the button.
    return control ? control : found;
}

std::shared_ptr<ui::View> ViewFinder::byTextNear(const std::shared_ptr<ui::View>& root,
                                                 const std::string& text, const std::string& near) {
    auto landmark = byText(root, near);
    if (!landmark) return nullptr;
    // The innermost view around the landmark that shows the text too: its row, its card, its form.
    for (auto around = landmark->superview(); around; around = around->superview())
        if (auto found = byText(root, text, around)) return found;
    return nullptr;
}

std::vector<std::string> ViewFinder::visibleTexts(const std::shared_ptr<ui::View>& root) {
    std::vector<std::string> texts;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (isButtonTitle(*v)) return;
        std::string t = trimmed(textOf(*v));
        if (t.empty() || !isVisible(*v, *root)) return;
        if (std::find(texts.begin(), texts.end(), t) == texts.end()) texts.push_back(t);
    });
    return texts;
}

std::shared_ptr<ui::View> ViewFinder::byName(const std::shared_ptr<ui::View>& root, const std::string& name) {
    std::shared_ptr<ui::View> found;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (v->accessibilityIdentifier == name && v != root && isVisible(*v, *root)) found = v;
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

std::shared_ptr<ui::View> ViewFinder::backButton(const std::shared_ptr<ui::View>& root) {
    std::shared_ptr<ui::NavigationBar> bar;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (auto b = std::dynamic_pointer_cast<ui::NavigationBar>(v); b && isVisible(*b, *root)) bar = b;
    });
    if (!bar) return nullptr;
    // The first control on the left: the platform's "<" button or a screen's own back button.
    std::shared_ptr<ui::View> button;
    for (auto& item : bar->leftViews()) {
        walk(item, [&](const std::shared_ptr<ui::View>& v) {
            if (!button && dynamic_cast<ui::Control*>(v.get()) && v->userInteractionEnabled &&
                isVisible(*v, *root))
                button = v;
        });
        if (button) break;
    }
    return button;
}

} // namespace sim
