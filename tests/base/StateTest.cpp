// Notification centre, user defaults, settings and paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"

namespace fs = std::filesystem;
using base::NotificationCenter;
using base::UserDefaults;

namespace {

// Builds a path under the system temp folder from the name and the process id, so parallel test
// processes get separate folders, and removes whatever an earlier run left there. It does not
// create the folder, so each test's first write, reload or ensureDir decides how the folder is
// made.
fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("brevanto-base-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

// Keeps only the nine permission bits of the mode. The result of stat is not checked, so on a
// missing path the zeroed struct yields 0.
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(NotificationCenter, DeliversInOrderAndEndsWithTheToken) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    int objectA = 0, objectB = 0;
    // The two observers added without an object run for every post of the name, including a post
    // with no object at all.
    auto first = center.addObserver("readMsg", [&](const base::Notification&) { seen.push_back("first"); });
    auto second = center.addObserver("readMsg", [&](const base::Notification& n) {
        seen.push_back("second:" + base::text(n.userInfo, "id"));
    });
    // Added with &objectA, this observer runs only for posts from that object. The post from
    // &objectB skips it, and the post from &objectA reaches all three, in the order they were
    // added.
    auto filtered = center.addObserver(
        "readMsg", [&](const base::Notification&) { seen.push_back("A only"); }, &objectA);
    center.post("readMsg", &objectB, {{"id", "7"}});
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second:7"}));
    seen.clear();
    center.post("readMsg", &objectA);
    // The second post carries no userInfo, so the missing "id" reads as an empty text.
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second:", "A only"}));
    { auto moved = std::move(second); } // the observation ends with its token
    seen.clear();
    center.post("readMsg");
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    // Only first and filtered remain, since the token moved into the block ended with it.
    EXPECT_EQ(center.observerCount("readMsg"), 2u);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsSkipped) {
    auto& center = NotificationCenter::defaultCenter();
    // Default-constructed and empty so it can be assigned after the lambda that captures it by
    // reference exists.
    NotificationCenter::Token later;
    int laterCalls = 0;
    // later is added after first, so it would run after first in the same post. Resetting its
    // token inside first must keep it from being called even within that delivery.
    auto first = center.addObserver("gestureset", [&](const base::Notification&) { later.reset(); });
    later = center.addObserver("gestureset", [&](const base::Notification&) { ++laterCalls; });
    center.post("gestureset");
    EXPECT_EQ(laterCalls, 0);
}

TEST(UserDefaults, SurvivesARestartWithPrivatePermissions) {
    fs::path dir = freshDir("defaults");
    auto& d = UserDefaults::standard();
    // reload points the shared defaults at the folder and reads it. The folder was just removed,
    // so the key starts missing.
    d.reload(dir);
    EXPECT_FALSE(d.has("JSESSIONID"));
    d.setObject("JSESSIONID", "");
    d.setObject("userInfo", base::Value{{"userBank", "1"}});
    EXPECT_TRUE(d.has("JSESSIONID")); // "" is stored, not missing
    d.reload(dir);                    // as after a restart
    EXPECT_TRUE(d.has("JSESSIONID"));
    EXPECT_EQ(d.stringForKey("JSESSIONID"), "");
    EXPECT_EQ(base::text(d.objectForKey("userInfo"), "userBank"), "1");
    // The file is readable and writable by its owner only.
    EXPECT_EQ(modeOf(dir / "defaults.json"), 0600u);
    d.removeObject("userInfo");
    d.reload(dir);
    EXPECT_FALSE(d.has("userInfo"));
    fs::remove_all(dir);
}

// Indenting would make the file grow with the square of the depth: a record nested as deep as an
// answer may be takes a few kilobytes, not hundreds.
TEST(UserDefaults, FileIsWrittenCompact) {
    fs::path dir = freshDir("compact");
    auto& d = UserDefaults::standard();
    d.reload(dir);
    std::string text;
    // Each level adds five bytes of text. The file limit of twice the text's size leaves room for
    // a little spacing, but not for spacing that grows with each level.
    for (int i = 0; i < base::kMaxJsonDepth - 1; ++i)
        text += "{\"a\":";
    text += "\"中文\"";
    text += std::string(base::kMaxJsonDepth - 1, '}');
    base::Value record;
    ASSERT_TRUE(base::parseJson(text, record));
    d.setObject("userInfo", record);
    EXPECT_LT(fs::file_size(dir / "defaults.json"), 2 * text.size());
    d.reload(dir);
    EXPECT_EQ(d.objectForKey("userInfo"), record);
    fs::remove_all(dir);
}

TEST(UserDefaults, DamagedFileIsMovedAsideAndDefaultsStartEmpty) {
    fs::path dir = freshDir("damaged");
    // ensureDir makes the folder with mode 0700, checked next.
    base::Paths::ensureDir(dir);
    EXPECT_EQ(modeOf(dir), 0700u);
    // The object is cut off, so parsing fails and reload must treat the file as damaged.
    std::ofstream(dir / "defaults.json") << "{\"gesture\": \"1\", broken";
    std::vector<std::string> lines;
    // The sink catches the single warning reload writes. It is cleared right after so later tests
    // log as usual.
    base::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    auto& d = UserDefaults::standard();
    d.reload(dir);
    base::Log::setSink(nullptr);
    EXPECT_TRUE(d.all().empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("damaged"), std::string::npos);
    int asides = 0;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("defaults.json.damaged-", 0) == 0) {
            ++asides;
            std::ifstream in(e.path());
            std::string kept((std::istreambuf_iterator<char>(in)), {});
            EXPECT_NE(kept.find("broken"), std::string::npos); // the old content is kept whole
        }
    EXPECT_EQ(asides, 1);
    // After the damaged file is moved aside, a new write is stored and survives a reload.
    d.setObject("gesture", "0");
    d.reload(dir);
    EXPECT_EQ(d.stringForKey("gesture"), "0");
    fs::remove_all(dir);
}

TEST(Settings, OverridesBeatEnvironmentBeatFiles) {
    auto& s = base::Settings::shared();
    // The value comes from the shipped defaults file.
    EXPECT_EQ(s.string("desKey"), "HVNTKYEW"); // from resources/settings.default.json
    ::setenv("BREVANTO_REQUEST_TIMEOUT", "15", 1);
    ::setenv("BREVANTO_SERVICE_HOST", "https://127.0.0.1:9", 1);
    // load rereads the files and the environment. The environment variables then win over the
    // files' values.
    s.load();
    EXPECT_EQ(s.integer("requestTimeout"), 15);
    EXPECT_EQ(s.string("serviceHost"), "https://127.0.0.1:9");
    // An override applies without a load and beats the environment.
    s.setOverride("serviceHost", "https://127.0.0.1:10");
    EXPECT_EQ(s.string("serviceHost"), "https://127.0.0.1:10");
    ::unsetenv("BREVANTO_REQUEST_TIMEOUT");
    ::unsetenv("BREVANTO_SERVICE_HOST");
    // With the variables gone, the value falls back to 60 from the files.
    s.load();
    EXPECT_EQ(s.integer("requestTimeout"), 60);
    // The key's camel case becomes upper snake case behind the same prefix the other variables
    // use.
    EXPECT_EQ(base::Settings::envName("screenScale"), "BREVANTO_SCREEN_SCALE");
}

TEST(Settings, AMissingOrDamagedDefaultsFileIsReportedAndTheUsersFileIsOptional) {
    auto& s = base::Settings::shared();
    s.load();
    EXPECT_EQ(s.loadError(), "");
    fs::path dir = fs::temp_directory_path() / ("settings-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ::setenv("BREVANTO_RESOURCES_DIR", dir.c_str(), 1);
    s.load();
    EXPECT_NE(s.loadError().find("settings.default.json"), std::string::npos);
    EXPECT_EQ(s.string("desKey"), ""); // no built-in copy of the key elsewhere
    { std::ofstream(dir / "settings.default.json") << "[1, 2]"; }
    s.load();
    EXPECT_NE(s.loadError().find("not a JSON object"), std::string::npos);
    ::unsetenv("BREVANTO_RESOURCES_DIR");
    // Unsetting the variable and reloading restores the shipped values and clears the error.
    s.load();
    EXPECT_EQ(s.loadError(), "");
    EXPECT_EQ(s.string("desKey"), "HVNTKYEW");
    fs::remove_all(dir);
}

// A data folder, Documents and Caches found at 0755 stayed so; folders made on the way to a new
// one were 0755 too. The app's own folders are private from the first use on.
TEST(Paths, TheAppsFoldersArePrivateWhenFoundOpenAndWhenMade) {
    const fs::path dir = freshDir("modes");
    // The data folder and both subfolders are left at 0755 before setDataDir, which must tighten
    // all three to 0700.
    for (const char* sub : {"Documents", "Caches"}) {
        fs::create_directories(dir / sub);
        ::chmod((dir / sub).c_str(), 0755);
    }
    ::chmod(dir.c_str(), 0755);
    base::Paths::setDataDir(dir);
    EXPECT_EQ(base::Paths::dataDir(), dir);
    EXPECT_EQ(base::Paths::documentsDir(), dir / "Documents");
    EXPECT_EQ(base::Paths::cachesDir(), dir / "Caches");
    for (const fs::path& p : {dir, dir / "Documents", dir / "Caches"})
        EXPECT_EQ(modeOf(p), 0700u) << p;
    // Every folder ensureDir creates on the way, not only the last, must be 0700.
    base::Paths::ensureDir(dir / "appCache" / "image" / "x");
    for (const fs::path& p : {dir / "appCache", dir / "appCache" / "image", dir / "appCache" / "image" / "x"})
        EXPECT_EQ(modeOf(p), 0700u) << p;
    // An empty path is set before the folder is removed, so the global data folder does not point
    // at it afterwards.
    base::Paths::setDataDir({});
    fs::remove_all(dir);
}

// Whatever stands at a file's path of the data folder: only a regular file within the bound is
// read, a link is not followed unless asked (and then still leads only to a regular file), and a
// FIFO or a device is neither waited on nor read (a FIFO with no writer would hold the reader for
// ever; /dev/zero never ends).
TEST(Paths, OnlyRegularFilesWithinTheirBoundAreRead) {
    using Read = base::Paths::Read;
    const fs::path dir = freshDir("read");
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "file") << "0123456789";
    // Fixtures: a link to a regular file, a link to a device, a link to nothing, and a FIFO with
    // no writer.
    fs::create_symlink(dir / "file", dir / "link");
    fs::create_symlink("/dev/zero", dir / "device");
    fs::create_symlink(dir / "nothing", dir / "dangling");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        size_t bound;
        bool follow;
        Read read;
    } cases[] = {
        {"file", 10, false, Read::Ok},
        {"file", 9, false, Read::TooLarge},
        {"missing", 10, false, Read::Missing},
        {"link", 10, false, Read::NotRegular},
        {"link", 10, true, Read::Ok},
        {"device", 10, false, Read::NotRegular},
        {"device", 10, true, Read::NotRegular},
        {"dangling", 10, false, Read::NotRegular},
        {"fifo", 10, false, Read::NotRegular},
        {"fifo", 10, true, Read::NotRegular},
        {"folder", 10, false, Read::NotRegular},
    };
    for (const auto& c : cases) {
        // out starts non-empty, so each failing case shows that read clears it.
        std::string out = "left over";
        // A 10-byte file with bound 10 is Ok, while bound 9 gives TooLarge, so a file exactly at
        // its bound is read.
        EXPECT_EQ(base::Paths::read(dir / c.name, out, c.bound, c.follow), c.read)
            << c.name << " " << c.follow;
        EXPECT_EQ(out, c.read == Read::Ok ? "0123456789" : "") << c.name;
    }
    // A write at a link's path replaces the link; what it named is untouched.
    ASSERT_TRUE(base::Paths::writeFileAtomically(dir / "link", "new"));
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    std::string text;
    EXPECT_TRUE(base::Paths::readFile(dir / "file", text));
    EXPECT_EQ(text, "0123456789");
    fs::remove_all(dir);
}

// safeFileName keeps only what follows the last / or \, so "../../etc/passwd" gives "passwd" and
// "a\\b\\c.pdf" gives "c.pdf". It gives "" when nothing usable is left, as for "..", "/" or "".
TEST(Paths, SafeFileNamesNeverLeaveTheFolder) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"1.jpg", "1.jpg"},
                 {"../../etc/passwd", "passwd"},
                 {"a\\b\\c.pdf", "c.pdf"},
                 {"..", ""},
                 {"/", ""},
                 {"", ""}};
    for (auto& c : cases)
        EXPECT_EQ(base::Paths::safeFileName(c.in), c.out) << c.in;
}

} // namespace
