// Image loader: network, memory and disk caches, cache file names, clearing.
#include <atomic>
#include <condition_variable>
#include <mutex>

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
            std::unique_lock lock(holdMutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content(png_, "image/png");
        });
        server().Get("/img/not-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html></html>", "text/html");
        });
        server().Get("/img/missing.png",
                     [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        start();
    }
    void TearDown() override {
        letHeldAnswersGo();
        ImageLoader::shared().clearMemory();
        NetFixture::TearDown();
    }

    void letHeldAnswersGo() {
        {
            std::lock_guard lock(holdMutex_);
            release_ = true;
        }
        released_.notify_all();
    }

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

    std::string png_;
    std::atomic<int> hits_{0};
    // /img/held.png answers once letHeldAnswersGo() has been called.
    std::atomic<int> heldHits_{0};
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool release_{false};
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

} // namespace
