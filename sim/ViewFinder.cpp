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

// A button's own title label counts as the button.
bool isButtonTitle(const ui::View& v) {
    return dynamic_cast<const ui::Label*>(&v) && dynamic_cast<const ui::Button*>(v.superviewPtr());
}

} // namespace

std::string ViewFinder::textOf(const ui::View& view) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text;
    if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto* field = dynamic_cast<const ui::TextField*>(&view))
        return field->text().empty() ? field->placeholder : field->displayedText();
    if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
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
    const std::string wanted = trimmed(text);
    if (wanted.empty()) return nullptr;
    walk(root, [&](const std::shared_ptr<ui::View>& v) {
        if (isButtonTitle(*v)) return;
        if (trimmed(textOf(*v)) == wanted && isVisible(*v, *root)) {
            found = v;
            if (dynamic_cast<ui::Control*>(v.get()) && v->userInteractionEnabled) control = v;
        }
    });
    // A title and a button often show the same word ("登录"): a person taps the button.
    return control ? control : found;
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
