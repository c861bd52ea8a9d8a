// The screens the personal information opens to edit an item: the user name (chosen once), the
// phone with the service number, a new e-mail address bound through its code, and the fill-in
// form that no screen opens.
#include "ProfileAppTest.h"

#include "AddCustomCell.h"
#include "MyFillInformationVC.h"
#include "MyModifyEmailVC.h"
#include "MyModifyLoginPwdVC.h"
#include "MyModifyNewEmailVC.h"
#include "MyModifyPhoneVC.h"
#include "MyModifyUserNameVC.h"
#include "MyModifyVerificationEmailVC.h"
#include "base/NotificationCenter.h"

namespace accountapp {
namespace {

constexpr const char* kChangeName = "/appUserAccount/changeUserAccount.app";
constexpr const char* kShowPhone = "/appUserCorrelation/showPhone.app";
constexpr const char* kEmailCode = "/appUserAccount/verifyEmail.app";
constexpr const char* kBindEmail = "/appUserAccount/getcheckEmail.app";

class ProfileEditTest : public ProfileAppTest {
protected:
    void SetUp() override {
        ProfileAppTest::SetUp();
        modified_ = base::NotificationCenter::defaultCenter().addObserver(
            kNotificationModifySuccess, [this](const base::Notification&) { ++modifyPosts; });
    }
    void TearDown() override {
        modified_ = {};
        ProfileAppTest::TearDown();
    }
    std::string rowContent(const std::string& title) const {
        for (const auto& cell : driver.findAll<AddCustomCell>())
            if (cell->lblTitle->text == title) return cell->lblContent->text;
        return "";
    }
    template <class T> std::shared_ptr<T> openRow(const std::string& title) {
        EXPECT_TRUE(driver.tapText(title)) << title;
        auto screen = waitForTop<T>();
        driver.advance(0.5);
        return screen;
    }
    void back() {
        ASSERT_TRUE(topAs<BaseViewController>());
        topAs<BaseViewController>()->popVC();
        driver.advance(0.6);
    }
    // Pushes a screen onto the personal information's stack, as the unreachable form is tested.
    template <class T> std::shared_ptr<T> push(std::shared_ptr<T> screen) {
        topAs<BaseViewController>()->qxPushViewController(screen, true);
        driver.advance(0.6);
        return topAs<T>();
    }

    int modifyPosts{0};

private:
    base::NotificationCenter::Token modified_;
};

TEST_F(ProfileEditTest, AChosenUserNameIsReadOnly) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    auto name = openRow<MyModifyUserNameVC>("用户名");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->title(), "用户名");
    EXPECT_TRUE(driver.hasText("zhangwei88"));
    EXPECT_TRUE(driver.hasText("用户名只能设置一次且唯一"));
    EXPECT_FALSE(driver.hasText("保存"));
    EXPECT_EQ(driver.type(name->tfInput, "x"), 0);
    EXPECT_EQ(name->tfInput->text(), "zhangwei88");
    shot("user-name-read-only");
}

TEST_F(ProfileEditTest, WhetherTheNameCanStillBeChosen) {
    auto profile = openProfile(TestService::kNewUserPhone);
    ASSERT_TRUE(profile);
    struct Case {
        const char* what;
        base::Value userIndex;
        bool editable;
    };
    const Case cases[] = {
        {"no name yet", {{"userPhone", "13900139000"}, {"userAccount", ""}}, true},
        {"the phone number as name", {{"userPhone", "13900139000"}, {"userAccount", "13900139000"}}, true},
        {"a chosen name", {{"userPhone", "13900139000"}, {"userAccount", "lisi2024"}}, false},
        {"a record without the entry", {{"userPhone", "13900139000"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerRecordOnce(c.userIndex);
        ASSERT_TRUE(pullToReload());
        auto name = openRow<MyModifyUserNameVC>("用户名");
        ASSERT_TRUE(name);
        EXPECT_EQ(driver.hasText("保存"), c.editable);
        EXPECT_EQ(driver.type(name->tfInput, "a") == 1, c.editable);
        back();
        ASSERT_TRUE(waitForLoad());
    }
}

TEST_F(ProfileEditTest, ANewUserChoosesANameOnceAndItIsSentOnce) {
    auto profile = openProfile(TestService::kNewUserPhone);
    ASSERT_TRUE(profile);
    EXPECT_EQ(rowContent("用户名"), "");
    auto name = openRow<MyModifyUserNameVC>("用户名");
    ASSERT_TRUE(name);
    EXPECT_TRUE(driver.hasText("请输入你的用户名"));
    shot("user-name-editable");

    // At most 15 characters.
    EXPECT_EQ(driver.type(name->tfInput, "abcdefghijklmnop"), 15);
    clear(name->tfInput);

    // A refusal: its toast, the screen stays, and the name can be sent again.
    driver.type(name->tfInput, "ab");
    ASSERT_TRUE(driver.tapText("保存"));
    toastThenGone("用户名须为4-16位字符");
    EXPECT_EQ(topAs<MyModifyUserNameVC>(), name);
    EXPECT_EQ(service->requests(kChangeName).size(), 1u);
    EXPECT_EQ(modifyPosts, 0);

    clear(name->tfInput);
    driver.type(name->tfInput, "lisi2024");
    int blockCalls = 0;
    auto callerBlock = name->actionBlock;
    name->actionBlock = [&, callerBlock](const std::string& accepted) {
        ++blockCalls;
        EXPECT_EQ(accepted, "lisi2024");
        callerBlock(accepted);
    };
    // A second tap while the first is on its way sends nothing.
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(driver.tapText("保存"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("用户名设置成功"); }));
    // Nor a tap after the name was accepted.
    driver.advance(1.6);
    ASSERT_TRUE(driver.tapText("保存"));
    EXPECT_FALSE(waitFor([&] { return service->requests(kChangeName).size() > 2; }, 1.0));
    auto sent = service->requests(kChangeName);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field("userAccount"), "lisi2024");
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(modifyPosts, 1);
    EXPECT_EQ(topAs<MyModifyUserNameVC>(), name);

    // 2.0 s after the answer the screen leaves; the row shows the name.
    driver.advance(0.5);
    ASSERT_TRUE(waitForTop<MyInformationVC>());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(rowContent("用户名"), "lisi2024");
    EXPECT_EQ(serviceUserIndex(TestService::kNewUserPhone, "userAccount"), "lisi2024");

    // Now the name is read-only.
    name = openRow<MyModifyUserNameVC>("lisi2024");
    ASSERT_TRUE(name);
    EXPECT_FALSE(driver.hasText("保存"));
}

TEST_F(ProfileEditTest, TextTypedAndLeftUnsavedStaysInTheRowUntilTheRowsAreRebuilt) {
    auto profile = openProfile(TestService::kNewUserPhone);
    ASSERT_TRUE(profile);
    auto name = openRow<MyModifyUserNameVC>("用户名");
    ASSERT_TRUE(name);
    driver.type(name->tfInput, "draft1");
    // The load on return fails, so the rows are not rebuilt: the row holds the draft, and the
    // screen opened from it shows it.
    auto fault = service::Fault::withBody(R"({"code":"1","message":"系统繁忙"})");
    fault.times = 1;
    service->setFault(kAccountIndex, fault);
    back();
    ASSERT_TRUE(waitForLoad());
    name = openRow<MyModifyUserNameVC>("用户名");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->tfInput->text(), "draft1");
    EXPECT_TRUE(service->requests(kChangeName).empty());

    // A load that succeeds rebuilds the rows from the record.
    back();
    ASSERT_TRUE(waitForLoad());
    name = openRow<MyModifyUserNameVC>("用户名");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->tfInput->text(), "");
}

TEST_F(ProfileEditTest, ThePhoneScreenNamesTheServiceNumberAskingForItOnlyWhenNoneIsStored) {
    struct Case {
        const char* what;
        base::Value stored; // null: none stored
        size_t requests;
        const char* tip;
    };
    const Case cases[] = {
        {"none stored", nullptr, 1, "手机号设置后不可更改，如果更改请联系客服电话400-860-2580"},
        {"an empty number stored", "", 0, "手机号设置后不可更改，如果更改请联系客服电话"},
        {"a number stored", "021-5555", 0, "手机号设置后不可更改，如果更改请联系客服电话021-5555"},
    };
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored.is_null())
            defaults().removeObject("tel");
        else
            defaults().setObject("tel", c.stored);
        service->clearRequests();
        auto phone = openRow<MyModifyPhoneVC>("手机");
        ASSERT_TRUE(phone);
        ASSERT_TRUE(waitFor([&] { return service->requests(kShowPhone).size() >= c.requests; }));
        // The service has the request; its answer reaches the screen a moment later.
        EXPECT_TRUE(waitFor([&] { return driver.hasText(c.tip); }));
        EXPECT_EQ(service->requests(kShowPhone).size(), c.requests);
        EXPECT_TRUE(driver.hasText(TestService::kDemoPhone));
        // Read-only: the field never takes the keyboard (its length bound alone would also refuse
        // a twelfth digit, so the count typed does not show it).
        EXPECT_EQ(driver.type(phone->tfInput, "1"), 0);
        EXPECT_FALSE(phone->tfInput->isFirstResponder());
        if (c.requests) shot("phone");
        back();
        ASSERT_TRUE(waitForLoad());
    }

    // A failed request: its toast, and the tip without a number.
    defaults().removeObject("tel");
    auto fault = service::Fault::withBody(R"({"code":"1","message":"服务暂时不可用"})");
    fault.times = 1;
    service->setFault(kShowPhone, fault);
    ASSERT_TRUE(driver.tapText("手机"));
    // The refusal's toast shows for a while once the screen is in.
    ASSERT_TRUE(waitForTop<MyModifyPhoneVC>(0.5));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("服务暂时不可用"); }));
    EXPECT_TRUE(driver.hasText("手机号设置后不可更改，如果更改请联系客服电话"));
}

TEST_F(ProfileEditTest, ANewAddressIsCheckedThenBoundWithItsCodeAndShown) {
    auto profile = openProfile(TestService::kNewUserPhone);
    ASSERT_TRUE(profile);
    auto email = openRow<MyModifyNewEmailVC>("未绑定");
    ASSERT_TRUE(email);
    EXPECT_EQ(email->title(), "新邮箱");
    EXPECT_TRUE(driver.hasText("邮箱设置后只可以修改一次"));
    EXPECT_TRUE(driver.hasText("请输入新邮箱"));
    shot("email-new");

    // At most 30 characters.
    EXPECT_EQ(driver.type(email->tfInput, std::string(31, 'a')), 30);
    // Addresses of the wrong form are refused; nothing is pushed or sent.
    for (const char* wrong : {"", "a@b.c", "a@b.abcde", "ab.com", "a@b.co m"}) {
        SCOPED_TRACE(wrong);
        clear(email->tfInput);
        driver.type(email->tfInput, wrong);
        ASSERT_TRUE(driver.tapText("更改"));
        toastThenGone("请输入合法的邮箱");
        EXPECT_EQ(topAs<MyModifyNewEmailVC>(), email);
    }
    EXPECT_TRUE(service->requests(kEmailCode).empty());

    clear(email->tfInput);
    driver.type(email->tfInput, "a@b.com");
    ASSERT_TRUE(driver.tapText("更改"));
    // The code-sent toast shows for a while once the screen is in.
    auto step = waitForTop<MyModifyVerificationEmailVC>(0.5);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->title(), "邮箱验证");
    ASSERT_TRUE(waitFor([&] { return service->requests(kEmailCode).size() == 1; }));
    EXPECT_EQ(service->requests(kEmailCode)[0].field("email"), "a@b.com");
    EXPECT_EQ(email->strEmail, "a@b.com");
    toastThenGone("验证码已发送至邮箱，请注意查收");

    // The code takes sixteen characters at most.
    EXPECT_EQ(driver.type(step->tfInput, std::string(17, '1')), 16);
    clear(step->tfInput);
    driver.type(field("请输入验证码"), TestService::kCode);
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("邮箱绑定成功"); }));
    driver.advance(2.1);
    ASSERT_TRUE(waitForTop<MyInformationVC>());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(rowContent("邮箱"), "a@b.com");
    auto bound = service->requests(kBindEmail);
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].field("email"), "a@b.com");
    shot("personal-information-email-bound");

    auto shown = openRow<MyModifyEmailVC>("a@b.com");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tfInput->text(), "a@b.com");
    EXPECT_FALSE(driver.hasText("下一步"));
}

// A new password and its confirmation take sixteen characters at most.
TEST_F(ProfileEditTest, NewPasswordFieldsKeepTheirLength) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    auto password = push(std::make_shared<MyModifyLoginPwdVC>());
    ASSERT_TRUE(password);
    for (const auto& weak : {password->tfNewPwd, password->tfConfirmPwd}) {
        auto field = weak.lock();
        ASSERT_TRUE(field);
        EXPECT_EQ(driver.type(field, std::string(17, 'a')), 16);
    }
}

TEST_F(ProfileEditTest, TheFillInFormOpensASecondFormOnlyForTheEmailTitle) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);

    auto first = std::make_shared<MyFillInformationVC>();
    first->dicData = {{"title", "邮箱"}, {"content", "x@y.com"}};
    ASSERT_TRUE(push(first));
    EXPECT_EQ(first->title(), "邮箱");
    EXPECT_TRUE(driver.hasText("x@y.com"));
    EXPECT_FALSE(first->lblTips);
    shot("fill-in");
    ASSERT_TRUE(driver.tapText("下一步"));
    driver.advance(0.6);
    auto second = topAs<MyFillInformationVC>();
    ASSERT_TRUE(second);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->title(), "邮箱");
    EXPECT_TRUE(driver.hasText("邮箱设置后只可以修改一次"));
    EXPECT_TRUE(driver.hasText("x@y.com"));
    shot("fill-in-email");

    // Any other title: the button does nothing; an empty content shows the placeholder; a
    // locked form takes no typing.
    auto other = std::make_shared<MyFillInformationVC>();
    other->dicData = {{"title", "昵称"}, {"content", ""}};
    other->unAllowEdit = true;
    ASSERT_TRUE(push(other));
    EXPECT_TRUE(driver.hasText("请输入用户名"));
    EXPECT_EQ(driver.type(other->tfInput, "a"), 0);
    ASSERT_TRUE(driver.tapText("下一步"));
    driver.advance(0.6);
    EXPECT_EQ(topAs<MyFillInformationVC>(), other);
}

} // namespace
} // namespace accountapp
