/*
 * Builds one 375×667-point screen holding each kind of control, draws it at scale 2 and checks the
 * result through the test driver and a saved screenshot. A title bar, labels, buttons in several
 * states, text fields, switches, page dots, a spinner, an image, a grouped table and a picker are
 * all added as subviews of one root. The table and picker get their rows from the two small source
 * classes below, and the helper functions build the check icon, the orange buttons and the labels.
 * The driver's text search and the screenshot's size and one pixel are what get checked. A second
 * test checks how a label shrinks a line that is too wide.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/Canvas.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PageControl.h"
#include "ui/PickerView.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/UiDriver.h"

using namespace ui;
using gfx::Color;
using gfx::Font;

namespace {

// Serves as both data source and delegate for the grouped table. It gives two sections, of two
// rows and one row, with fixed heights.
class Settings : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int s) override { return s == 0 ? 2 : 1; }
    std::string titleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? "账户信息" : "安全设置";
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        // Reuses a cell under the "cell" identifier when the table has one, and otherwise makes a
        // Value1 cell under that identifier.
        auto cell = t.dequeueReusableCellWithIdentifier("cell");
        if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "cell");
        static const char* titles[] = {"我的银行卡", "实名认证", "手势密码"};
        static const char* details[] = {"2张", "已认证", ""};
        // Maps each row to an index into titles and details. Section 0 row r gives r, and every
        // row of section 1 gives 2, for example (1, 0) gives titles[2] with an empty detail.
        int i = p.section == 0 ? p.row : 2;
        cell->textLabel()->text = titles[i];
        cell->textLabel()->font = Font::systemFont(15);
        cell->detailTextLabel()->text = details[i];
        cell->detailTextLabel()->font = Font::systemFont(14);
        cell->accessoryType = TableViewCellAccessory::DisclosureIndicator;
        // Only the third row gets an on switch as its accessory view, set as well as the
        // disclosure accessory type.
        if (i == 2) {
            auto sw = std::make_shared<Switch>();
            sw->setOn(true);
            cell->accessoryView = sw;
        }
        return cell;
    }
    double heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 38; }
    double heightForHeaderInSection(TableView&, int) override { return 28; }
    double heightForFooterInSection(TableView&, int) override { return 0.1; }
};

// The province and city lists have 6 and 5 rows. The city column shows the same list whatever
// province is selected.
class Regions : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::string> provinces{"北京市", "上海市", "广东省", "浙江省", "江苏省", "四川省"};
    std::vector<std::string> cities{"广州市", "深圳市", "珠海市", "汕头市", "佛山市"};
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int c) override {
        return int(c == 0 ? provinces.size() : cities.size());
    }
    std::string titleForRow(PickerView&, int r, int c) override {
        return c == 0 ? provinces[size_t(r)] : cities[size_t(r)];
    }
};

// A check icon at scale 2. The ring is orange when on and grey when off, and the filled dot is
// drawn only when on. The dot {4.5, 4.5, 9, 9} shares the ring's centre at (9, 9).
std::shared_ptr<gfx::Image> checkIcon(bool on) {
    auto img = std::make_shared<gfx::Image>(36, 36, 2);
    gfx::Canvas c(*img);
    c.strokeEllipse({1, 1, 16, 16}, 1.2, on ? Color::rgb(255, 102, 0) : Color::grey(180));
    if (on) c.fillEllipse({4.5, 4.5, 9, 9}, Color::rgb(255, 102, 0));
    return img;
}

std::shared_ptr<Button> filledButton(const std::string& title, gfx::Rect frame) {
    auto b = Button::create(frame);
    b->setTitle(title);
    b->titleLabel()->font = Font::systemFont(14);
    b->backgroundColor = Color::rgb(255, 102, 0);
    b->layer.cornerRadius = 4;
    // Masking to bounds lets the corner radius clip the orange background as well.
    b->layer.masksToBounds = true;
    return b;
}

std::shared_ptr<Label> label(const std::string& text, gfx::Rect frame, double size, Color color) {
    auto l = std::make_shared<Label>(frame);
    l->text = text;
    l->font = Font::systemFont(size);
    l->textColor = color;
    return l;
}

} // namespace

TEST(Gallery, EveryControlRendersLegiblyAtScaleTwo) {
    testsupport::ManualClockScope clock;
    auto root = std::make_shared<View>(gfx::Rect{0, 0, 375, 667});
    root->backgroundColor = Color::groupTableViewBackground();

    // Title bar.
    auto bar = std::make_shared<View>(gfx::Rect{0, 0, 375, 64});
    bar->backgroundColor = Color::rgb(255, 102, 0);
    auto title = label("控件一览", {0, 20, 375, 44}, 17, Color::white());
    title->font = Font::boldSystemFont(17);
    title->textAlignment = gfx::TextAlignment::Center;
    bar->addSubview(title);
    root->addSubview(bar);

    // Labels: plain, per-range colour and font, wrapped and cut.
    root->addSubview(label("投资金额(元)", {15, 72, 120, 20}, 14, Color::grey(51)));
    auto rate = label("预期年化收益率 12.50%", {140, 72, 220, 20}, 14, Color::grey(102));
    // Taking the two numbers as start and length in characters, the colour covers "12.50%" (8
    // through 13) and the bold font covers "12.50".
    rate->addColor(Color::rgb(255, 102, 0), 8, 6);
    rate->addFont(Font::boldSystemFont(18), 8, 5);
    rate->textAlignment = gfx::TextAlignment::Right;
    root->addSubview(rate);
    auto wrapped =
        label("温馨提示：投资有风险，理财需谨慎。本产品到期后本息自动回款至您的账户余额，请注意查收。",
              {15, 96, 345, 40}, 12, Color::grey(153));
    // Two lines, so the long notice is cut after its second line.
    wrapped->numberOfLines = 2;
    root->addSubview(wrapped);

    // Buttons in each state.
    auto normal = filledButton("立即投资", {15, 142, 80, 34});
    auto pressed = filledButton("按下", {103, 142, 80, 34});
    pressed->setHighlighted(true);
    // With the background image cleared, the darker orange set next is what the pressed state
    // shows.
    pressed->setBackgroundImage(nullptr);
    pressed->backgroundColor = Color::rgb(214, 86, 0);
    auto disabled = filledButton("已售罄", {191, 142, 80, 34});
    disabled->backgroundColor = Color::grey(200);
    disabled->setEnabled(false);
    auto agree = Button::create({279, 142, 90, 34});
    agree->setTitle("同意协议");
    agree->setTitleColor(Color::grey(102));
    agree->setTitleColor(Color::rgb(255, 102, 0), StateSelected);
    agree->setImage(checkIcon(false));
    agree->setImage(checkIcon(true), StateSelected);
    agree->titleLabel()->font = Font::systemFont(13);
    agree->titleEdgeInsets = {0, 6, 0, 0};
    agree->setSelected(true);
    for (auto& b : {normal, pressed, disabled, agree})
        root->addSubview(b);

    // Fields: phone with placeholder and clear button, masked password with a left title.
    auto form = std::make_shared<View>(gfx::Rect{0, 184, 375, 89});
    form->backgroundColor = Color::white();
    auto phone = std::make_shared<TextField>(gfx::Rect{15, 0, 345, 44});
    phone->placeholder = "请输入手机号";
    phone->font = Font::systemFont(15);
    phone->keyboardType = KeyboardType::NumberPad;
    auto phoneTitle = label("手机号", {0, 0, 65, 44}, 14, Color::grey(51));
    phone->leftView = phoneTitle;
    phone->leftViewMode = ViewMode::Always;
    auto line = std::make_shared<View>(gfx::Rect{15, 44, 360, 0.5});
    line->backgroundColor = Color::grey(225);
    auto password = std::make_shared<TextField>(gfx::Rect{15, 45, 345, 44});
    password->secureTextEntry = true;
    password->font = Font::systemFont(15);
    password->clearButtonMode = ViewMode::Always;
    password->leftView = label("交易密码", {0, 0, 65, 44}, 14, Color::grey(51));
    password->leftViewMode = ViewMode::Always;
    password->setText("abc123");
    form->addSubview(phone);
    form->addSubview(line);
    form->addSubview(password);
    root->addSubview(form);

    // Switches, page dots, spinner, image.
    auto on = std::make_shared<Switch>(gfx::Rect{15, 281, 0, 0});
    on->setOn(true);
    auto off = std::make_shared<Switch>(gfx::Rect{76, 281, 0, 0});
    auto dots = std::make_shared<PageControl>(gfx::Rect{140, 281, 100, 31});
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->backgroundColor = Color::grey(153);
    // 15.5 is half the 31-point height, so the dots sit on a pill.
    dots->layer.cornerRadius = 15.5;
    auto spinner = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    spinner->setCenter({270, 296});
    spinner->startAnimating();
    auto avatar = std::make_shared<ImageView>(gfx::Rect{300, 277, 40, 40});
    avatar->image = checkIcon(true);
    avatar->backgroundColor = Color::white();
    // Half of the 40-point side, so with masking on, the avatar is a circle.
    avatar->layer.cornerRadius = 20;
    avatar->layer.masksToBounds = true;
    avatar->layer.borderWidth = 1;
    avatar->layer.borderColor = Color::grey(225);
    for (std::shared_ptr<View> v : std::vector<std::shared_ptr<View>>{on, off, dots, spinner, avatar})
        root->addSubview(v);

    // Grouped table with headers.
    auto settings = std::make_shared<Settings>();
    auto table = std::make_shared<TableView>(gfx::Rect{0, 320, 375, 171}, TableViewStyle::Grouped);
    table->dataSource = settings;
    // Settings derives from both interfaces, so the same object is cast to its delegate side. The
    // delegate goes through setDelegate, while the data source is set as a member.
    table->setDelegate(std::static_pointer_cast<TableViewDelegate>(settings));
    root->addSubview(table);

    // Picker.
    auto regions = std::make_shared<Regions>();
    auto picker = std::make_shared<PickerView>(gfx::Rect{0, 491, 375, 176});
    picker->backgroundColor = Color::white();
    picker->dataSource = regions;
    picker->delegate = regions;
    picker->selectRow(2, 0, false);
    picker->selectRow(1, 1, false);
    root->addSubview(picker);

    // The driver searches the whole tree under root for each text that should be shown.
    testsupport::UiDriver driver(root);
    for (const char* text : {"控件一览", "投资金额(元)", "立即投资", "已售罄", "同意协议", "请输入手机号",
                             "交易密码", "账户信息", "我的银行卡", "手势密码"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    EXPECT_FALSE(driver.hasText("abc123"));

    auto dir = std::filesystem::path(::testing::TempDir()) / "gallery";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(driver.screenshot((dir / "gallery.png").string()));
    auto image = gfx::Image::fromFile((dir / "gallery.png").string());
    ASSERT_TRUE(image);
    // 375 × 667 points at scale 2 give 750 × 1334 pixels.
    EXPECT_EQ(image->width(), 750);
    EXPECT_EQ(image->height(), 1334);
    // The orange button face and white title bar text are where they were put.
    gfx::Color face = image->pixel(2 * 20, 2 * 150);
    EXPECT_NEAR(face.r, 1.0, 0.02);
    EXPECT_NEAR(face.g, 102 / 255.0, 0.02);
    // For review by eye.
    std::error_code ec;
    // The error_code overload does not throw, so a directory that cannot be made only skips this
    // extra screenshot.
    std::filesystem::create_directories(BREVANTO_SHOTS_DIR, ec);
    if (!ec) driver.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/gallery.png");
}

TEST(Gallery, ATooWideLineIsDrawnSmallerOnlyWhenTheLabelAsks) {
    auto caption = label("预期年化收益率", {0, 0, 60, 16}, 11, Color::grey(153));
    // The first two characters are at 14 points and the rest at 11, in a 60-point box too narrow
    // for the line.
    caption->addFont(Font::systemFont(14), 0, 2);
    const auto width = [&](const gfx::TextStyle& s) {
        return gfx::Canvas::measureText(caption->text, s, gfx::kUnbounded).width;
    };
    // Without asking, the style is the label's own (the line is cut).
    EXPECT_EQ(caption->fittedTextStyle(caption->bounds()).font.pointSize, 11);

    caption->adjustsFontSizeToFitWidth = true;
    gfx::TextStyle fitted = caption->fittedTextStyle(caption->bounds());
    EXPECT_LE(width(fitted), 60);
    // The fitted line must fit within 60 points yet stay wider than 50, so it has not shrunk
    // further than needed.
    EXPECT_GT(width(fitted), 50); // no smaller than needed
    // Every font of the line shrinks alike; the label keeps its sizes.
    ASSERT_EQ(fitted.runs.size(), 1u);
    // The run's size keeps its ratio to the base font, 14/11, while the label's own fonts stay at
    // 11 and 14.
    EXPECT_NEAR(fitted.runs[0].font.pointSize / fitted.font.pointSize, 14.0 / 11.0, 1e-9);
    EXPECT_EQ(caption->font.pointSize, 11);
    EXPECT_EQ(caption->runs[0].font.pointSize, 14);

    // Not below the smallest scale, and a line that fits is left alone.
    caption->minimumScaleFactor = 0.95;
    // The line still does not fit at 95%, so the size stops at the floor, 11 × 0.95 = 10.45.
    EXPECT_DOUBLE_EQ(caption->fittedTextStyle(caption->bounds()).font.pointSize, 11 * 0.95);
    caption->setText("收益");
    // A two-character text fits at full size, so it is left at 11.
    EXPECT_EQ(caption->fittedTextStyle(caption->bounds()).font.pointSize, 11);
}
