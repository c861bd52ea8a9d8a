// Image loader: network, memory and disk caches, cache file names, clearing.
#include <atomic>
#include <chrono>
#include <thread>

#include "NetFixture.h"
#include "base/Crypto.h"
#include "net/ImageLoader.h"

using net::ImageLoader;

namespace {

class ImageLoaderTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        ImageLoader::shared().clearMemory();
        gfx::Image image(12, 7);
        png_ = image.pngData();
        server().Get("/img/a.png", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(png_, "image/png");
        });
        server().Get("/img/held.png", [this](const httplib::Request&, httplib::Response& res) {
            ++heldHits_;
            while (!release_)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            res.set_content(png_, "image/png");
        });
        server().Get("/img/not-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "text/html");
        });
        server().Get(R"(/disk/\w+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            ++hits_;
            res.set_content(png_, "image/png");
        });
        // Held until the case lets them go.
        server().Get(R"(/held/\d+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            ++held_;
            while (!release_)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            --held_;
            res.set_content(png_, "image/png");
        });
        server().Get("/img/missing.png",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        start();
    }
    void TearDown() override {
        letHeldAnswersGo();
        ImageLoader::shared().setDiskLimit(ImageLoader::kDiskLimit, ImageLoader::kDiskFileLimit);
        ImageLoader::shared().clearMemory();
        NetFixture::TearDown();
    }

    void letHeldAnswersGo() { release_ = true; }

    std::shared_ptr<gfx::Image> loadAndWait(const std::string& address) {
        std::shared_ptr<gfx::Image> result;
        bool done = false;
        ImageLoader::shared().load(address, [&](std::shared_ptr<gfx::Image> image) {
            result = std::move(image);
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return result;
    }

    std::filesystem::path cacheFile(const std::string& name) const {
        return base::Paths::cachesDir() / "images" /
               ImageLoader::cacheFileName(url("/disk/" + name + ".png"));
    }

    std::string png_;
    std::atomic<int> hits_{0};
    // /img/held.png and /held/N.png answer once letHeldAnswersGo() has been called.
    std::atomic<int> heldHits_{0};
    std::atomic<int> held_{0};
    std::atomic<bool> release_{false};
};

TEST_F(ImageLoaderTest, LoadsOnceThenServesFromMemoryThenFromDisk) {
    auto& loader = ImageLoader::shared();
    std::string address = url("/img/a.png");
    auto image = loadAndWait(address);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 12);
    EXPECT_EQ(image->height(), 7);

    // Memory: answered before load() returns, no transfer.
    bool immediate = false;
    loader.load(address, [&](std::shared_ptr<gfx::Image> i) { immediate = i == image; });
    EXPECT_TRUE(immediate);

    // Disk: a hashed file name under Caches.
    auto file = base::Paths::cachesDir() / "images" / ImageLoader::cacheFileName(address);
    EXPECT_EQ(ImageLoader::cacheFileName(address), base::crypto::sha256Hex(address));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(loader.diskCacheSize(), png_.size());
    loader.clearMemory();
    EXPECT_TRUE(loadAndWait(address));
    EXPECT_EQ(hits_.load(), 1);

    bool cleared = false;
    loader.clearDisk([&] { cleared = true; });
    EXPECT_FALSE(cleared);
    ASSERT_TRUE(waitFor([&] { return cleared; }));
    EXPECT_EQ(loader.diskCacheSize(), 0u);
    loader.clearMemory();
    EXPECT_TRUE(loadAndWait(address));
    EXPECT_EQ(hits_.load(), 2);
}

// Asked for again while on its way (a view that sets the same address twice, two views of one
// picture): one transfer or one disk read, one decoded picture for every caller.
TEST_F(ImageLoaderTest, APictureAskedForAgainOnItsWayIsFetchedAndDecodedOnce) {
    auto& loader = ImageLoader::shared();
    const std::string address = url("/img/a.png");
    for (const char* from : {"network", "disk"}) {
        std::vector<std::shared_ptr<gfx::Image>> answers;
        for (int i = 0; i < 3; ++i)
            loader.load(address, [&](std::shared_ptr<gfx::Image> image) { answers.push_back(image); });
        EXPECT_GE(ImageLoader::picturesInFlight(), 3u) << from;
        ASSERT_TRUE(waitFor([&] { return answers.size() == 3; })) << from;
        ASSERT_TRUE(answers[0]) << from;
        EXPECT_EQ(answers[1], answers[0]) << from;
        EXPECT_EQ(answers[2], answers[0]) << from;
        EXPECT_EQ(hits_.load(), 1) << from;
        EXPECT_TRUE(waitFor([] { return ImageLoader::picturesInFlight() == 0; })) << from;
        loader.clearMemory();
    }
}

// Work dropped unanswered (the transfers abandoned) lets every caller waiting for it go, and the
// next caller of the address starts anew rather than waiting for it.
TEST_F(ImageLoaderTest, DroppedWorkLetsItsCallersGoAndTheNextStartsAnew) {
    auto& loader = ImageLoader::shared();
    const std::string address = url("/img/held.png");
    int answered = 0;
    for (int i = 0; i < 2; ++i)
        loader.load(address, [&](std::shared_ptr<gfx::Image>) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return heldHits_.load() == 1; }));
    net::detail::TransferEngine::shared().abandonAll();
    EXPECT_TRUE(waitFor([] { return ImageLoader::picturesInFlight() == 0; }));
    EXPECT_EQ(answered, 0);
    letHeldAnswersGo();
    EXPECT_TRUE(loadAndWait(address));
    EXPECT_EQ(heldHits_.load(), 2);
}

TEST_F(ImageLoaderTest, AddressesThatGiveNoImage) {
    for (const std::string& address :
         {url("/img/not-image"), url("/img/missing.png"), std::string("file:///etc/passwd"),
          std::string("javascript:alert(1)"), std::string("")}) {
        EXPECT_EQ(loadAndWait(address), nullptr) << address;
    }
    EXPECT_EQ(ImageLoader::shared().diskCacheSize(), 0u);
}

// The disk cache keeps to its bounds in bytes and in files; past either, the files used longest ago
// go first, and a picture read from the cache counts as used.
TEST_F(ImageLoaderTest, TheDiskCacheKeepsToItsBoundsDroppingWhatWasUsedLongestAgo) {
    auto& loader = ImageLoader::shared();
    loader.setDiskLimit(3 * png_.size(), 100);
    auto load = [&](const char* name) { return loadAndWait(url(std::string("/disk/") + name + ".png")); };
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(load(name));
    loader.clearMemory();
    ASSERT_TRUE(load("a")); // from the disk: now used after b and c
    EXPECT_EQ(hits_.load(), 3);
    ASSERT_TRUE(load("d"));
    auto kept = [&] {
        std::string names;
        for (const char* name : {"a", "b", "c", "d", "e"})
            if (std::filesystem::exists(cacheFile(name))) names += name;
        return names;
    };
    EXPECT_EQ(kept(), "acd");
    EXPECT_EQ(loader.diskCacheSize(), 3 * png_.size());
    loader.setDiskLimit(ImageLoader::kDiskLimit, 2);
    ASSERT_TRUE(load("e"));
    EXPECT_EQ(kept(), "de");
    EXPECT_EQ(loader.diskCacheSize(), 2 * png_.size());
}

// Pictures past the transfer slots wait, holding no connection, and still count as in flight; an
// app ended with its transfers in flight ends its waiting pictures with them, and the slots come
// back.
TEST_F(ImageLoaderTest, PicturesPastTheSlotsWaitAndGoWithTheTransfersOfAnEndedApp) {
    auto& loader = ImageLoader::shared();
    constexpr size_t kAsked = ImageLoader::kMaxTransfers + 4;
    int answered = 0;
    for (size_t i = 0; i < kAsked; ++i)
        loader.load(url("/held/" + std::to_string(i) + ".png"),
                    [&](std::shared_ptr<gfx::Image>) { ++answered; });
    ASSERT_TRUE(waitFor([&] { return held_.load() == int(ImageLoader::kMaxTransfers); }));
    EXPECT_EQ(loader.transfersHeld(), ImageLoader::kMaxTransfers);
    EXPECT_EQ(loader.picturesWaiting(), kAsked - ImageLoader::kMaxTransfers);
    EXPECT_EQ(ImageLoader::picturesInFlight(), kAsked);

    net::detail::TransferEngine::shared().abandonAll();
    EXPECT_EQ(loader.picturesWaiting(), 0u);
    EXPECT_TRUE(waitFor([&] { return ImageLoader::picturesInFlight() == 0 && loader.transfersHeld() == 0; }));
    EXPECT_EQ(answered, 0);
    release_ = true;
    EXPECT_TRUE(loadAndWait(url("/img/a.png")));
}

} // namespace
