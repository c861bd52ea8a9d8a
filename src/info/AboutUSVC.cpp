/*
 * Lays out the about page as views at fixed positions inside a scroll view. From the top come a
 * banner with a version label, a band in the view's background colour, and the introduction.
 * Contact lines follow, stacked one under another, and a blank filler runs down to the end of the
 * scrolling content. Only the introduction's height is measured; every other height is fixed. The
 * link lines are only coloured and get no action here.
 */
#include "AboutUSVC.h"

#include "BrevantoUITool.h"
#include "QXUI/UIKitFactory.h"
#include "gfx/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

const gfx::Color kText = gfx::Color::black();

// One contact line: the gap above it, its text, and whether it is styled as a link.
struct Line {
    double gapAbove;
    std::string text;
    bool link;
};

} // namespace

const std::string& AboutUSVC::introduction() {
    // Built once, on the first call; the leading spaces indent the first line.
    static const std::string text =
        "     Tessavon是一家专注于供应链金融的网络借贷信息中介平台，由杭州泰萨文网络科技有限公司运营。"
        "平台为中小企业与出借人提供透明、高效的信息撮合服务，产品涵盖票据、保理、融资租赁与担保借款，"
        "每一个项目都经过实地尽调与多级风控审核。出借人资金由合作银行全程存管，平台不触碰用户资金。"
        "我们坚持稳健、透明、专业的理念，致力于让每一位用户安心出借、轻松理财。";
    return text;
}

void AboutUSVC::viewDidLoad() {
    SecondLevelViewController::viewDidLoad();
    createView();
}

void AboutUSVC::createView() {
    setTitle("关于我们");
    baseSetup(BackButtonPop);
    const double w = ui::Screen::main().width;

    // The scroll view is 650 points high with 700 of content, so it scrolls by 50 points.
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, w, 650});
    scroll->setContentSize({w, 700});
    scroll->showsVerticalScrollIndicator = false;
    scroll->showsHorizontalScrollIndicator = false;
    view()->addSubview(scroll);

    auto content = UIKitFactory::createViewWithFrame({0, 0, w, 570}, gfx::Color::white(), scroll);
    auto banner = UIKitFactory::createImageViewWithFrame({0, 0, w, 115}, "qiguai", content);
    UIKitFactory::createLabelWithFrame({w - 70, 100, 70, 15}, "版本号:1.0", gfx::Font::systemFont(11), kText,
                                       gfx::TextAlignment::Left, banner);

    auto band = UIKitFactory::createLabelWithFrame({0, 115, w, 15}, "", gfx::Font::systemFont(17), kText,
                                                   gfx::TextAlignment::Left, content);
    // The band takes the view's background colour, so it reads as a gap between the banner and the
    // text.
    band->backgroundColor = view()->backgroundColor;
    BrevantoUITool::createSeparatorLineWithPosition({0, 130}, w, content);

    auto intro =
        UIKitFactory::createLabelWithFrame({18, 140, w - 36, 0}, introduction(), gfx::Font::systemFont(13),
                                           kText, gfx::TextAlignment::Left, content);
    intro->numberOfLines = 0;
    intro->lineBreakMode = gfx::LineBreakMode::WordWrap;
    // Measured with an unbounded height, so the label grows to fit the wrapped text between
    // 18-point margins.
    double introHeight = intro->sizeThatFits({w - 36, gfx::kUnbounded}).height;
    intro->setFrame({18, 140, w - 36, introHeight});
    BrevantoUITool::createSeparatorLineWithPosition({10, intro->frame().maxY() + 5}, w - 20, content);

    const Line lines[] = {
        {10, "问题反馈请联系:", false},
        {5, "电话:400-860-2580", false},
        {5, "服务时间:周一到周五(9:00-17:00)", false},
        {5, "邮箱:service@tessavon.example", false},
        {5, "微信:关注Tessavon理财", false},
        {15, "商务合作请联系:", false},
        {5, "电话:0571-8816-2580", false},
        {5, "邮箱:business@tessavon.example", false},
        {5, "用户协议", true},
        {5, "隐私政策", true},
        {5, "技术支持与反馈", true},
    };
    // Stacking starts from the introduction's bottom, not from the separator below it.
    double bottom = intro->frame().maxY();
    for (const auto& line : lines) {
        // Eleven lines of 20 points with gaps totalling 70 end 290 points below the introduction.
        auto label = UIKitFactory::createLabelWithFrame({18, bottom + line.gapAbove, w, 20}, line.text,
                                                        gfx::Font::systemFont(13), kText,
                                                        gfx::TextAlignment::Left, content);
        if (line.link) {
            label->textColor = gfx::Color::blue();
            label->setAlpha(0.8);
        }
        bottom = label->frame().maxY();
    }
    // The rest of the sheet, down to the end of the scrolling content.
    UIKitFactory::createLabelWithFrame({0, bottom + 5, w, scroll->contentSize().height - bottom}, "",
                                       gfx::Font::systemFont(17), kText, gfx::TextAlignment::Left, content);
    // Placed on the scroll view at the white sheet's bottom, 570.
    BrevantoUITool::createSeparatorLineWithPosition({0, content->frame().maxY()}, w, scroll);
}
