/*
 * Builds the answer page and the scroll view that lays out its repeated answer. The controller
 * makes an AnswerColumnView with the introduction text, gives it a huge content height and adds
 * the question and a line as fixed subviews. The view measures one wrapped copy in its
 * constructor. On every layout and offset change, showCopiesInView works out which copy numbers
 * the visible bounds cover, parks labels outside that range in a spare pool, and places pooled or
 * new labels at the numbers that are missing.
 */
#include "CommonQuestionDetailInfoVC.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AboutUSVC.h"
#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "gfx/Font.h"
#include "ui/Screen.h"

namespace {

// The copy that is measured and the copies that are shown share this font, so they have the same
// height.
const gfx::Font kAnswerFont = gfx::Font::systemFont(13);

// numberOfLines 0 with word wrapping lets one label grow over as many lines as the paragraph
// needs.
std::shared_ptr<ui::Label> makeCopy(const std::string& text) {
    auto label = std::make_shared<ui::Label>();
    label->font = kAnswerFont;
    label->numberOfLines = 0;
    label->lineBreakMode = gfx::LineBreakMode::WordWrap;
    label->setText(text);
    return label;
}

} // namespace

AnswerColumnView::AnswerColumnView(const gfx::Rect& frame, std::string text)
    : ui::ScrollView(frame), text_(std::move(text)) {
    // The column is inset 18 points at each side, the same x that showCopiesInView uses.
    const double columnWidth = frame.width() - 36;
    // A throwaway label is measured at unbounded height; only its height is kept.
    copyHeight_ = makeCopy(text_)->sizeThatFits({columnWidth, gfx::kUnbounded}).height;
}

void AnswerColumnView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    showCopiesInView();
}

void AnswerColumnView::didChangeContentOffset() {
    ui::ScrollView::didChangeContentOffset();
    showCopiesInView();
}

void AnswerColumnView::showCopiesInView() {
    // A zero height, as from an empty text, would divide by zero below, so no copies are shown.
    if (copyHeight_ <= 0) return;
    const gfx::Rect visible = bounds();
    // Example with copy height 100 and bounds 0 to 600: first is floor(-140 / 100) = -2, clamped
    // to 0, and last is ceil(460 / 100) - 1 = 4. Copies 0 to 4 are shown, and copy 4 spans 540 to
    // 640.
    const double first = std::floor((visible.minY() - kColumnTop) / copyHeight_);
    // A copy touching an edge from outside is not in view.
    const double last = std::ceil((visible.maxY() - kColumnTop) / copyHeight_) - 1;
    // Above the column, to becomes -1 and the loop below places nothing. Past the last copy, from
    // is kCopies, which is greater than to.
    const int from = int(std::clamp(first, 0.0, double(kCopies)));
    const int to = int(std::clamp(last, -1.0, double(kCopies - 1)));

    // erase returns the next iterator, so the loop keeps going after a label leaves. The removed
    // labels go to the pool.
    for (auto it = shown_.begin(); it != shown_.end();) {
        if (it->first < from || it->first > to) {
            it->second->removeFromSuperview();
            spare_.push_back(it->second);
            it = shown_.erase(it);
        } else {
            ++it;
        }
    }
    const double columnWidth = bounds().width() - 36;
    // Numbers already shown are skipped, so their labels stay where they are.
    for (int i = from; i <= to; ++i) {
        if (shown_.count(i)) continue;
        std::shared_ptr<ui::Label> label;
        if (spare_.empty()) {
            // A label is made only when the pool is empty. Every copy has the same text, so a
            // pooled label needs only a new frame.
            label = makeCopy(text_);
        } else {
            label = spare_.back();
            spare_.pop_back();
        }
        // Copy i starts at kColumnTop + i * copyHeight; with height 100, copy 3 starts at 440.
        label->setFrame({18, kColumnTop + i * copyHeight_, columnWidth, copyHeight_});
        addSubview(label);
        shown_[i] = label;
    }
}

void CommonQuestionDetailInfoVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
}

void CommonQuestionDetailInfoVC::createView() {
    setTitle("常见问题详情");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;
    // The sheet starts 15 points below the top of the root view and fills the rest of its height.
    auto sheet = std::make_shared<AnswerColumnView>(gfx::Rect{0, 15, w, view()->height() - 15},
                                                    AboutUSVC::introduction());
    sheet->backgroundColor = gfx::Color::white();
    sheet->showsVerticalScrollIndicator = false;
    sheet->showsHorizontalScrollIndicator = false;
    // As tall as the largest single-precision value: the sheet scrolls on past the last copy.
    sheet->setContentSize({w, double(std::numeric_limits<float>::max())});
    view()->addSubview(sheet);
    svAnswer = sheet;

    // The question and the line at 41.5 are subviews of the sheet, so they scroll with it above
    // the copies, which start at 140.
    UIKitFactory::createLabelWithFrame({15, 8, w, 15}, "关于账户提现收费规则说明", gfx::Font::systemFont(17),
                                       gfx::Color::black(), gfx::TextAlignment::Left, sheet);
    BrevantoUITool::createSeparatorLineWithPosition({15, 41.5}, w, sheet);
}
