// The outside services' Linux stand-ins and fakes: secure store, sharing outbox, telephone
// numbers, image picker, push client.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "services/FakePushService.h"
#include "services/ImagePicker.h"
#include "services/LinuxShareService.h"
#include "services/PhoneDialer.h"
#include "services/SecureStore.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/UiDriver.h"
#include "ui/Window.h"

namespace fs = std::filesystem;
using namespace services;

namespace {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the trailing XXXXXX of the buffer in place, so after the call the
        // pattern string holds the created directory's path. A null return means no directory was
        // made, and the test stops here.
        std::string pattern = (fs::temp_directory_path() / "brevanto-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The data directory sits inside the per-test temp folder, so Keychain and Outbox files
        // written by one test are never seen by another.
        base::Paths::setDataDir(dir_ / "data");
        base::RunLoop::main().reset();
    }
    void TearDown() override {
        // Settings overrides are process-wide, so values such as shareResult, shareOutbox or
        // albumDir would carry into later tests unless cleared here.
        base::Settings::shared().clearOverrides();
        // Tests install sinks that capture their own locals by reference, so the sink is dropped
        // before those locals go out of scope.
        base::Log::setSink(nullptr);
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(dir_, ec);
    }
    // Keeps running queued work until runOnce reports nothing ran. Callbacks posted for a later
    // turn, and any work they post in turn, have all fired before the next assertion.
    static void drain() {
        while (base::RunLoop::main().runOnce()) {
        }
    }
    // Only the permission bits are kept, so a directory with st_mode 040700 gives 0700. The stat
    // result is not checked, and a missing path reads as 0 from the zeroed struct.
    static unsigned mode(const fs::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    fs::path dir_;
};

TEST_F(ServicesTest, SecureStoreKeepsItemsPrivateAndApart) {
    FileSecureStore store;
    std::vector<std::string> logged;
    base::Log::setSink([&](const std::string& line) { logged.push_back(line); });

    // The second save to the same service and account replaces the first value rather than adding
    // an item.
    EXPECT_TRUE(store.save("svc", "acct", {{"secret", "s3cr3t"}}));
    EXPECT_TRUE(store.save("svc", "acct", {{"secret", "second"}})); // replaces
    // Service and account names holding "..", "/" or a system path are stored like any other; the
    // file count below checks that they landed inside the Keychain folder.
    EXPECT_TRUE(store.save("../../svc", "/etc/passwd", "other"));
    EXPECT_EQ(store.load("svc", "acct"), base::Value({{"secret", "second"}}));
    EXPECT_EQ(store.load("../../svc", "/etc/passwd"), "other");
    // An account that was never saved loads as null, not as an empty object.
    EXPECT_TRUE(store.load("svc", "nobody").is_null());

    fs::path folder = base::Paths::dataDir() / "Keychain";
    // The folder is owner-only (0700) and every item in it is owner read/write (0600).
    EXPECT_EQ(mode(folder), 0700u);
    size_t files = 0;
    for (auto& e : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(mode(e.path()), 0600u);
    }
    // Two items, svc/acct and the odd-named one; the overwrite above did not leave a second file.
    EXPECT_EQ(files, 2u); // nothing written outside the folder

    // After removal only the odd-named item's file remains, and the loop below corrupts it.
    store.remove("svc", "acct");
    EXPECT_TRUE(store.load("svc", "acct").is_null());
    // A damaged item reads as nothing.
    for (auto& e : fs::directory_iterator(folder))
        base::Paths::writeFileAtomically(e.path(), "{not json");
    EXPECT_TRUE(store.load("../../svc", "/etc/passwd").is_null());
    // None of the saves, loads, removal or damaged read wrote a log line.
    EXPECT_TRUE(logged.empty());
}

TEST_F(ServicesTest, ShareStandInWritesTheOutboxAndReportsTheConfiguredState) {
    auto image = std::make_shared<gfx::Image>(4, 3);
    ShareContent content{"来投资", image, "https://127.0.0.1:8443/land?u=7", "邀请", 0};
    // Out-of-range settings fall back to success.
    for (auto [setting, expected] : std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {9, 1}}) {
        base::Settings::shared().setOverride("shareResult", setting);
        LinuxShareService service;
        service.registerApp("key", {SinaWeibo, WechatSession, WechatTimeline, QQFriend},
                            base::Value::object());
        int state = 0;
        service.share(WechatTimeline, content, [&](int s, const std::string&) { state = s; });
        // The callback is deferred, so state is still 0 until the run loop is drained.
        EXPECT_EQ(state, 0); // reported on a later turn
        drain();
        EXPECT_EQ(state, expected);
    }
    LinuxShareService service;
    base::Value seen;
    service.onShared = [&](const base::Value& r) { seen = r; };
    // The editor path reports through onShared without a drain. SinaWeibo shows up as platform 1,
    // with the editor flag set.
    service.showShareEditor(SinaWeibo, content, nullptr);
    EXPECT_EQ(base::integerValue(seen, "platform"), 1);
    EXPECT_TRUE(seen["editor"].get<bool>());

    fs::path outbox = base::Paths::dataDir() / "Outbox";
    std::string text;
    // The outbox under the data directory holds one JSON record per share, with text, url, title
    // and an image file name.
    ASSERT_TRUE(base::Paths::readFile(outbox / "5.json", text));
    base::Value record;
    ASSERT_TRUE(base::parseJson(text, record));
    EXPECT_EQ(base::text(record, "text"), "来投资");
    EXPECT_EQ(base::text(record, "url"), "https://127.0.0.1:8443/land?u=7");
    EXPECT_EQ(base::text(record, "title"), "邀请");
    // The image field is a file name relative to the outbox folder; the stored picture keeps the
    // 4-pixel width of the shared one.
    auto stored = gfx::Image::fromFile((outbox / base::text(record, "image")).string());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 4);

    // Redirecting shareOutbox to a folder that does not yet exist still produces a record there. A
    // null image and a null callback are accepted.
    base::Settings::shared().setOverride("shareOutbox", (dir_ / "box").string());
    service.share(QQFriend, {"t", nullptr, "", "", 0}, nullptr);
    EXPECT_TRUE(fs::exists(dir_ / "box" / "1.json"));

    // An outbox that cannot be written fails the share and says why.
    base::Settings::shared().setOverride("shareOutbox", (dir_ / "box" / "1.json" / "under-a-file").string());
    int state = 0;
    std::string error;
    service.share(QQFriend, content, [&](int s, const std::string& e) {
        state = s;
        error = e;
    });
    drain();
    EXPECT_EQ(state, ShareFail);
    EXPECT_NE(error.find("outbox"), std::string::npos) << error;
}

TEST_F(ServicesTest, TelephoneAddressesAreReducedToDialCharactersAndAskedAboutFirst) {
    // A manual clock lets driver.advance move time forward, so the call prompt appears and closes
    // without real waiting.
    testsupport::ManualClockScope clock;
    auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    testsupport::UiDriver driver(window);
    struct Case {
        const char* address;
        const char* number;
        const char* prompt; // the number as the call prompt shows it
    };
    // Each case gives the address, the characters actually dialled and the prompt text. The scheme
    // is matched case-insensitively, "//" is skipped, %20 becomes a space and ";ext=" shrinks to
    // ";". Shell characters, an empty or dash-only body, another scheme or no scheme all give an
    // empty number.
    const Case cases[] = {
        {"tel:400-888-8888", "4008888888", "400-888-8888"},
        {"tel://010 6666 8888", "01066668888", "010 6666 8888"},
        {"TEL:+86%20138;ext=5", "+86138;5", "+86 138;5"},
        {"tel:`reboot`$(id)", "", ""},
        {"tel:", "", ""},
        {"tel:--", "", ""},
        {"mailto:400", "", ""},
        {"400-888", "", ""},
    };
    auto dialer = std::make_shared<LinuxPhoneDialer>();
    std::string shown;
    dialer->onDial = [&](const std::string& n) { shown = n; };
    std::vector<std::string> console;
    base::Log::setSink([&](const std::string& line) { console.push_back(line); });
    for (auto [address, number, prompt] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(PhoneDialer::dialNumber(address), number);
        EXPECT_EQ(PhoneDialer::shownNumber(address), prompt);
        size_t before = dialer->dialed.size();
        // openUrl accepts an address only when it reduces to a non-empty number.
        EXPECT_EQ(dialer->openUrl(address), std::string(number) != "");
        driver.advance(0.3);
        if (std::string(number).empty()) {
            // Rejected addresses show no prompt at all.
            EXPECT_FALSE(ui::AlertView::current());
            continue;
        }
        // Nothing is dialled until the person says so on the prompt.
        EXPECT_EQ(dialer->dialed.size(), before);
        EXPECT_TRUE(driver.hasText(prompt));
        EXPECT_TRUE(driver.hasText("取消"));
        ASSERT_TRUE(driver.tapText("呼叫"));
        driver.advance(0.3);
        EXPECT_FALSE(ui::AlertView::current());
        EXPECT_EQ(dialer->dialed.back(), number);
        // Each confirmed call is logged with this exact prefix followed by the dialled number.
        EXPECT_EQ(console.back(), std::string("phone (stand-in): call ") + number);
    }
    // onDial receives the dialled form, not the prompt form; the last confirmed case was
    // "+86138;5".
    EXPECT_EQ(shown, "+86138;5");
    // Only the three valid cases were dialled.
    EXPECT_EQ(dialer->dialed.size(), 3u);

    // "取消" closes the prompt and calls no one.
    ASSERT_TRUE(dialer->openUrl("tel:400-860-2580"));
    driver.advance(0.3);
    ASSERT_TRUE(driver.tapText("取消"));
    driver.advance(0.3);
    EXPECT_FALSE(ui::AlertView::current());
    EXPECT_EQ(dialer->dialed.size(), 3u);
    // Without a window to show the prompt on, no call is asked for.
    window.reset();
    // With the window and application gone, openUrl refuses the address and dials nothing.
    ui::Application::shared().reset();
    EXPECT_FALSE(dialer->openUrl("tel:400-860-2580"));
    EXPECT_EQ(dialer->dialed.size(), 3u);
}

TEST_F(ServicesTest, ImagePickerStandIn) {
    fs::path album = dir_ / "album";
    fs::create_directories(album);
    gfx::Image(30, 20).writePng((album / "a.png").string());
    gfx::Image(10, 40).writePng((album / "b.png").string());
    // A non-image file in the album; albumFiles below counts only the two PNGs.
    base::Paths::writeFileAtomically(album / "notes.txt", "x");

    struct Outcome {
        std::shared_ptr<gfx::Image> image;
        bool cancelled{false};
    };
    // Runs one pick, drains the run loop and returns which callback fired.
    auto pick = [&](ImagePicker& picker, ImageSource source, bool editing) {
        Outcome out;
        picker.pick(
            source, editing, [&](std::shared_ptr<gfx::Image> i) { out.image = i; },
            [&] { out.cancelled = true; });
        drain();
        // Comparing the two booleans with != checks that exactly one of image and cancel arrived.
        EXPECT_NE(out.image != nullptr, out.cancelled); // exactly one callback
        return out;
    };

    LinuxImagePicker picker;
    // An empty cameraImage setting makes the camera unavailable, and a camera pick cancels.
    base::Settings::shared().setOverride("cameraImage", "");
    EXPECT_FALSE(picker.isSourceTypeAvailable(ImageSource::Camera));
    EXPECT_TRUE(pick(picker, ImageSource::Camera, false).cancelled);
    // The camera takes the picture the setting names; one that cannot be read means no camera.
    base::Settings::shared().setOverride("cameraImage", (album / "missing.png").string());
    EXPECT_FALSE(picker.isSourceTypeAvailable(ImageSource::Camera));
    base::Settings::shared().setOverride("cameraImage", (album / "a.png").string());
    EXPECT_TRUE(picker.isSourceTypeAvailable(ImageSource::Camera));
    // Editing crops to a square on the shorter side, so a.png at 30x20 comes back 20 wide.
    EXPECT_EQ(pick(picker, ImageSource::Camera, true).image->width(), 20);
    EXPECT_TRUE(pick(picker, ImageSource::PhotoLibrary, false).cancelled); // no album set

    base::Settings::shared().setOverride("albumDir", album.string());
    EXPECT_EQ(LinuxImagePicker::albumFiles().size(), 2u);
    // With no chooser the first album file, a.png, is returned at full size when not editing.
    EXPECT_EQ(pick(picker, ImageSource::PhotoLibrary, false).image->width(), 30);
    // The chooser returns an index into the file list; index 1 is b.png here, and editing turns
    // its 10x40 into 10x10.
    picker.chooser = [](const std::vector<std::string>&) { return 1; };
    auto edited = pick(picker, ImageSource::PhotoLibrary, true).image;
    EXPECT_EQ(edited->width(), 10);
    EXPECT_EQ(edited->height(), 10);
    // A chooser returning -1 cancels; SavedPhotosAlbum also reads from the album folder.
    picker.chooser = [](const std::vector<std::string>&) { return -1; };
    EXPECT_TRUE(pick(picker, ImageSource::SavedPhotosAlbum, false).cancelled);

    FakeImagePicker fake;
    // The fake cancels while nextImage is unset.
    EXPECT_TRUE(pick(fake, ImageSource::PhotoLibrary, true).cancelled);
    fake.nextImage = std::make_shared<gfx::Image>(8, 6);
    // An 8x6 image picked with editing comes back 6 wide, the shorter side.
    EXPECT_EQ(pick(fake, ImageSource::PhotoLibrary, true).image->width(), 6);
}

struct RecordingDelegate : PushServiceDelegate {
    // Keeps the last client id it was given.
    void didRegisterClient(const std::string& id) override { clientId = id; }
    // Records each payload as one string of its fields joined by "|", with offLine written as 1 or
    // 0, so a whole delivery can be compared in one assertion.
    void didReceivePayload(const std::string& payload, const std::string& taskId,
                           const std::string& messageId, bool offLine, const std::string& appId) override {
        received.push_back(payload + "|" + taskId + "|" + messageId + "|" + (offLine ? "1" : "0") + "|" +
                           appId);
    }
    std::string clientId;
    std::vector<std::string> received;
};

TEST_F(ServicesTest, PushStandInRecordsAndDeliversInjectedPayloads) {
    std::vector<std::string> logged;
    base::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    auto delegate = std::make_shared<RecordingDelegate>();
    LinuxPushService push;
    push.start("app-id", "app-key", "app-secret", delegate);
    push.registerDeviceToken("0a1b2c3d");
    push.resume();
    push.injectPayload("{\"msg\":1}", "t1", "m1", true);
    // Registration and payload delivery both wait for the run loop.
    EXPECT_TRUE(delegate->received.empty());
    drain();
    EXPECT_EQ(delegate->clientId, "linux-stand-in");
    // The delegate's appId is the app id passed to start.
    EXPECT_EQ(delegate->received, std::vector<std::string>{"{\"msg\":1}|t1|m1|1|app-id"});
    push.sendFeedbackMessage(90001, "t1", "m1");
    ASSERT_EQ(push.feedback().size(), 1u);
    EXPECT_EQ(push.feedback()[0].actionId, 90001);
    EXPECT_TRUE(push.hasDeviceToken());
    EXPECT_EQ(push.resumeCount(), 1);
    // No log line may contain the device token, app key or app secret.
    for (const auto& line : logged)
        for (const char* secret : {"0a1b2c3d", "app-key", "app-secret"})
            EXPECT_EQ(line.find(secret), std::string::npos);

    // A delegate that is gone gets nothing.
    delegate.reset();
    // With the delegate's last shared_ptr released, this payload is injected and drained with no
    // live delegate to receive it.
    push.injectPayload("late");
    drain();

    auto fake = std::make_shared<FakePushService>();
    // The fake becomes the process-wide service and delivers without a drain. It is cleared at the
    // end so later code does not see it.
    PushService::setShared(fake);
    auto second = std::make_shared<RecordingDelegate>();
    PushService::shared()->start("id", "k", "s", second);
    fake->deliver("now");
    EXPECT_EQ(second->received.size(), 1u);
    PushService::setShared(nullptr);
}

} // namespace
