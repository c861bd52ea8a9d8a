// The region popup and its three wheels as a finger uses them: the starting choice, turning a
// wheel, "确认", "取消", a tap beside the box, and tables without cities or counties or none at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomPlacePickerView.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/UiDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

class RegionPickerTest : public ::testing::Test {
protected:
    // The manual clock scope is made before anything else and reset only after the window and the
    // application are gone, so it spans the whole life of every view a test opens.
    void SetUp() override {
        clock = std::make_unique<testsupport::ManualClockScope>();
        ui::Application::shared().reset();
        ui::Screen::main().reload();
        window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        driver.setRoot(window);
        // Every line base::Log writes is kept in `log`; the wheel test reads the last one after a
        // turn.
        base::Log::setSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The sink is cleared before anything else because its lambda captures `this`; a line
        // logged after the fixture is gone would otherwise be pushed into a destroyed vector.
        base::Log::setSink(nullptr);
        window.reset();
        ui::Application::shared().reset();
        clock.reset();
        // clearOverrides drops the resourcesDir set by useTable, so the next test reads the
        // default table again.
        base::Settings::shared().clearOverrides();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown; `folder_`
        // is empty when no test called useTable.
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }

    // Makes `xml` the region table (none at all when null).
    void useTable(const char* xml) {
        // Each call replaces the previous folder, so one test can switch tables, as the no-table
        // test does three times in a row.
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather
        // than a string literal.
        char pattern[] = "/tmp/region-picker-XXXXXX";
        folder_ = mkdtemp(pattern);
        // With a null `xml` the folder exists but holds no SYS_AREA.xml. The temporary ofstream is
        // closed at the end of this statement, so the file is complete before the override points
        // at it.
        if (xml) std::ofstream(folder_ / "SYS_AREA.xml") << xml;
        base::Settings::shared().setOverride("resourcesDir", folder_.string());
    }

    // Opens the popup as the address form does, with the names it hands in.
    std::shared_ptr<CustomPlacePickerView> open(const std::string& province = "",
                                                const std::string& city = "", const std::string& region = "",
                                                bool withBlock = true) {
        // The title and names are handed in before the block is set; the block is only read when a
        // button is tapped.
        auto popup = std::make_shared<CustomPlacePickerView>();
        popup->showWithTitle("选择地区", province, city, region);
        if (withBlock)
            popup->setBtnClickBlock([this](const base::Value& choice) {
                handed = {base::text(choice, "province"), base::text(choice, "city"),
                          base::text(choice, "discrict")};
            });
        driver.advance(0.7);
        return popup;
    }
    // Closing removes the popup from its superview, so having one is what "open" means here.
    bool isOpen(const std::shared_ptr<CustomPlacePickerView>& popup) const {
        return popup->superview() != nullptr;
    }
    void shot(const std::string& name) {
        std::filesystem::create_directories(BREVANTO_SHOTS_DIR);
        driver.screenshot(std::string(BREVANTO_SHOTS_DIR) + "/" + name + ".png");
    }

    // What each wheel shows: its selected row's title, "" for an empty wheel.
    std::vector<std::string> wheels(const std::shared_ptr<CustomPlacePickerView>& popup) {
        auto picker = popup->picker();
        std::vector<std::string> out;
        // The row count is checked first so that an empty wheel reads "" instead of asking for a
        // title of a row it does not have. For example, a city without counties gives {"甲省", "乙市",
        // ""}.
        for (int c = 0; c < 3; ++c)
            out.push_back(picker->numberOfRowsInComponent(c) == 0
                              ? ""
                              : picker->titleForRow(*picker, picker->selectedRowInComponent(c), c));
        return out;
    }
    // A linear search by title. A missing name records a failure and returns row 0, so the test
    // goes on instead of picking an invalid row.
    int rowOf(const std::shared_ptr<CustomPlacePickerView>& popup, int component, const std::string& name) {
        auto picker = popup->picker();
        for (int r = 0; r < picker->numberOfRowsInComponent(component); ++r)
            if (picker->titleForRow(*picker, r, component) == name) return r;
        ADD_FAILURE() << name << " is not in wheel " << component;
        return 0;
    }
    void turn(const std::shared_ptr<CustomPlacePickerView>& popup, int component, const std::string& name) {
        // The wheel is turned as a finger would, then the clock moves 0.5 s before any wheel is
        // read.
        driver.pickRow(*popup->picker(), rowOf(popup, component, name), component);
        driver.advance(0.5);
    }

    std::unique_ptr<testsupport::ManualClockScope> clock;
    std::shared_ptr<ui::Window> window;
    testsupport::UiDriver driver;
    std::vector<std::string> log;
    // Empty until a block call, so a test can tell "no call" apart from a call that handed back
    // empty names, such as {"浙江省", "", ""}.
    std::optional<std::vector<std::string>> handed;

private:
    std::filesystem::path folder_;
};

using Names = std::vector<std::string>;

// The names handed in do not move the wheels: the popup is opened on Zhejiang yet shows Beijing,
// and "确认" hands back the wheels, not the arguments.
TEST_F(RegionPickerTest, OpensOnBeijingAndConfirmHandsBackTheWheelsChoice) {
    auto popup = open("浙江省", "杭州市", "西湖区");
    // The box reads "区域选择" whatever title the caller gave.
    EXPECT_TRUE(driver.hasText("区域选择"));
    EXPECT_FALSE(driver.hasText("选择地区"));
    ASSERT_TRUE(popup->picker());
    EXPECT_EQ(wheels(popup), (Names{"北京市", "北京市", "东城区"}));
    shot("region-popup");

    ASSERT_TRUE(driver.tapText("确认"));
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, (Names{"北京市", "北京市", "东城区"}));
    EXPECT_FALSE(isOpen(popup));
}

// Choosing 广东省 puts the city and county wheels back on row 0, so they show 广州市 and 荔湾区.
TEST_F(RegionPickerTest, TurningAWheelRefillsOnlyTheWheelsToItsRight) {
    auto popup = open();
    turn(popup, 0, "广东省");
    EXPECT_EQ(wheels(popup), (Names{"广东省", "广州市", "荔湾区"}));
    EXPECT_EQ(popup->picker()->selectedRowInComponent(1), 0);
    EXPECT_EQ(popup->picker()->selectedRowInComponent(2), 0);

    turn(popup, 1, "深圳市");
    turn(popup, 2, "南山区");
    EXPECT_EQ(wheels(popup), (Names{"广东省", "深圳市", "南山区"}));
    turn(popup, 1, "珠海市");
    // The province stays; the county wheel starts again from the new city's first row.
    EXPECT_EQ(popup->picker()->selectedRowInComponent(0), rowOf(popup, 0, "广东省"));
    EXPECT_EQ(wheels(popup), (Names{"广东省", "珠海市", "香洲区"}));
    // After a turn the popup logs the three current names joined by single spaces.
    EXPECT_EQ(log.back(), "广东省 珠海市 香洲区");

    ASSERT_TRUE(driver.tapText("确认"));
    EXPECT_EQ(*handed, (Names{"广东省", "珠海市", "香洲区"}));

    // Long names shrink to their wheel.
    popup = open();
    turn(popup, 0, "新疆维吾尔自治区");
    turn(popup, 1, "克孜勒苏柯尔克孜自治州");
    EXPECT_EQ(wheels(popup), (Names{"新疆维吾尔自治区", "克孜勒苏柯尔克孜自治州", "阿图什市"}));
    shot("region-popup-long-names");
}

// "取消" hands back what open() passed in ({"浙江省", "", ""}), not the 广东省 the wheel was turned to.
TEST_F(RegionPickerTest, CancelHandsBackWhatWasHandedInAndATapBesideTheBoxJustCloses) {
    auto popup = open("浙江省", "", "");
    turn(popup, 0, "广东省");
    ASSERT_TRUE(driver.tapText("取消"));
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, (Names{"浙江省", "", ""}));
    EXPECT_FALSE(isOpen(popup));

    // A tap inside the box away from its controls changes nothing; a tap on the dimmed layer
    // closes the popup without a word.
    handed.reset();
    popup = open("浙江省", "杭州市", "西湖区");
    // A point inside the title label, converted to window coordinates, lands inside the box but on
    // none of its controls.
    driver.tapAt(popup->lblTipShow->convertPointToView({10, 7}, window.get()));
    EXPECT_TRUE(isOpen(popup));
    // A window point near the top-left corner, outside the box, hits the dimmed layer.
    driver.tapAt({20, 60});
    EXPECT_FALSE(isOpen(popup));
    EXPECT_FALSE(handed);

    // Without a block "确认" does nothing and the popup stays.
    popup = open("", "", "", false);
    ASSERT_TRUE(driver.tapText("确认"));
    EXPECT_TRUE(isOpen(popup));
}

TEST_F(RegionPickerTest, TheBoxPopsInWithAShortOvershoot) {
    auto popup = std::make_shared<CustomPlacePickerView>();
    popup->showWithTitle("", "", "", "");
    // Reads the animated scale the layer shows at this moment, with 1.0 when no value is set.
    auto scale = [&] { return popup->vContent->layer.presentationValue("transform", 1.0); };
    EXPECT_NEAR(scale(), 0.5, 0.01);
    double largest = 0;
    // Twelve 0.05 s steps sample the first 0.6 s. The scale must rise past 1.1 there, starting
    // from 0.5, and then settle at exactly 1.0 by 0.8 s.
    for (int i = 0; i < 12; ++i) {
        driver.advance(0.05);
        largest = std::max(largest, scale());
    }
    EXPECT_GT(largest, 1.1);
    driver.advance(0.2);
    EXPECT_NEAR(scale(), 1.0, 0.001);
}

TEST_F(RegionPickerTest, AProvinceWithoutCitiesOrACityWithoutCountiesLeavesTheWheelsToItsRightEmpty) {
    // 乙市 has no counties, 空省 has no cities and 丙市 has no counties, so each kind of empty wheel can
    // be reached.
    useTable(R"(<RECORDS>
<RECORD><AREA_ID>1</AREA_ID><NAME>甲省</NAME><LEVEL>2</LEVEL></RECORD>
<RECORD><AREA_ID>11</AREA_ID><NAME>甲市</NAME><LEVEL>3</LEVEL><PARENT_ID>1</PARENT_ID></RECORD>
<RECORD><AREA_ID>111</AREA_ID><NAME>甲县</NAME><LEVEL>4</LEVEL><PARENT_ID>11</PARENT_ID></RECORD>
<RECORD><AREA_ID>12</AREA_ID><NAME>乙市</NAME><LEVEL>3</LEVEL><PARENT_ID>1</PARENT_ID></RECORD>
<RECORD><AREA_ID>2</AREA_ID><NAME>空省</NAME><LEVEL>2</LEVEL></RECORD>
<RECORD><AREA_ID>3</AREA_ID><NAME>丙省</NAME><LEVEL>2</LEVEL></RECORD>
<RECORD><AREA_ID>31</AREA_ID><NAME>丙市</NAME><LEVEL>3</LEVEL><PARENT_ID>3</PARENT_ID></RECORD>
</RECORDS>)");
    auto popup = open("原省", "原市", "原县");
    EXPECT_EQ(wheels(popup), (Names{"甲省", "甲市", "甲县"}));

    struct Step {
        int component;
        const char* name;
        Names shown;
    };
    // Traced: 乙市 empties the county wheel; 空省 empties both right wheels; going back to 甲省 refills
    // them with its first city and county; 丙省 shows its only city and no county.
    for (Step s : {Step{1, "乙市", {"甲省", "乙市", ""}}, Step{0, "空省", {"空省", "", ""}},
                   Step{0, "甲省", {"甲省", "甲市", "甲县"}}, Step{0, "丙省", {"丙省", "丙市", ""}}}) {
        SCOPED_TRACE(s.name);
        turn(popup, s.component, s.name);
        EXPECT_EQ(wheels(popup), s.shown);
        // A wheel must have zero rows exactly when its expected name is empty, not merely show "".
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(popup->picker()->numberOfRowsInComponent(c) == 0, s.shown[size_t(c)].empty());
        // What "确认" would hand over now is what the wheels show, never a county of another city.
        EXPECT_EQ((Names{popup->strNewProvince(), popup->strNewCity(), popup->strNewDistrict()}), s.shown);
    }
    ASSERT_TRUE(driver.tapText("确认"));
    EXPECT_EQ(*handed, (Names{"丙省", "丙市", ""}));
}

TEST_F(RegionPickerTest, WithoutATableConfirmHandsBackWhatWasHandedIn) {
    // The null needs the cast because a braced list mixing nullptr with string literals deduces no
    // single element type. The three cases are no file, an unclosed document and an empty root.
    for (const char* table : {static_cast<const char*>(nullptr), "<RECORDS><RECORD>", "<RECORDS/>"}) {
        SCOPED_TRACE(table ? table : "(no file)");
        useTable(table);
        handed.reset();
        auto popup = open("浙江省", "杭州市", "西湖区");
        // Without a usable table the picker may be absent or may have an empty province wheel;
        // both pass.
        EXPECT_FALSE(popup->picker() && popup->picker()->numberOfRowsInComponent(0) > 0);
        // The buttons stand clear of the title.
        EXPECT_GE(popup->btnEnsure->frame().y(), popup->lblTipShow->frame().maxY());
        if (!table) shot("region-popup-no-table");
        ASSERT_TRUE(driver.tapText("确认"));
        ASSERT_TRUE(handed);
        EXPECT_EQ(*handed, (Names{"浙江省", "杭州市", "西湖区"}));
        EXPECT_FALSE(isOpen(popup));
    }
}

} // namespace
