/*
 * Fills a title and content information row from a dictionary. For a product's countdown row it
 * also runs a repeating one-second timer that rewrites the content with the time left.
 * configCellWithDict stops any timer left from the cell's earlier row before it may start a new
 * one, and the destructor stops it too. Each tick parses timerStr, reads the wall clock and
 * formats the difference with intervalSinceNow.
 */
#include "InvestDetailCell.h"

#include <cmath>
#include <cstdio>

#include "BrevantoUITool.h"
#include "QXTools/QXDateFormatter/QXDateFormatter.h"
#include "Theme.h"
#include "ui/Screen.h"

InvestDetailCell::InvestDetailCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    const double w = ui::Screen::main().width;
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(gfx::Color::white());
    auto content = contentView();
    lbltitle = std::make_shared<ui::Label>(gfx::Rect{15, 0, 100, 42});
    lbltitle->font = gfx::Font::systemFont(14);
    lbltitle->textColor = theme::kTextMid;
    content->addSubview(lbltitle);
    lblContent = std::make_shared<ui::Label>(gfx::Rect{115, 0, w - 130, 42});
    lblContent->font = gfx::Font::systemFont(14);
    lblContent->textColor = theme::kTextDark;
    lblContent->textAlignment = gfx::TextAlignment::Right;
    content->addSubview(lblContent);
    // The separator sits in the bottom half-point of the 42-point row.
    lblSep = BrevantoUITool::createSeparatorLineWithPosition({15, 41.5}, w - 15, content);
}

InvestDetailCell::~InvestDetailCell() {
    stopTimer();
}

std::shared_ptr<InvestDetailCell> InvestDetailCell::cellWithTabelView(ui::TableView& tableView) {
    auto cell = tableView.dequeueReusableCellAs<InvestDetailCell>(kReuseIdentifier);
    if (!cell) cell = std::make_shared<InvestDetailCell>();
    return cell;
}

void InvestDetailCell::stopTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

void InvestDetailCell::configCellWithDict(const base::Value& dict, int64_t WithRow, bool withIsProj) {
    const std::string title = base::text(dict, "title");
    lbltitle->setText(title);
    lblContent->setText(base::text(dict, "content"));
    // "计息方式" is the last information row, directly above the more-details row, so it draws no
    // line.
    lblSep->setHidden(title == "计息方式");
    // A reused cell runs no timer of its earlier row.
    stopTimer();
    if (withIsProj && WithRow == kCountdownRow) {
        timerStr = base::text(dict, "content");
        std::weak_ptr<InvestDetailCell> weak = sharedAs<InvestDetailCell>();
        // The timer holds the cell weakly and repeats every second; fire() shows the first count
        // at once rather than after a blank second.
        timer = base::Timer::scheduled(1.0, true, weak,
                                       std::function<void(InvestDetailCell&, base::Timer&)>(
                                           [](InvestDetailCell& cell, base::Timer&) { cell.timerBegin(); }));
        timer->fire();
    }
}

void InvestDetailCell::timerBegin() {
    // The kit's formatter reads the text in China's time (UTC+8), so the count ends at the
    // wall-clock time the text names.
    const double end = QXDateFormatter::stringToDateCustom(timerStr, "yyyy-MM-dd HH:mm:ss +0800").value_or(0);
    const double now = base::RunLoop::main().clock().wallNow();
    std::string left = intervalSinceNow(end, now);
    lblContent->setText(left.empty() ? "投资已结束" : left);
}

std::string InvestDetailCell::intervalSinceNow(double end, double now) {
    // At the exact end the difference is 0 and the text is "0天0小时0分0秒"; only a later time gives
    // "".
    if (end < now) return "";
    // Fractions are dropped: 90061.7 seconds left gives s = 90061, which is 1 day, then 3661 s for
    // 1 hour, then 61 s for 1 minute and 1 second: "1天1小时1分1秒".
    const int64_t s = int64_t(std::trunc(end - now));
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%lld天%lld小时%lld分%lld秒", (long long)(s / 86400),
                  (long long)(s % 86400 / 3600), (long long)(s % 3600 / 60), (long long)(s % 60));
    return buffer;
}
