// The delivery address book as the demo user keeps it: the list, a new address with a region from
// the popup, each refusal of the form, a change to the third address, a delete, and the list
// fetched again each time the form leaves 2.0 s after its success.
#include "app/AppTestFixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CustomPlacePickerView.h"
#include "LLLockViewController.h"
#include "MyAddAddressVC.h"
#include "MyAddressVC.h"
#include "MyVC.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/Switch.h"
#include "ui/TextField.h"

namespace {

constexpr const char* kList = "/appUserCenter/getUserPostaddresses.app";
constexpr const char* kAdd = "/appUserCenter/addUserPostaddress.app";
constexpr const char* kChange = "/appUserCenter/updateUserPostaddress.app";
constexpr const char* kDelete = "/appUserCenter/deleteUserPostaddressByID.app";

class AddressBookTest : public AppTest {
protected:
    // Logs the demo user in and opens the address book from the My tab.
    std::shared_ptr<MyAddressVC> openAddressBook() {
        launch();
        loginSkippingGesturePrompt();
        auto my = topAs<MyVC>();
        EXPECT_TRUE(my);
        if (!my) return nullptr;
        my->qxPushViewController(std::make_shared<MyAddressVC>(), true);
        auto list = waitForTop<MyAddressVC>();
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_TRUE(waitForList(1));
        }
        return list;
    }
    bool waitForList(size_t requests) {
        return advanceUntil(0.5, [&] {
            auto list = topAs<MyAddressVC>();
            return list && service->requests(kList).size() >= requests &&
                   !list->refreshHeader->isRefreshing();
        });
    }
    std::shared_ptr<ui::View> rightBarButton() {
        auto items = topScreen()->navigationItem().rightBarButtonItems();
        return items.empty() ? nullptr : items.back()->customView();
    }
    std::shared_ptr<MyAddAddressVC> openNewForm() {
        auto add = rightBarButton();
        EXPECT_TRUE(add);
        driver.tap(add);
        auto form = waitForTop<MyAddAddressVC>();
        EXPECT_TRUE(form);
        return form;
    }
    std::shared_ptr<ui::TextField> field(const std::string& title) {
        auto label = driver.findText(title);
        if (!label) return nullptr;
        for (auto v = label->superview(); v; v = v->superview())
            for (const auto& sub : v->subviews())
                if (auto f = std::dynamic_pointer_cast<ui::TextField>(sub)) return f;
        return nullptr;
    }
    // Empties the field of the row `title`, then types `text` as a person would.
    int fill(const std::string& title, const std::string& text) {
        auto f = field(title);
        EXPECT_TRUE(f) << title;
        if (!f) return 0;
        driver.deleteBackward(f, int(base::utf16::length(f->text())));
        return driver.type(f, text);
    }
    // Picks a region in the popup opened from the region row; "取消" when `cancel`.
    void chooseRegion(const std::vector<std::string>& names, bool cancel = false) {
        driver.advance(1.6); // a toast takes the touches while it shows
        ASSERT_TRUE(driver.tapText("区域选择"));
        driver.advance(0.7);
        auto popup = driver.find<CustomPlacePickerView>();
        ASSERT_TRUE(popup);
        auto picker = popup->picker();
        ASSERT_TRUE(picker);
        for (int c = 0; c < int(names.size()); ++c) {
            int row = -1;
            for (int r = 0; r < picker->numberOfRowsInComponent(c); ++r)
                if (picker->titleForRow(*picker, r, c) == names[size_t(c)]) row = r;
            ASSERT_GE(row, 0) << names[size_t(c)];
            driver.pickRow(*picker, row, c);
            driver.advance(0.4);
        }
        if (names.size() == 3) shot("region-popup-on-form");
        ASSERT_TRUE(driver.tapText(cancel ? "取消" : "确认"));
        driver.advance(0.2);
    }
    std::string newestToast() const {
        std::string text;
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            if (hud->isShowing()) text = hud->detailsLabelText();
        return text;
    }
    // Taps 保存 and answers the toast that follows (the previous toast gone first).
    std::string save() {
        driver.advance(1.6);
        EXPECT_TRUE(driver.tapText("保存"));
        waitFor([&] { return !newestToast().empty(); }, 5);
        return newestToast();
    }
    // The "编辑" buttons of the list, top to bottom.
    std::vector<std::shared_ptr<ui::View>> editButtons() const {
        auto found = driver.findAllText("编辑");
        std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
            return driver.centerOf(*a).y < driver.centerOf(*b).y;
        });
        return found;
    }
    size_t addresses() const {
        auto list = topAs<MyAddressVC>();
        return list ? list->arrListData.size() : 0;
    }
};

TEST_F(AddressBookTest, ANewAddressIsCheckedSentOnceWithItsRegionAndTheListIsFetchedAgain) {
    auto list = openAddressBook();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->title(), "地址");
    EXPECT_EQ(service->requests(kList).size(), 1u);
    EXPECT_EQ(addresses(), 2u);
    EXPECT_TRUE(driver.hasText("张伟 13800138000"));
    EXPECT_TRUE(driver.hasText("北京市北京市朝阳区\n建国路88号SOHO现代城3号楼1201"));
    EXPECT_TRUE(driver.hasText("公司"));
    shot("address-list");

    // The default mark is only a mark.
    ASSERT_TRUE(driver.tapText("默认"));
    driver.advance(0.5);
    EXPECT_EQ(topAs<MyAddressVC>(), list);

    auto form = openNewForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "新增地址");
    auto defaultSwitch = driver.find<ui::Switch>();
    ASSERT_TRUE(defaultSwitch);
    EXPECT_TRUE(defaultSwitch->isOn());

    // Each check in turn, each with its message; nothing is sent.
    struct Step {
        std::function<void()> change;
        const char* refusal;
    };
    const Step steps[] = {
        {[] {}, "请填写收货人姓名"},
        {[&] { fill("收货人姓名", "   "); }, "请填写收货人姓名"},
        {[&] { fill("收货人姓名", "  王芳"); }, "请填写详细地址"},
        {[&] { fill("详细地址", "科技南十二路2号"); }, "请填写手机号"},
        {[&] { fill("手机号", "1361234567"); }, "请填写地址昵称"},
        {[&] { fill("地址昵称", "父母家"); }, "请选择区域"},
        {[&] { chooseRegion({"广东省"}, true); }, "请选择区域"},
        {[&] {
             chooseRegion({"广东省", "深圳市", "南山区"});
         },
         "请填写11位手机号"},
        {[&] {
             fill("手机号", "13612345678");
             fill("邮编(选填)", "51805");
         },
         "请填写6位邮编"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.refusal);
        step.change();
        EXPECT_EQ(save(), step.refusal);
    }
    EXPECT_TRUE(service->requests(kAdd).empty());
    EXPECT_TRUE(driver.hasText("广东省 深圳市 南山区"));

    // The fields keep their lengths: a 17th character of the name, a 12th of the phone, an 11th
    // of the short name and a 7th of the postcode are refused; the street takes 100.
    EXPECT_EQ(fill("邮编(选填)", "5180571"), 6);
    EXPECT_EQ(fill("地址昵称", "一二三四五六七八九十一"), 10);
    EXPECT_EQ(fill("手机号", "136123456789"), 11);
    EXPECT_EQ(fill("收货人姓名", "一二三四五六七八九十一二三四五六七"), 16);
    EXPECT_EQ(fill("详细地址", std::string(101, 'a')), 100);
    fill("详细地址", "科技南十二路2号");
    fill("收货人姓名", "  王芳");
    fill("地址昵称", "父母家");
    fill("邮编(选填)", "");
    driver.advance(2.0);
    shot("address-form-new");

    // Switched off, sent as "0"; the name's leading blanks go as typed. A second tap sends nothing
    // more.
    driver.advance(1.6);
    driver.tap(defaultSwitch);
    EXPECT_FALSE(defaultSwitch->isOn());
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return newestToast() == "收货地址添加成功"; }));
    auto sent = service->requests(kAdd);
    ASSERT_EQ(sent.size(), 1u);
    const auto& r = sent[0];
    EXPECT_EQ(r.field("recivename"), "  王芳");
    EXPECT_EQ(r.field("province"), "广东省");
    EXPECT_EQ(r.field("city"), "深圳市");
    EXPECT_EQ(r.field("area"), "南山区");
    EXPECT_EQ(r.field("street"), "科技南十二路2号");
    EXPECT_EQ(r.field("postnumber"), "");
    EXPECT_TRUE(r.form.count("postnumber"));
    EXPECT_EQ(r.field("tel"), "13612345678");
    EXPECT_EQ(r.field("nickname"), "父母家");
    EXPECT_EQ(r.field("mainaddress"), "0");
    // After the success toast the form takes no more taps.
    ASSERT_TRUE(driver.tapText("保存"));
    driver.advance(0.5);
    EXPECT_EQ(service->requests(kAdd).size(), 1u);

    // Back 2.0 s later; the list is fetched again and holds the new address.
    driver.advance(1.2);
    EXPECT_EQ(topAs<MyAddAddressVC>(), form);
    ASSERT_TRUE(waitForTop<MyAddressVC>(1.0));
    ASSERT_TRUE(waitForList(2));
    EXPECT_EQ(addresses(), 3u);
    EXPECT_TRUE(driver.hasText("广东省深圳市南山区\n科技南十二路2号"));
}

TEST_F(AddressBookTest, TheThirdAddressIsChangedAndTheFirstDeleted) {
    auto list = openAddressBook();
    ASSERT_TRUE(list);
    // A third address, as another device might have added it.
    openNewForm();
    fill("收货人姓名", "王芳");
    chooseRegion({"上海市", "上海市", "浦东新区"});
    fill("详细地址", "世纪大道100号");
    fill("手机号", "13612345678");
    fill("地址昵称", "父母家");
    ASSERT_EQ(save(), "收货地址添加成功");
    ASSERT_TRUE(waitForTop<MyAddressVC>(2.5));
    ASSERT_TRUE(waitForList(2));
    ASSERT_EQ(addresses(), 3u);
    std::string thirdId = base::text(list->arrListData[2], "addressid");

    auto edits = editButtons();
    ASSERT_EQ(edits.size(), 3u);
    ASSERT_TRUE(driver.tap(edits[2]));
    auto form = waitForTop<MyAddAddressVC>();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "编辑地址");
    // The record's region reads without blanks until a new one is chosen.
    EXPECT_TRUE(driver.hasText("上海市上海市浦东新区"));
    EXPECT_TRUE(driver.hasText("王芳"));
    EXPECT_TRUE(driver.hasText("删除"));
    shot("address-form-edit");
    chooseRegion({"浙江省", "杭州市", "西湖区"});
    EXPECT_TRUE(driver.hasText("浙江省 杭州市 西湖区"));
    fill("详细地址", "文三路90号");
    ASSERT_EQ(save(), "收货地址修改成功");
    auto sent = service->requests(kChange);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("postaddressid"), thirdId);
    EXPECT_EQ(sent[0].field("province"), "浙江省");
    EXPECT_EQ(sent[0].field("area"), "西湖区");
    EXPECT_EQ(sent[0].field("street"), "文三路90号");
    EXPECT_EQ(sent[0].field("recivename"), "王芳");
    EXPECT_EQ(sent[0].field("mainaddress"), "1");
    ASSERT_TRUE(waitForTop<MyAddressVC>(2.5));
    ASSERT_TRUE(waitForList(3));
    EXPECT_TRUE(driver.hasText("浙江省杭州市西湖区\n文三路90号"));

    // A delete goes at once, without a question, and once however often "删除" is tapped.
    std::string firstId = base::text(list->arrListData[0], "addressid");
    ASSERT_TRUE(driver.tap(editButtons()[0]));
    ASSERT_TRUE(waitForTop<MyAddAddressVC>());
    ASSERT_TRUE(driver.tapText("删除"));
    ASSERT_TRUE(driver.tapText("删除"));
    ASSERT_TRUE(waitFor([&] { return newestToast() == "收货地址已删除"; }));
    driver.advance(0.5);
    ASSERT_TRUE(driver.tapText("删除"));
    ASSERT_TRUE(driver.tapText("保存"));
    driver.advance(0.5);
    ASSERT_EQ(service->requests(kDelete).size(), 1u);
    EXPECT_EQ(service->requests(kDelete)[0].field("postaddressid"), firstId);
    EXPECT_TRUE(service->requests(kChange).size() == 1u);
    ASSERT_TRUE(waitForTop<MyAddressVC>(1.5));
    ASSERT_TRUE(waitForList(4));
    EXPECT_EQ(addresses(), 2u);
    EXPECT_FALSE(driver.hasText("张伟 13800138000"));

    // An edit button whose row is no longer in the list opens nothing.
    list->btnClickEdit(2);
    driver.advance(0.5);
    EXPECT_EQ(topAs<MyAddressVC>(), list);
}

TEST_F(AddressBookTest, ASaveOnItsWayTakesNoSecondTapAndAFailedOneKeepsTheFormForAnotherTry) {
    auto list = openAddressBook();
    ASSERT_TRUE(list);
    ASSERT_TRUE(driver.tap(editButtons()[1]));
    auto form = waitForTop<MyAddAddressVC>();
    ASSERT_TRUE(form);
    // A slow refusal: taps while it is on its way send nothing.
    service->setFault(kChange, [] {
        auto f = service::Fault::withBody(R"({"code":"1","message":"收货地址不存在"})");
        f.delaySeconds = 1.0;
        f.times = 1;
        return f;
    }());
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return service->requests(kChange).size() == 1; }));
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(driver.tapText("删除"));
    ASSERT_TRUE(waitFor([&] { return newestToast() == "收货地址不存在"; }));
    EXPECT_EQ(service->requests(kChange).size(), 1u);
    EXPECT_TRUE(service->requests(kDelete).empty());
    // The form stays and takes the next try.
    driver.advance(2.5);
    EXPECT_EQ(topAs<MyAddAddressVC>(), form);
    ASSERT_EQ(save(), "收货地址修改成功");
    EXPECT_EQ(service->requests(kChange).size(), 2u);
    EXPECT_EQ(service->requests(kChange)[1].field("recivename"), "李娜");
    EXPECT_EQ(service->requests(kChange)[1].field("postnumber"), "");
}

} // namespace
