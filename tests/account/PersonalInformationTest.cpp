// The personal information: reached from the My tab's header behind the login check, its rows as
// the account record says (the masked phone and real name, the e-mail and real-name states), the
// screens its rows open, and a new avatar from the album uploaded at once.
#include "ProfileAppTest.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include "AddCustomCell.h"
#include "BaseRequest.h"
#include "CustomUpLoadImageView.h"
#include "LoginVC.h"
#include "MyAddressVC.h"
#include "MyInfoCell.h"
#include "MyModifyEmailVC.h"
#include "MyModifyNewEmailVC.h"
#include "MyModifyPhoneVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "services/ImagePicker.h"
#include "ui/ImageView.h"

namespace accountapp {
namespace {

constexpr const char* kHeadPhoto = "/appUserAccount/headPhoto.app";

// A 60 × 40 picture of one colour.
std::shared_ptr<gfx::Image> photo(gfx::Color color) {
    auto image = std::make_shared<gfx::Image>(60, 40);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            unsigned char* p = image->data() + y * image->stride() + x * 4;
            p[0] = (unsigned char)(color.b * 255);
            p[1] = (unsigned char)(color.g * 255);
            p[2] = (unsigned char)(color.r * 255);
            p[3] = 255;
        }
    return image;
}

class PersonalInformationTest : public ProfileAppTest {
protected:
    void SetUp() override {
        ProfileAppTest::SetUp();
        picker = std::make_shared<services::FakeImagePicker>();
        services::ImagePicker::setShared(picker);
        modified_ = base::NotificationCenter::defaultCenter().addObserver(
            kNotificationModifySuccess, [this](const base::Notification&) { ++modifyPosts; });
    }
    void TearDown() override {
        modified_ = {};
        services::ImagePicker::setShared(nullptr);
        ProfileAppTest::TearDown();
    }

    // The text on the right of the row titled `title` ("" when the row is not shown).
    std::string rowContent(const std::string& title) const {
        for (const auto& cell : driver.findAll<AddCustomCell>())
            if (cell->lblTitle->text == title) return cell->lblContent->text;
        return "";
    }
    bool rowHasArrow(const std::string& title) const {
        for (const auto& cell : driver.findAll<AddCustomCell>())
            if (cell->lblTitle->text == title) return !cell->imvJump->isHidden();
        return false;
    }
    // The address the avatar row loads its picture from.
    std::string avatarAddress() const {
        auto cell = driver.find<MyInfoCell>();
        return cell ? cell->imvIcon->imageURL() : "missing row";
    }
    // Taps a row by its title and lets a push settle.
    void tapRow(const std::string& title) {
        ASSERT_TRUE(driver.tapText(title)) << title;
        driver.advance(0.6);
    }
    void backToProfile() {
        topAs<BaseViewController>()->popVC();
        ASSERT_TRUE(waitForTop<MyInformationVC>());
        ASSERT_TRUE(waitForLoad());
    }
    // Opens the card from the avatar row.
    void openCard() {
        tapRow("头像");
        ASSERT_TRUE(driver.find<CustomUpLoadImageView>());
        driver.advance(1.0); // the card has popped in
    }
    // Picks from the album and waits for the upload's answer.
    void pickFromAlbum(size_t uploadsBefore) {
        openCard();
        ASSERT_TRUE(driver.tapText("从手机相册中选择"));
        ASSERT_TRUE(waitFor([&] { return service->requests(kHeadPhoto).size() > uploadsBefore; }));
        ASSERT_TRUE(waitFor([&] { return overlayText() != "正在上传个人头像"; }));
    }

    std::shared_ptr<services::FakeImagePicker> picker;
    int modifyPosts{0};

private:
    base::NotificationCenter::Token modified_;
};

TEST_F(PersonalInformationTest, TheHeaderAsksForALoginFirst) {
    launch();
    ASSERT_TRUE(driver.tapText("我的"));
    // Logged out, the My tab asks for a login at once, and its header offers nothing but a login.
    auto login = waitForTop<LoginVC>();
    ASSERT_TRUE(login);
    login->dismissVC();
    driver.advance(1.0);
    EXPECT_FALSE(driver.find<MyHeadCell>());
    ASSERT_TRUE(driver.tapText("点击登录"));
    EXPECT_TRUE(waitForTop<LoginVC>());
    EXPECT_FALSE(driver.find<MyInformationVC>());
}

TEST_F(PersonalInformationTest, TheDemoUsersRowsAndWhereTheyLead) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->title(), "个人信息");
    EXPECT_EQ(rowContent("用户名"), "zhangwei88");
    EXPECT_EQ(rowContent("手机"), "138****8000");
    EXPECT_EQ(rowContent("邮箱"), "未绑定");
    EXPECT_EQ(rowContent("地址"), "");
    EXPECT_EQ(rowContent("实名认证"), "张**");
    EXPECT_FALSE(rowHasArrow("实名认证"));
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + "/images/avatar_demo.png");
    shot("personal-information");

    // The certified name does nothing.
    tapRow("张**");
    EXPECT_EQ(topAs<MyInformationVC>(), profile);

    // Each return loads the record again.
    const size_t loads = service->requests(kAccountIndex).size();
    tapRow("手机");
    auto phone = topAs<MyModifyPhoneVC>();
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->tfInput->text(), TestService::kDemoPhone);
    backToProfile();

    tapRow("地址");
    EXPECT_TRUE(waitForTop<MyAddressVC>());
    backToProfile();

    tapRow("邮箱");
    EXPECT_TRUE(topAs<MyModifyNewEmailVC>());
    backToProfile();
    EXPECT_EQ(service->requests(kAccountIndex).size(), loads + 3);
}

TEST_F(PersonalInformationTest, RowsFollowTheRecordAsTheServerSendsIt) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    struct Case {
        const char* what;
        base::Value userIndex;
        const char* email;
        const char* realName;
        bool realNameArrow;
    };
    const Case cases[] = {
        {"a certified name of four characters",
         {{"nameStatus", "2"}, {"userRealname", "欧阳娜娜"}},
         "未绑定",
         "欧**",
         false},
        {"a certified name of one character",
         {{"nameStatus", "2"}, {"userRealname", "张"}},
         "未绑定",
         "张",
         false},
        {"a first character outside the BMP stays whole",
         {{"nameStatus", "2"}, {"userRealname", "𠮷张"}},
         "未绑定",
         "𠮷**",
         false},
        {"a certified record without a name", {{"nameStatus", "2"}}, "未绑定", "", false},
        {"under review", {{"nameStatus", "-1"}, {"userRealname", "李四"}}, "未绑定", "认证中", false},
        {"not certified", {{"nameStatus", "0"}}, "未绑定", "未认证", true},
        {"an address not yet bound",
         {{"userEmail", "x@y.com"}, {"emailStatus", "1"}},
         "未绑定",
         "未认证",
         true},
        {"a bound address", {{"userEmail", "x@y.com"}, {"emailStatus", "2"}}, "x@y.com", "未认证", true},
        {"a record without its user part", nullptr, "未绑定", "未认证", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerRecordOnce(c.userIndex);
        ASSERT_TRUE(pullToReload());
        EXPECT_EQ(rowContent("邮箱"), c.email);
        EXPECT_EQ(rowContent("实名认证"), c.realName);
        EXPECT_EQ(rowHasArrow("实名认证"), c.realNameArrow);
        EXPECT_EQ(rowContent("手机"), "");
        EXPECT_EQ(avatarAddress(), "");
    }

    // Under review the row does nothing.
    answerRecordOnce({{"nameStatus", "-1"}});
    ASSERT_TRUE(pullToReload());
    tapRow("认证中");
    EXPECT_EQ(topAs<MyInformationVC>(), profile);
    shot("personal-information-under-review");

    // A bound address opens read-only, without a button.
    answerRecordOnce({{"userEmail", "x@y.com"}, {"emailStatus", "2"}});
    ASSERT_TRUE(pullToReload());
    tapRow("x@y.com");
    auto email = topAs<MyModifyEmailVC>();
    ASSERT_TRUE(email);
    EXPECT_EQ(email->title(), "邮箱");
    EXPECT_TRUE(driver.hasText("x@y.com"));
    EXPECT_FALSE(driver.hasText("下一步"));
    EXPECT_EQ(driver.type(email->tfInput, "z"), 0);
    shot("email-bound");
}

// The service refuses the session; the user closes the login screen, and the screen's next load
// fails: the rows it keeps lead by nothing of the refused session (its bound address opens no
// screen of that address).
TEST_F(PersonalInformationTest, OnceItsSessionIsRefusedTheRowsDecideNothingOnIt) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    answerRecordOnce({{"userEmail", "x@y.com"}, {"emailStatus", "2"}});
    ASSERT_TRUE(pullToReload());
    auto refused = service::Fault::withStatus(401);
    refused.times = 1;
    service->setFault(kAccountIndex, refused);
    driver.pull(*profile->tbvInformation, 120);
    auto login = waitForTop<LoginVC>(2.0);
    ASSERT_TRUE(login) << "no login screen after the 401";
    service->setFault(kAccountIndex, service::Fault::withStatus(500));
    login->dismissVC();
    ASSERT_TRUE(waitForTop<MyInformationVC>());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(rowContent("邮箱"), "x@y.com");
    tapRow("x@y.com");
    EXPECT_FALSE(topAs<MyModifyEmailVC>()) << "the refused session's address decided the way";
    EXPECT_TRUE(topAs<MyModifyNewEmailVC>());
}

TEST_F(PersonalInformationTest, AnUncertifiedUserCertifiesFromTheRowAndComesBackToTheMaskedName) {
    auto profile = openProfile(TestService::kNewUserPhone);
    ASSERT_TRUE(profile);
    EXPECT_EQ(rowContent("实名认证"), "未认证");
    EXPECT_TRUE(rowHasArrow("实名认证"));
    tapRow("未认证");
    auto certification = waitForTop<MyRealNameCertificationVC>();
    ASSERT_TRUE(certification);
    EXPECT_FALSE(certification->realNamePopRootVC);
    driver.type(certification->tfRealName.lock(), "李雷");
    driver.type(certification->tfCardID.lock(), "440524188001010014");
    ASSERT_TRUE(driver.tap(certification->btnCommit.lock()));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("实名认证成功"); }));
    ASSERT_TRUE(waitForTop<MyRealNameUpCardImageVC>(2.5));
    driver.advance(0.6);

    // Leaving the photo step ends the road on the personal information, loaded again.
    ASSERT_TRUE(driver.tapText("跳过"));
    ASSERT_TRUE(waitForTop<MyInformationVC>());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(topAs<MyInformationVC>(), profile);
    EXPECT_EQ(rowContent("实名认证"), "李**");
    EXPECT_FALSE(rowHasArrow("实名认证"));
    tapRow("李**");
    EXPECT_EQ(topAs<MyInformationVC>(), profile);
}

TEST_F(PersonalInformationTest, AFailedLoadSaysSoInTheOverlayAndKeepsTheRows) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    // The failure's words, or none: the overlay shows them for 0.5 s either way, never a toast.
    for (const char* message : {"系统繁忙，请稍后再试", ""}) {
        SCOPED_TRACE(message);
        auto fault = service::Fault::withBody(base::Value{{"code", "1"}, {"message", message}}.dump());
        fault.times = 1;
        service->setFault(kAccountIndex, fault);
        driver.pull(*profile->tbvInformation, 120);
        ASSERT_TRUE(advanceUntil(0.3, [&] { return !profile->refreshHeader->isRefreshing(); }));
        ASSERT_TRUE(profile->progressHud->isShowing());
        EXPECT_EQ(profile->progressHud->mode(), ui::ProgressHUDMode::Indeterminate);
        EXPECT_EQ(overlayText(), message);
        EXPECT_EQ(rowContent("实名认证"), "张**");
        driver.advance(0.6);
        EXPECT_FALSE(profile->progressHud->isShowing());
        for (const auto& hud : driver.findAll<ui::ProgressHUD>())
            EXPECT_FALSE(hud->isShowing()) << "a toast: " << hud->labelText();
        driver.advance(1.0);
    }
}

TEST_F(PersonalInformationTest, AnAlbumPhotoIsKeptUploadedAndShownFromTheServiceHost) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    picker->nextImage = photo(gfx::Color::rgb(200, 30, 30));

    // The card: a tap beside it closes it without a choice.
    openCard();
    for (const char* text : {"上传头像", "拍照", "从手机相册中选择"})
        EXPECT_TRUE(driver.hasText(text)) << text;
    shot("avatar-card");
    ASSERT_TRUE(driver.tapAt({20, 100}));
    driver.settle();
    EXPECT_FALSE(driver.find<CustomUpLoadImageView>());
    EXPECT_TRUE(picker->picks.empty());

    // Without a camera "拍照" only closes the card.
    openCard();
    ASSERT_TRUE(driver.tapText("拍照"));
    driver.settle();
    EXPECT_FALSE(driver.find<CustomUpLoadImageView>());
    EXPECT_TRUE(picker->picks.empty());
    EXPECT_NE(std::find(consoleLines.begin(), consoleLines.end(), "相机"), consoleLines.end());

    pickFromAlbum(0);
    EXPECT_EQ(picker->picks, std::vector<services::ImageSource>{services::ImageSource::PhotoLibrary});
    EXPECT_FALSE(driver.find<CustomUpLoadImageView>());
    EXPECT_EQ(overlayText(), "上传头像成功");

    // The photo went as the avatar file, a JPEG of the edited (square) picture.
    auto sent = service->requests(kHeadPhoto);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].files.size(), 1u);
    EXPECT_EQ(sent[0].files[0].name, "file");
    EXPECT_EQ(sent[0].files[0].filename, "file.jpeg");
    auto uploaded = gfx::Image::fromData(sent[0].files[0].content);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->width(), 40);
    EXPECT_EQ(uploaded->height(), 40);
    const auto file = base::Paths::documentsDir() / "1.jpg";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The row shows the picture at the service host + the path the service kept.
    const std::string path = serviceUserIndex(TestService::kDemoPhone, "avatarImg");
    EXPECT_TRUE(path.starts_with("/upload/avatar/")) << path;
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + path);
    EXPECT_EQ(modifyPosts, 1);
    ASSERT_TRUE(waitFor([&] {
        auto cell = driver.find<MyInfoCell>();
        return cell && cell->imvIcon->image && cell->imvIcon->image->width() == 40;
    }));
    driver.advance(0.6);
    EXPECT_EQ(overlayText(), "");
    driver.advance(0.4); // faded out
    shot("personal-information-new-avatar");

    // The next load shows no overlay, and the one after does again.
    driver.pull(*profile->tbvInformation, 120);
    driver.advance(0.3);
    EXPECT_EQ(overlayText(), "");
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + path);
    driver.pull(*profile->tbvInformation, 120);
    driver.advance(0.3);
    EXPECT_EQ(overlayText(), "正在加载个人信息");
    ASSERT_TRUE(waitForLoad());
}

TEST_F(PersonalInformationTest, AnAvatarThatCannotBeKeptOrIsRefusedSaysSoInTheOverlay) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    const std::string demoAvatar = BaseRequest::serviceHost() + "/images/avatar_demo.png";
    const auto file = base::Paths::documentsDir() / "1.jpg";

    // A picture that cannot be encoded is neither kept nor sent.
    picker->nextImage = std::make_shared<gfx::Image>(0, 0);
    openCard();
    ASSERT_TRUE(driver.tapText("从手机相册中选择"));
    driver.settle();
    EXPECT_EQ(overlayText(), "头像保存失败");
    EXPECT_FALSE(std::filesystem::exists(file));

    // Nor one whose file cannot be written (a folder stands in its place).
    driver.advance(0.6);
    std::filesystem::create_directories(file / "blocked");
    picker->nextImage = photo(gfx::Color::rgb(0, 120, 0));
    openCard();
    ASSERT_TRUE(driver.tapText("从手机相册中选择"));
    driver.settle();
    EXPECT_EQ(overlayText(), "头像保存失败");
    EXPECT_TRUE(service->requests(kHeadPhoto).empty());
    driver.advance(0.6);
    EXPECT_EQ(overlayText(), "");
    std::filesystem::remove_all(file);

    // A refusal: its message in the overlay for 0.5 s; the row keeps its picture.
    auto refusal = service::Fault::withBody(R"({"code":"1","message":"头像须为JPEG图片"})");
    refusal.times = 1;
    service->setFault(kHeadPhoto, refusal);
    pickFromAlbum(0);
    EXPECT_EQ(overlayText(), "头像须为JPEG图片");
    driver.advance(0.3); // faded in
    shot("avatar-upload-refused");
    driver.advance(0.3);
    EXPECT_EQ(overlayText(), "");
    EXPECT_EQ(avatarAddress(), demoAvatar);
    EXPECT_EQ(modifyPosts, 0);

    // A transfer that fails: the reason in the overlay.
    auto broken = service::Fault::withStatus(500);
    broken.times = 1;
    service->setFault(kHeadPhoto, broken);
    pickFromAlbum(1);
    EXPECT_NE(overlayText(), "");
    EXPECT_NE(overlayText(), "上传头像成功");
    driver.advance(0.6);
    EXPECT_EQ(overlayText(), "");
    EXPECT_EQ(avatarAddress(), demoAvatar);
}

TEST_F(PersonalInformationTest, ALoadSentBeforeAnUploadWasAcceptedNeverBringsTheOldAvatarBack) {
    auto profile = openProfile(TestService::kDemoPhone);
    ASSERT_TRUE(profile);
    picker->nextImage = photo(gfx::Color::rgb(0, 0, 200));
    size_t loads = service->requests(kAccountIndex).size();
    pickFromAlbum(0);
    driver.advance(0.6);
    const std::string first = serviceUserIndex(TestService::kDemoPhone, "avatarImg");
    // The My page below loads the record again on the change.
    ASSERT_TRUE(waitFor([&] { return service->requests(kAccountIndex).size() == loads + 1; }));

    // The next load (no overlay after an upload) answers slowly, with the avatar of before; a new
    // photo is uploaded while it is on its way.
    answerRecordOnce({{"avatarImg", first}, {"userAccount", "older-answer"}}, 1.5);
    loads = service->requests(kAccountIndex).size();
    {
        const auto slowAnswer = driver.whileAnswersAreOut();
        driver.pull(*profile->tbvInformation, 120);
        ASSERT_TRUE(advanceUntil(0.3, [&] { return service->requests(kAccountIndex).size() > loads; }));
        EXPECT_EQ(overlayText(), "");
        picker->nextImage = photo(gfx::Color::rgb(0, 200, 0));
        pickFromAlbum(1);
    }
    const std::string second = serviceUserIndex(TestService::kDemoPhone, "avatarImg");
    ASSERT_NE(second, first);
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + second);

    // The load on its way was asked again once the upload was accepted: its older answer never
    // lands, the newer one shows what the service holds.
    ASSERT_TRUE(waitFor([&] { return !profile->refreshHeader->isRefreshing(); }));
    driver.settle();
    EXPECT_NE(rowContent("用户名"), "older-answer");
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + second);

    // A load sent afterwards shows what the service holds.
    ASSERT_TRUE(pullToReload());
    EXPECT_EQ(avatarAddress(), BaseRequest::serviceHost() + second);
}

} // namespace
} // namespace accountapp
