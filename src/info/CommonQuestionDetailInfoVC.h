#pragma once
// The FAQ answer page ("常见问题详情"): the question and, below it, the answer paragraph repeated
// 10,001 times edge to edge in one column on a white sheet that scrolls on without a lower end.
// Only the copies in view exist as labels; they are made and reused as the sheet scrolls.
#include <map>
#include <memory>
#include <vector>

#include "SecondLevelViewController.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

// The sheet: lays out the copies that the visible part of its content shows.
class AnswerColumnView : public ui::ScrollView {
public:
    static constexpr int kCopies = 10001;
    static constexpr double kColumnTop = 140;

    AnswerColumnView(const gfx::Rect& frame, std::string text);

    // The height of one copy (the paragraph wrapped to the column's width).
    double copyHeight() const { return copyHeight_; }
    // The labels shown now, by copy number.
    const std::map<int, std::shared_ptr<ui::Label>>& copiesInView() const { return shown_; }

protected:
    void layoutSubviews() override;
    void didChangeContentOffset() override;

private:
    void showCopiesInView();
    std::string text_;
    double copyHeight_{0};
    std::map<int, std::shared_ptr<ui::Label>> shown_;
    std::vector<std::shared_ptr<ui::Label>> spare_;
};

class CommonQuestionDetailInfoVC : public SecondLevelViewController {
public:
    std::shared_ptr<AnswerColumnView> svAnswer;

protected:
    void viewDidLoad() override;
    void createView();
};
