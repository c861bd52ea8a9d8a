// Real-name certification and the identity photos, as the new user walks them from a product's
// buy button: the alert, the two fields and what the server says of them, both photos taken with
// the (stand-in) camera, the uploads, the way back to the product, and then the bank-card gate.
#include "app/AppTestFixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "InvestDetailVC.h"
#include "InvestVC.h"
#include "LLLockViewController.h"
#include "MyBindBankVC.h"
#include "MyRealNameCertificationVC.h"
#include "MyRealNameUpCardImageVC.h"
#include "QXStatus/QXNetWorkStatus.h"
#include "UserManager.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/TextField.h"

namespace {

using testsupport::TestService;

constexpr const char* kRealNameCheck = "/appUserCenter/realNameCheck.app";
constexpr const char* kFrontPhoto = "/appUserAccount/cardImgfront.app";
constexpr const char* kBackPhoto = "/appUserAccount/cardImgreverse.app";

class RealNameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        modified_ = base::NotificationCenter::defaultCenter().addObserver(
            kNotificationModifySuccess, [this](const base::Notification&) { ++modifications; });
    }
    void TearDown() override {
        modified_.reset();
        QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
        AppTest::TearDown();
    }

    // The new user, logged in, on the detail of a product that is open for bidding.
    std::shared_ptr<InvestDetailVC> newUserOnADetail() {
        launch();
        loginSkippingGesturePrompt(TestService::kNewUserPhone);
        EXPECT_TRUE(driver.tapText("投资"));
        auto invest = waitForTop<InvestVC>();
        EXPECT_TRUE(invest);
        if (!invest) return nullptr;
        EXPECT_TRUE(advanceUntil(0.5, [&] { return invest->tbvMain->numberOfRowsInSection(0) > 0; }));
        EXPECT_TRUE(driver.tapRow(*invest->tbvMain, {0, 3}));
        auto detail = waitForTop<InvestDetailVC>();
        EXPECT_TRUE(detail);
        if (detail) {
            EXPECT_TRUE(advanceUntil(0.5, [&] { return !detail->refreshHeader->isRefreshing(); }));
        }
        return detail;
    }
    // From the detail's buy button through the alert to the certification screen.
    std::shared_ptr<MyRealNameCertificationVC>
    openCertification(const std::shared_ptr<InvestDetailVC>& detail) {
        EXPECT_TRUE(driver.tap(detail->btnBuy));
        driver.settle();
        auto alert = ui::AlertView::current();
        EXPECT_TRUE(alert);
        if (!alert) return nullptr;
        EXPECT_EQ(alert->message, "没有实名认证，请先实名认证");
        EXPECT_TRUE(driver.tapText("去实名认证"));
        return waitForTop<MyRealNameCertificationVC>(1.0);
    }
    // Fills both fields as typed (clearing what was there).
    void fill(const std::shared_ptr<MyRealNameCertificationVC>& screen, const std::string& name,
              const std::string& number) {
        auto nameField = screen->tfRealName.lock();
        auto cardField = screen->tfCardID.lock();
        nameField->setText("");
        cardField->setText("");
        driver.type(nameField, name);
        driver.type(cardField, number);
    }
    bool commitActive(const std::shared_ptr<MyRealNameCertificationVC>& screen) const {
        auto commit = screen->btnCommit.lock();
        return commit->userInteractionEnabled &&
               commit->backgroundColor == MyRealNameCertificationVC::enabledColor();
    }
    // Certifies with a good number and waits for the photo step.
    std::shared_ptr<MyRealNameUpCardImageVC>
    certify(const std::shared_ptr<MyRealNameCertificationVC>& screen) {
        fill(screen, "李雷", "440524188001010014");
        EXPECT_TRUE(driver.tap(screen->btnCommit.lock()));
        EXPECT_TRUE(waitFor([&] { return driver.hasText("实名认证成功"); }));
        return waitForTop<MyRealNameUpCardImageVC>(2.5);
    }
    void takePhoto(const std::shared_ptr<ui::Button>& side) {
        ASSERT_TRUE(driver.tap(side));
        driver.settle();
        driver.advance(0.1);
    }
    static unsigned mode(const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
    }
    bool overlayShowing(const std::shared_ptr<MyRealNameUpCardImageVC>& step, const std::string& text) const {
        return step->progressHud->isShowing() && step->progressHud->superview() &&
               step->progressHud->labelText() == text;
    }

    int modifications{0};

private:
    base::NotificationCenter::Token modified_;
};

TEST_F(RealNameTest, NewUserCertifiesTakesBothPhotosReturnsToTheProductAndMeetsTheCardGate) {
    auto detail = newUserOnADetail();
    ASSERT_TRUE(detail);
    auto screen = openCertification(detail);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "实名认证");
    EXPECT_FALSE(commitActive(screen));
    shot("real-name");

    // A number that breaks the identity-number rule still goes out; the service's answer decides.
    fill(screen, "李雷", "440524188001010015");
    EXPECT_TRUE(commitActive(screen));
    ASSERT_TRUE(driver.tap(screen->btnCommit.lock()));
    EXPECT_TRUE(screen->progressHud->isShowing());
    EXPECT_EQ(screen->progressHud->labelText(), "正在提交申请");
    ASSERT_TRUE(waitFor([&] { return driver.hasText("身份证号码格式不正确"); }));
    EXPECT_FALSE(screen->progressHud->isShowing() && screen->progressHud->superview());
    EXPECT_EQ(service->requests(kRealNameCheck).back().field("cardNumber"), "440524188001010015");
    EXPECT_EQ(screen->tfCardID.lock()->text(), "440524188001010015");
    EXPECT_EQ(modifications, 0);
    driver.advance(2.0);

    auto step = certify(screen);
    ASSERT_TRUE(step);
    EXPECT_EQ(service->requests(kRealNameCheck).back().field("userRealname"), "李雷");
    EXPECT_EQ(modifications, 1);
    EXPECT_FALSE(step->realNamePopRootVC);
    shot("real-name-photos");

    // Submitting needs both sides.
    ASSERT_TRUE(driver.tapText("提交"));
    EXPECT_TRUE(driver.hasText("请拍证件正反面"));
    driver.advance(2.0);
    takePhoto(step->btnRight);
    ASSERT_FALSE(step->strFilePathRight.empty());
    EXPECT_EQ(mode(step->strFilePathRight), 0600u);
    ASSERT_TRUE(driver.tapText("提交"));
    EXPECT_TRUE(driver.hasText("请拍证件正反面"));
    EXPECT_TRUE(service->requests(kFrontPhoto).empty());
    driver.advance(2.0);
    takePhoto(step->btnLeft);
    ASSERT_FALSE(step->strFilePathLeft.empty());
    EXPECT_NE(step->strFilePathLeft, step->strFilePathRight);
    EXPECT_EQ(std::filesystem::path(step->strFilePathLeft).filename(), "identity-front.jpg");
    EXPECT_TRUE(step->btnLeft->currentImage());
    const std::string front = step->strFilePathLeft, back = step->strFilePathRight;
    driver.advance(1.0);
    shot("real-name-photos-taken");

    ASSERT_TRUE(driver.tapText("提交"));
    EXPECT_TRUE(overlayShowing(step, "正在上传证件照"));
    ASSERT_TRUE(waitFor([&] { return overlayShowing(step, "上传证件照成功"); }));
    // Each side in its own part, as JPEG.
    ASSERT_EQ(service->requests(kFrontPhoto).size(), 1u);
    ASSERT_EQ(service->requests(kBackPhoto).size(), 1u);
    ASSERT_EQ(service->requests(kFrontPhoto)[0].files.size(), 1u);
    EXPECT_EQ(service->requests(kFrontPhoto)[0].files[0].name, "front");
    EXPECT_EQ(service->requests(kBackPhoto)[0].files[0].name, "reverse");
    EXPECT_EQ(service->requests(kBackPhoto)[0].files[0].content.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(modifications, 2);
    // The photos do not stay on the device.
    EXPECT_FALSE(std::filesystem::exists(front));
    EXPECT_FALSE(std::filesystem::exists(back));

    // 2.0 s later the flow ends on the product; its appearance refreshes the record.
    ASSERT_TRUE(advanceUntil(2.5, [&] { return topScreen() == detail; }));
    ASSERT_TRUE(waitFor([&] {
        return base::text(base::entry(base::UserDefaults::standard().objectForKey("userInfo"), "userIndex"),
                          "nameStatus") == "2";
    }));
    ASSERT_TRUE(driver.tap(detail->btnBuy));
    driver.settle();
    auto alert = ui::AlertView::current();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "没有绑定银行卡，请先绑定银行卡");
    ASSERT_TRUE(driver.tapText("去绑卡"));
    EXPECT_TRUE(waitForTop<MyBindBankVC>(1.0));
}

TEST_F(RealNameTest, FieldsTakeTheirLengthAndTheButtonFollowsThem) {
    auto detail = newUserOnADetail();
    ASSERT_TRUE(detail);
    auto screen = openCertification(detail);
    ASSERT_TRUE(screen);
    auto name = screen->tfRealName.lock();
    auto card = screen->tfCardID.lock();

    EXPECT_EQ(driver.type(card, "4405241880010100149"), 18);
    EXPECT_EQ(card->text(), "440524188001010014");
    EXPECT_FALSE(commitActive(screen));
    EXPECT_EQ(driver.type(name, "一二三四五六七八九十一二三四五六七八九十一"), 20);
    EXPECT_TRUE(commitActive(screen));
    // Clearing a field makes the button inert again.
    driver.deleteBackward(name, 20);
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(commitActive(screen));
    // A paste past the limit is refused whole, its line end left out of the count (a one-line
    // field takes none).
    EXPECT_FALSE(driver.paste(name, "一二三四五六七八九十一二三四五六七八九十一"));
    EXPECT_FALSE(driver.paste(name, "一二三四五六七八九十一二三四五六七八九十一\n"));
    EXPECT_EQ(name->text(), "");
    EXPECT_FALSE(commitActive(screen));
    EXPECT_TRUE(driver.paste(name, "一二三四五六七八九十一二三四五六七八九十\n"));
    EXPECT_EQ(name->text(), "一二三四五六七八九十一二三四五六七八九十");
    EXPECT_TRUE(commitActive(screen));
    driver.deleteBackward(card, 18);
    EXPECT_EQ(card->text(), "");
    EXPECT_FALSE(commitActive(screen));
    driver.tap(screen->btnCommit.lock());
    driver.advance(0.5);
    EXPECT_TRUE(service->requests(kRealNameCheck).empty());
}

TEST_F(RealNameTest, FailuresAreToastsAndKeepWhatWasTyped) {
    auto detail = newUserOnADetail();
    ASSERT_TRUE(detail);
    auto screen = openCertification(detail);
    ASSERT_TRUE(screen);
    fill(screen, "李雷", "440524188001010014");

    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    ASSERT_TRUE(driver.tap(screen->btnCommit.lock()));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("网络连接已断开"); }));
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
    driver.advance(2.0);
    service->setFault(kRealNameCheck, service::Fault::withStatus(201));
    ASSERT_TRUE(driver.tap(screen->btnCommit.lock()));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("未知错误"); }));
    EXPECT_FALSE(screen->progressHud->isShowing() && screen->progressHud->superview());
    EXPECT_EQ(screen->tfRealName.lock()->text(), "李雷");
    EXPECT_EQ(screen->tfCardID.lock()->text(), "440524188001010014");
    EXPECT_EQ(modifications, 0);
    EXPECT_EQ(topScreen(), screen);
    service->clearFaults();
    driver.advance(2.0);

    // A refused upload: its message, the overlay gone, the photos kept; the back is not tried.
    auto step = certify(screen);
    ASSERT_TRUE(step);
    takePhoto(step->btnLeft);
    takePhoto(step->btnRight);
    service->setFault(kFrontPhoto, service::Fault::withBody(R"({"code":"1","message":"证件照片不清晰"})"));
    ASSERT_TRUE(driver.tapText("提交"));
    ASSERT_TRUE(waitFor([&] { return driver.hasText("证件照片不清晰"); }));
    EXPECT_FALSE(step->progressHud->isShowing() && step->progressHud->superview());
    EXPECT_TRUE(service->requests(kBackPhoto).empty());
    EXPECT_TRUE(std::filesystem::exists(step->strFilePathLeft));
    EXPECT_EQ(topScreen(), step);
    driver.advance(2.0);

    // Leaving by the back button takes the photos away with the step.
    const std::string front = step->strFilePathLeft;
    const auto& left = selectedStack()->navigationBar().leftViews();
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(driver.tap(left.back()));
    driver.advance(0.6);
    EXPECT_EQ(topScreen(), screen);
    EXPECT_FALSE(std::filesystem::exists(front));
    // The fields are still filled.
    EXPECT_EQ(screen->tfRealName.lock()->text(), "李雷");
}

TEST_F(RealNameTest, SkipLeavesWithoutUploadingToWhereTheFlowWasOpened) {
    auto detail = newUserOnADetail();
    ASSERT_TRUE(detail);
    auto screen = openCertification(detail);
    ASSERT_TRUE(screen);
    auto step = certify(screen);
    ASSERT_TRUE(step);
    const int before = modifications;
    takePhoto(step->btnLeft);
    const std::string front = step->strFilePathLeft;
    ASSERT_TRUE(driver.tapText("跳过"));
    driver.advance(0.6);
    EXPECT_EQ(topScreen(), detail);
    EXPECT_EQ(modifications, before);
    EXPECT_TRUE(service->requests(kFrontPhoto).empty());
    EXPECT_FALSE(std::filesystem::exists(front));

    // Opened with the root flag (as the My page does), the flow ends on the root.
    auto rooted = std::make_shared<MyRealNameUpCardImageVC>();
    rooted->realNamePopRootVC = true;
    detail->qxPushViewController(rooted, false);
    driver.advance(0.6);
    ASSERT_TRUE(driver.tapText("跳过"));
    driver.advance(0.6);
    EXPECT_TRUE(topAs<InvestVC>());
}

// The pair waits one request time-out in all, counted from the front's upload, whichever photo is
// slow; past it the user is told which photo did not get through, and a late answer of that attempt
// sends nothing more.
TEST_F(RealNameTest, ThePhotoPairHoldsTheStepOneRequestTimeOutInAll) {
    launch();
    loginSkippingGesturePrompt(TestService::kDemoPhone);
    struct Case {
        const char* name;
        double timeoutSetting; // "requestTimeout"
        double deadline;       // what every request waits with that setting
        double frontTakes;     // seconds of the clock before the front is answered; < 0: never
        std::string told;
    } cases[] = {
        {"a front slower than the deadline", 30, 30, -1,
         std::string(MyRealNameUpCardImageVC::kFrontNotSent) + "请求超时"},
        {"a slow front and a slower back", 30, 30, 20,
         std::string(MyRealNameUpCardImageVC::kBackNotSent) + "请求超时"},
        // A setting that is no time-out is the default minute, as for every other request.
        {"no time-out set", 0, 60, -1, std::string(MyRealNameUpCardImageVC::kFrontNotSent) + "请求超时"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        base::Settings::shared().setOverride("requestTimeout", c.timeoutSetting);
        auto step = std::make_shared<MyRealNameUpCardImageVC>();
        auto top = std::dynamic_pointer_cast<BaseViewController>(topScreen());
        ASSERT_TRUE(top);
        top->qxPushViewController(step, false);
        driver.advance(0.6);
        step->imagePickerController(1, std::make_shared<gfx::Image>(60, 40));
        step->imagePickerController(2, std::make_shared<gfx::Image>(60, 40));
        const size_t backsBefore = service->requests(kBackPhoto).size();
        testsupport::AnswerGate front, back;
        service->setFault(kFrontPhoto, front.fault(1));
        service->setFault(kBackPhoto, back.fault(1));
        {
            const auto held = driver.whileAnswersAreOut();
            ASSERT_TRUE(driver.tap(step->btnCommit));
            ASSERT_TRUE(waitFor([&] { return front.waiting() == 1; }));
            double waited = 0;
            if (c.frontTakes >= 0) {
                driver.advance(c.frontTakes);
                waited = c.frontTakes;
                front.release();
                ASSERT_TRUE(waitFor([&] { return back.waiting() == 1; }));
            }
            driver.advance(c.deadline - 0.2 - waited);
            EXPECT_TRUE(overlayShowing(step, "正在上传证件照")) << "the pair was let go early";
            driver.advance(0.4);
            EXPECT_TRUE(driver.hasText(c.told)) << "the user is not told which photo did not go";
            EXPECT_FALSE(step->progressHud->isShowing() && step->progressHud->superview());
        }
        front.release();
        back.release();
        landAnswers();
        driver.advance(3.0);
        // The attempt has ended: nothing it answers late leads anywhere.
        EXPECT_EQ(service->requests(kBackPhoto).size() - backsBefore, c.frontTakes >= 0 ? 1u : 0u);
        EXPECT_EQ(topScreen(), step);
        service->clearFaults();
        step->popVC();
        driver.advance(0.6);
    }
}

TEST_F(RealNameTest, WithoutACameraThePhotoButtonsDoNothing) {
    base::Settings::shared().setOverride("cameraImage", "");
    auto step = std::make_shared<MyRealNameUpCardImageVC>();
    launch();
    selectedStack()->pushViewController(step, false);
    driver.advance(0.6);
    ASSERT_TRUE(driver.tap(step->btnLeft));
    driver.advance(0.5);
    EXPECT_TRUE(step->strFilePathLeft.empty());
    EXPECT_EQ(step->btnLeft->currentImage(), gfx::Image::named("myAddAddress1"));
}

} // namespace
