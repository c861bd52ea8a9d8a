/*
 * Tests three storage helpers against the real file system: a keychain that keeps one serialized
 * object per key under the test's data folder, an image cache that stores images by name under
 * appCache/image, and a registry that hands out one shared instance per class. Each StorageTest
 * case selects the file-backed secure store and collects every log line into `log`, so a case can
 * check that no secret reached the log. The tests read files directly, through stat modes and a
 * recursive listing. That is how they check permissions, file counts and names without relying on
 * the code under test.
 */
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "QXTools/Category/SharedInstance.h"
#include "QXTools/QXCacheManager/QXCacheManager.h"
#include "QXTools/TCKeychain/TCKeychain.h"
#include "base/Log.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "services/SecureStore.h"

namespace {

namespace fs = std::filesystem;

// Keeps only the permission bits (mask 0777), so a regular file written with mode 0600 compares
// equal to 0600u. A path that cannot be stat'ed gives 0, which fails any mode expectation instead
// of throwing.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Collects regular files at any depth and skips directories. A missing directory sets ec before
// the first step, so the loop body never runs and the result is empty instead of an exception.
std::vector<fs::path> filesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(it->path());
    return out;
}

class StorageTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        services::SecureStore::setShared(nullptr); // the file store, in this test's data folder
        // The sink captures `this`, so TearDown clears it before the base teardown. Otherwise a
        // later log line could reach a destroyed fixture.
        base::Log::setSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        base::Log::setSink(nullptr);
        KitTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(StorageTest, KeychainKeepsOneObjectPerKeyInPrivateFilesAndNeverLogsIt) {
    EXPECT_TRUE(TCKeychain::getObjectForKey("token").is_null());

    TCKeychain::setObject(base::Value{{"secret", "s3cr3t-first"}}, "token");
    // The second write to "token" must replace the first. The two-file count below shows that it
    // replaced the file rather than adding one.
    TCKeychain::setObject(base::Value{{"secret", "s3cr3t-second"}, {"n", 2}}, "token");
    TCKeychain::setObject("another", "other");
    EXPECT_EQ(TCKeychain::getObjectForKey("token"), (base::Value{{"secret", "s3cr3t-second"}, {"n", 2}}));
    EXPECT_EQ(TCKeychain::getObjectForKey("other"), "another");

    // One file per key, readable by this user only, named without the key or the value.
    auto files = filesUnder(dataDir_ / "Keychain");
    // Two keys were written ("token" and "other"), so there must be exactly two files. A third
    // file would mean the overwrite of "token" created a new file.
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
        EXPECT_EQ(modeOf(f), 0600u) << f;
        EXPECT_EQ(f.filename().string().find("token"), std::string::npos);
    }

    TCKeychain::removeObjectForKey("token");
    EXPECT_TRUE(TCKeychain::getObjectForKey("token").is_null());
    EXPECT_EQ(TCKeychain::getObjectForKey("other"), "another");
    // Removing a key that was never written must neither fail nor log anything. The empty-log
    // check at the end covers this call too.
    TCKeychain::removeObjectForKey("never-written");
    for (const auto& line : log)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    // Stricter than the loop above: a passing run logs nothing at all, not merely nothing
    // containing the secret.
    EXPECT_TRUE(log.empty());
}

TEST_F(StorageTest, KeychainQueryNamesTheKeyAsServiceAndAccount) {
    base::Value query = TCKeychain::getKeychainQuery("gesture");
    EXPECT_EQ(base::text(query, "service"), "gesture");
    EXPECT_EQ(base::text(query, "account"), "gesture");
    EXPECT_EQ(base::text(query, "class"), "genericPassword");
    EXPECT_EQ(base::text(query, "accessible"), "afterFirstUnlock");
}

TEST_F(StorageTest, KeychainReadOfAnUnreadableItemGivesNull) {
    TCKeychain::setObject(base::Value{{"a", 1}}, "broken");
    auto files = filesUnder(dataDir_ / "Keychain");
    ASSERT_EQ(files.size(), 1u);
    {
        // Overwrites the only keychain file with text that is not valid JSON. Reading the key must
        // then give null rather than throw.
        std::FILE* f = std::fopen(files[0].c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("{not json", f);
        std::fclose(f);
    }
    EXPECT_TRUE(TCKeychain::getObjectForKey("broken").is_null());
}

// Fills the whole image blue and its top-left quarter white. For 64x48 the white quarter is 32x24,
// so pixel (2,2) is white, which shows that the content of the later write came back.
std::shared_ptr<gfx::Image> sampleImage(int w, int h) {
    auto image = std::make_shared<gfx::Image>(w, h);
    gfx::Canvas canvas(*image);
    canvas.fillRect({0, 0, double(w), double(h)}, gfx::Color::rgb(19, 184, 245));
    canvas.fillRect({0, 0, double(w) / 2, double(h) / 2}, gfx::Color::white());
    return image;
}

TEST_F(StorageTest, ImagesComeBackByNameFromTheirPrivateFolder) {
    EXPECT_EQ(QXCacheManager::getFileByImage("avatar"), nullptr);

    QXCacheManager::writToFileByImage(sampleImage(30, 20), "avatar");
    // Same name, larger image: a 64x48 read-back shows the later write replaced the earlier 30x20
    // one.
    QXCacheManager::writToFileByImage(sampleImage(64, 48), "avatar");
    auto back = QXCacheManager::getFileByImage("avatar");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 48);
    EXPECT_EQ(back->pixel(2, 2), gfx::Color::white());

    const fs::path file = dataDir_ / "appCache" / "image" / "avatar";
    EXPECT_EQ(QXCacheManager::imageFolder(), file.parent_path());
    EXPECT_EQ(modeOf(file), 0600u);
    // Written atomically: nothing but the image is left in the folder.
    EXPECT_EQ(filesUnder(file.parent_path()).size(), 1u);
}

TEST_F(StorageTest, ImageNamesMustBePlainFileNames) {
    auto image = sampleImage(8, 8);
    // Covers an empty name, dot names, traversal, a subfolder, an absolute path and a backslash.
    // Each must be refused on write and give null on read.
    for (const char* name : {"", ".", "..", "../escape", "sub/name", "/tmp/absolute", "a\\b"}) {
        QXCacheManager::writToFileByImage(image, name);
        EXPECT_EQ(QXCacheManager::getFileByImage(name), nullptr) << name;
    }
    // An empty listing of the whole data folder shows that no rejected name produced a file
    // anywhere under it.
    EXPECT_TRUE(filesUnder(dataDir_).empty());
    EXPECT_FALSE(fs::exists(dataDir_ / "appCache" / "escape"));

    // A null image under a valid name writes nothing, so the read that follows must give null.
    QXCacheManager::writToFileByImage(nullptr, "nothing");
    EXPECT_EQ(QXCacheManager::getFileByImage("nothing"), nullptr);

    // A file that holds no image reads as none.
    fs::create_directories(QXCacheManager::imageFolder());
    std::FILE* f = std::fopen((QXCacheManager::imageFolder() / "text").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("not an image", f);
    std::fclose(f);
    EXPECT_EQ(QXCacheManager::getFileByImage("text"), nullptr);
}

// Two distinct classes, so the registry's per-class keying can be checked: Derived must get its
// own object even though it is a Base.
struct Base {
    virtual ~Base() = default;
    int value{0};
};
struct Derived : Base {};

TEST(SharedInstanceTest, EachClassHasItsOwnInstanceUntilItIsFreed) {
    auto first = SharedInstance::sharedInstance<Base>();
    first->value = 7;
    EXPECT_EQ(SharedInstance::sharedInstance<Base>(), first);
    auto derived = SharedInstance::sharedInstance<Derived>();
    // Compared as Base pointers, because the two shared pointers have different types.
    EXPECT_NE(static_cast<Base*>(derived.get()), first.get());
    EXPECT_EQ(derived->value, 0);

    SharedInstance::freeSharedInstance<Base>();
    auto fresh = SharedInstance::sharedInstance<Base>();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->value, 0);
    // Freeing drops only the registry's reference. The first shared pointer still owns its object,
    // so the value 7 survives.
    EXPECT_EQ(first->value, 7); // an old holder keeps its object
    // Freeing Base leaves the Derived entry untouched.
    EXPECT_EQ(SharedInstance::sharedInstance<Derived>(), derived);
    // Both entries are freed so the registry is empty for any later test.
    SharedInstance::freeSharedInstance<Base>();
    SharedInstance::freeSharedInstance<Derived>();
}

} // namespace
