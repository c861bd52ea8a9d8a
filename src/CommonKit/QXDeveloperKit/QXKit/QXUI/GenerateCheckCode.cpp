#include "QXUI/GenerateCheckCode.h"

#include <cstdint>
#include <map>
#include <vector>

#include "QXTools/Category/Calculate.h"
#include "QXUI/Additions.h"
#include "base/Random.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Path.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace GenerateCheckCode {

namespace {

constexpr int kCodeLength = 5;

// What the category keeps on a view: its code and the layers of its noise lines. Entries are kept
// by address and checked against the view's identity, so a dead view's entry is never taken for a
// new view at the same address.
struct Attached {
    std::weak_ptr<ui::View> view;
    std::optional<std::string> code;
    std::vector<std::shared_ptr<ui::ShapeLayer>> noise;
};

std::map<const ui::View*, Attached>& attachments() {
    static std::map<const ui::View*, Attached> table;
    return table;
}

bool belongsTo(const Attached& a, const ui::View* view) {
    auto alive = a.view.lock();
    return alive && alive.get() == view;
}

Attached* find(const std::shared_ptr<ui::View>& view) {
    auto& table = attachments();
    auto it = table.find(view.get());
    if (it == table.end()) return nullptr;
    if (!belongsTo(it->second, view.get())) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

Attached& attach(const std::shared_ptr<ui::View>& view) {
    if (Attached* a = find(view)) return *a;
    auto& table = attachments();
    for (auto it = table.begin(); it != table.end();)
        it = it->second.view.expired() ? table.erase(it) : std::next(it);
    Attached& a = table[view.get()];
    a.view = view;
    return a;
}

// A colour channel 0.00 to 0.99.
double channel() {
    return float(base::Random::next() % 100) / 100.0f;
}

gfx::Color randomColor(double alpha) {
    double r = channel();
    double g = channel();
    double b = channel();
    return {r, g, b, alpha};
}

// A draw below `range`; 0 when the range is empty (a view too small for the code).
uint32_t below(int64_t range) {
    return range > 0 ? base::Random::next() % uint32_t(range) : 0;
}

std::string drawCode() {
    std::string code;
    while (code.size() < size_t(kCodeLength)) {
        uint32_t c = base::Random::uniform(75) + 48;
        // Skip the punctuation between the digits and the two alphabets.
        if ((c >= 58 && c <= 64) || (c >= 91 && c <= 96)) continue;
        code += char(c);
    }
    return code;
}

} // namespace

void generateCheckCode(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    generateCode(view);
    view->userInteractionEnabled = true;
    std::weak_ptr<ui::View> weak = view;
    view->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto v = weak.lock()) generateCode(v);
    }));
}

void generateCode(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    Additions::removeAllSubViews(*view);
    Attached& attached = attach(view);
    for (const auto& line : attached.noise)
        view->layer.removeSublayer(line.get());
    attached.noise.clear();

    view->setBackgroundColor(randomColor(0.2));
    const std::string code = drawCode();

    const double w = view->frame().width();
    const double h = view->frame().height();
    const gfx::Size s = Calculate::sizeWithFontCustom("S", gfx::Font::systemFont(16));
    const int64_t xRange = int64_t(w / kCodeLength - s.width);
    const int64_t yRange = int64_t(h - s.height);
    for (int i = 0; i < kCodeLength; ++i) {
        float x = float(below(xRange)) + float(w / kCodeLength) * float(i) - 1;
        float y = float(below(yRange));
        auto label = std::make_shared<ui::Label>(gfx::Rect{x, y, w - x, h - y});
        label->backgroundColor = gfx::Color::clear();
        label->textColor = randomColor(1);
        label->font = gfx::Font::boldSystemFont(25);
        label->setText(code.substr(size_t(i), 1));
        view->addSubview(label);
    }

    // The noise lines are drawn with the view (under the characters) until the next code.
    const int64_t wholeW = int64_t(w);
    const int64_t wholeH = int64_t(h);
    for (int i = 0; i < kCodeLength; ++i) {
        auto line = std::make_shared<ui::ShapeLayer>();
        line->frame = {0, 0, w, h};
        line->lineWidth = 1;
        line->strokeColor = randomColor(1);
        gfx::Path path;
        double x0 = below(wholeW);
        double y0 = below(wholeH);
        double x1 = below(wholeW);
        double y1 = below(wholeH);
        path.moveTo({x0, y0});
        path.lineTo({x1, y1});
        line->path = path;
        view->layer.addSublayer(line);
        attached.noise.push_back(line);
    }
    setCheckCode(view, code);
}

void setCheckCode(const std::shared_ptr<ui::View>& view, const std::string& checkCode) {
    if (!view) return;
    attach(view).code = checkCode;
}

std::optional<std::string> getCheckCode(const std::shared_ptr<ui::View>& view) {
    if (!view) return std::nullopt;
    Attached* a = find(view);
    return a ? a->code : std::nullopt;
}

} // namespace GenerateCheckCode
