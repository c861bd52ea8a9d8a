// Answers longer than the client reads: whether the length is announced or not, every kind of
// request fails with its own message and keeps nothing of the body.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "NetFixture.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"

using net::ErrorKind;
using net::HttpClient;
using net::kMaxAnswerBytes;

namespace {

class AnswerLimitTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        // `head`, then `filler` up to `length` bytes in all: with the length announced or in chunks
        // without one.
        auto serve = [this](const std::string& path, std::string type, std::string head, char filler,
                            size_t length, bool announced) {
            server().Get(path, [=](const httplib::Request&, httplib::Response& res) {
                auto provide = [=](size_t offset, httplib::DataSink& sink) {
                    if (offset >= length) {
                        sink.done();
                        return true;
                    }
                    std::string chunk =
                        offset == 0 ? head : std::string(std::min<size_t>(1u << 20, length - offset), filler);
                    return sink.write(chunk.data(), chunk.size());
                };
                if (announced)
                    res.set_content_provider(length, type,
                                             [=](size_t offset, size_t, httplib::DataSink& sink) {
                                                 return provide(offset, sink);
                                             });
                else
                    res.set_chunked_content_provider(type, provide);
            });
        };
        const size_t past = kMaxAnswerBytes + (4u << 20);
        serve("/announced", "application/json", "\"", 'a', kMaxAnswerBytes + 1, true);
        // A length past the limit announced, and then no body until the case ends: only the
        // announced length can end such a request early.
        auto held = [this](const std::string& path, std::string type, size_t length) {
            server().Get(path, [=, released = released_](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(length, type, [released](size_t, size_t, httplib::DataSink&) {
                    for (int i = 0; i < 3000 && !*released; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return false;
                });
            });
        };
        held("/announced-held", "application/json", kMaxAnswerBytes + 1);
        held("/picture-announced-held", "image/png", net::kMaxPictureBytes + 1);
        serve("/streamed", "application/json", "\"", 'a', past, false);
        serve("/file-at-limit", "application/octet-stream", "x", 'x', kMaxAnswerBytes, false);
        // A picture followed by padding, which decoders stop before: only its length matters.
        const std::string png = gfx::Image(12, 7).pngData();
        serve("/picture", "image/png", png, '\0', past, false);
        serve("/picture-padded", "image/png", png, '\0', 2u << 20, false);
        start();
        // Past the limit is 64 MB and more through TLS: under a sanitizer on a loaded machine that
        // takes longer than the usual 10 s.
        base::Settings::shared().setOverride("requestTimeout", kPatience);
    }
    void TearDown() override {
        *released_ = true;
        NetFixture::TearDown();
    }
    static constexpr double kPatience = 120;
    // How long a request refused for its announced length may take: no body is read. Generous for
    // a busy machine, and short of the 30 s the held answers wait before they end unsent, so only a
    // refusal on the announced length ends the request within it.
    static constexpr double kRefusalPatience = 20;
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

TEST_F(AnswerLimitTest, FormAnswersPastTheLimitFailWithTheirOwnMessage) {
    for (const char* path : {"/announced", "/streamed", "/announced-held"}) {
        std::optional<net::Error> error;
        bool done = false;
        HttpClient::shared().send(
            net::Method::Get, url(path), {}, {}, [&](int64_t, const base::Value&) { done = true; },
            [&](int64_t, const net::Error& e) {
                error = e;
                done = true;
            });
        const bool held = std::string(path) == "/announced-held";
        ASSERT_TRUE(waitFor([&] { return done; }, held ? kRefusalPatience : kPatience)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->kind, ErrorKind::TooLarge) << path;
        EXPECT_EQ(error->description, "服务器返回的数据过大");
    }
}

// A download of exactly the limit is stored; one past it fails and leaves no partial or temporary
// file. A picture past it is no picture, and nothing of it reaches the cache.
TEST_F(AnswerLimitTest, DownloadsAndPicturesAreReadUpToTheLimit) {
    auto download = [&](const std::string& path) {
        std::optional<std::filesystem::path> stored;
        std::optional<net::Error> error;
        bool done = false;
        HttpClient::transfer().download(
            url(path), "Documents", nullptr,
            [&](const std::filesystem::path& file) {
                stored = file;
                done = true;
            },
            [&](int64_t, const net::Error& e) {
                error = e;
                done = true;
            });
        EXPECT_TRUE(waitFor([&] { return done; }, kPatience)) << path;
        return std::make_pair(stored, error);
    };
    auto [atLimit, noError] = download("/file-at-limit");
    ASSERT_TRUE(atLimit);
    EXPECT_FALSE(noError);
    EXPECT_EQ(std::filesystem::file_size(*atLimit), kMaxAnswerBytes);
    std::filesystem::remove(*atLimit);

    auto [stored, error] = download("/streamed");
    EXPECT_FALSE(stored);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, ErrorKind::TooLarge);
    EXPECT_TRUE(std::filesystem::is_empty(dataDir_ / "Documents"));

    auto load = [&](const std::string& path, double patience = kPatience) {
        auto image = std::make_shared<std::shared_ptr<gfx::Image>>();
        auto loaded = std::make_shared<bool>(false);
        net::ImageLoader::shared().load(url(path), [image, loaded](std::shared_ptr<gfx::Image> i) {
            *image = std::move(i);
            *loaded = true;
        });
        EXPECT_TRUE(waitFor([&] { return *loaded; }, patience)) << path;
        return *image;
    };
    EXPECT_NE(load("/picture-padded"), nullptr); // the padding alone is harmless
    EXPECT_EQ(load("/picture"), nullptr);
    // A picture's own, smaller limit is refused on its announcement too.
    EXPECT_EQ(load("/picture-announced-held", kRefusalPatience), nullptr);
    EXPECT_FALSE(std::filesystem::exists(base::Paths::cachesDir() / "images" /
                                         net::ImageLoader::cacheFileName(url("/picture"))));
    net::ImageLoader::shared().clearMemory();
}

} // namespace
