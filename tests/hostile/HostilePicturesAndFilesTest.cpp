// Hostile-cost cases of pictures and of the data folder's files, one row a class: the input is fed
// to the app as a user meets it (a banner of the home page, a page of the web screen, a file of the
// data folder), the bound is asserted by the work done (scans, bytes inflated, chunks, transfers
// at once, descriptors, bodies queued, bytes read, files and bytes of the disk cache), and nothing
// else is lost (the other banners, the page's text, the user's defaults).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <zlib.h>

#include "HostilePictures.h"
#include "app/AppTestFixture.h"

#include "CommonWebVC.h"
#include "HomeVC.h"
#include "base/Paths.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/ImageLoader.h"
#include "service/Listening.h"
#include "tls/TestCertificates.h"
#include "ui/NavigationController.h"
#include "web/HtmlView.h"

namespace fs = std::filesystem;

// Bytes zlib inflated on this thread: the work a PNG's compressed chunks (or an answer's coding)
// cost, counted outside the decoder.
thread_local uint64_t hostile::inflatedHere = 0;
using hostile::inflatedHere;

// Every inflate of the process goes through here first (libpng's included).
extern "C" int inflate(z_streamp stream, int flush) {
    using Inflate = int (*)(z_streamp, int);
    static const auto real = reinterpret_cast<Inflate>(dlsym(RTLD_NEXT, "inflate"));
    const uLong before = stream->total_out;
    const int result = real(stream, flush);
    inflatedHere += stream->total_out - before;
    return result;
}

namespace {

// Bytes the process has read through read() and the like, so far.
uint64_t bytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

size_t openDescriptors() {
    size_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

template <class T> void raiseTo(std::atomic<T>& peak, T value) {
    T seen = peak.load();
    while (value > seen && !peak.compare_exchange_weak(seen, value)) {
    }
}

// Distinct pictures at https://127.0.0.1:PORT/p/N.png (the same bytes each), served with the test
// certificate. Each request is held a moment, so that requests the app lets overlap do overlap,
// and notes what the app held when it began: requests at once, descriptors open, transfer slots,
// bodies waiting for decoding.
class PictureServer {
public:
    explicit PictureServer(std::string png) : png_{std::move(png)} {
        auto& certs = testsupport::TestCertificates::shared();
        server_ = std::make_unique<httplib::SSLServer>(certs.certFile().c_str(), certs.keyFile().c_str());
        server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_->set_keep_alive_max_count(1);
        server_->Get(R"(/p/\d+\.png)", [this](const httplib::Request&, httplib::Response& res) {
            const int now = ++current_;
            raiseTo(peakAtOnce_, now);
            raiseTo(peakDescriptors_, openDescriptors());
            auto& loader = net::ImageLoader::shared();
            raiseTo(peakSlots_, loader.transfersHeld());
            raiseTo(peakQueued_, loader.bodyBytesQueued());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(png_, "image/png");
            --current_;
            ++served_;
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = testsupport::listenInBackground(*server_);
    }
    ~PictureServer() {
        server_->stop();
        thread_.join();
    }
    std::string url(int i) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/p/" + std::to_string(i) + ".png";
    }
    void startCounting() { peakDescriptors_ = openDescriptors(); }

    int served() const { return served_; }
    int peakAtOnce() const { return peakAtOnce_; }
    size_t peakDescriptors() const { return peakDescriptors_; }
    size_t peakSlots() const { return peakSlots_; }
    uint64_t peakQueued() const { return peakQueued_; }

private:
    std::string png_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_{0};
    std::atomic<int> current_{0}, served_{0}, peakAtOnce_{0};
    std::atomic<size_t> peakDescriptors_{0}, peakSlots_{0};
    std::atomic<uint64_t> peakQueued_{0};
};

// A PNG of `side` × `side` pixels of noise: as many bytes as pixels take, and more.
std::string noisePng(int side) {
    gfx::Image noise(side, side);
    std::mt19937 random(7);
    unsigned char* px = noise.data();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = px + size_t(y) * size_t(noise.stride()) + size_t(x) * 4;
            p[0] = p[1] = p[2] = static_cast<unsigned char>(random());
            p[3] = 255;
        }
    return noise.pngData();
}

class HostilePicturesAndFiles : public AppTest {
protected:
    void TearDown() override {
        net::ImageLoader::shared().setDiskLimit(net::ImageLoader::kDiskLimit,
                                                net::ImageLoader::kDiskFileLimit);
        net::ImageLoader::shared().clearMemory();
        AppTest::TearDown();
    }

    // The home page with its banners; `hostile` is served as the invitation banner's picture.
    void launchWithBanner(const std::string& hostile, const char* type) {
        service->setFault("/images/banner_invite.png", service::Fault::withBody(hostile, type));
        launch();
        ASSERT_TRUE(advanceUntil(0.5, [&] { return driver.findTextContaining("年化") != nullptr; }));
        driver.advance(1.0);
        ASSERT_TRUE(landAnswers());
        ASSERT_TRUE(waitFor([] { return net::ImageLoader::picturesInFlight() == 0; }, 60));
    }
    std::string banner(const char* name) const { return service->baseUrl() + "/images/" + name; }
    fs::path cacheFile(const std::string& url) const {
        return base::Paths::cachesDir() / "images" / net::ImageLoader::cacheFileName(url);
    }
    // The banners other than the hostile one came, and the hostile one is on disk only if shown.
    void expectOtherBannersShown() {
        auto& loader = net::ImageLoader::shared();
        for (const char* other : {"banner_newcomer.png", "banner_safety.png"}) {
            EXPECT_TRUE(loader.cachedImage(banner(other))) << other;
            EXPECT_TRUE(fs::exists(cacheFile(banner(other)))) << other;
        }
        EXPECT_TRUE(topAs<HomeVC>());
    }
};

// 1. A progressive JPEG within the pixel budget whose AC scan is repeated 200,000 times (3 MB):
// every scan a pass over all 65,536 blocks, minutes of decoding on the picture worker, then kept
// on disk and decoded again at the next launch. Refused at the scan past the budget, having read
// a fraction of its bytes; neither kept nor on disk; the other banners come.
TEST_F(HostilePicturesAndFiles, AProgressiveJpegOfManyScansIsRefusedAtTheScanBudget) {
    const std::string jpeg = hostile::manyScanJpeg(2048, 2048, 200000);
    gfx::Image::Decoding work;
    EXPECT_EQ(gfx::Image::decode(jpeg, gfx::Image::kMaxScreenPixels, &work), nullptr);
    EXPECT_TRUE(work.overBudget);
    EXPECT_EQ(work.scans, gfx::Image::kMaxJpegScans + 1);
    EXPECT_LT(work.bytesRead, jpeg.size() / 100);

    launchWithBanner(jpeg, "image/jpeg");
    EXPECT_FALSE(net::ImageLoader::shared().cachedImage(banner("banner_invite.png")));
    EXPECT_FALSE(fs::exists(cacheFile(banner("banner_invite.png"))));
    expectOtherBannersShown();
    shot("hostile-jpeg-scans");
}

// 2. A 16 × 16 PNG carrying a thousand compressed text chunks of 7.9 MB each (7.7 MB of file):
// eight gigabytes of text inflated, twice. Only the chunks that make the pixels are read: what
// zlib inflates is the picture's own rows, and the picture shows. Image data that goes on past
// the rows (a few kilobytes inflating to 100 MB) is inflated no further than a row past them; a PNG
// of 200,000 empty chunks is refused at the chunk budget.
TEST_F(HostilePicturesAndFiles, APngOfCompressedTextsInflatesOnlyItsPixels) {
    const std::string png = hostile::textChunkPng(16, 16, 1000, 7900000);
    ASSERT_LE(png.size(), net::kMaxPictureBytes);
    inflatedHere = 0;
    gfx::Image::Decoding work;
    const auto image = gfx::Image::decode(png, gfx::Image::kMaxScreenPixels, &work);
    ASSERT_TRUE(image);
    EXPECT_EQ(work.chunks, 1004);
    // The picture's rows (a filter byte and sixteen pixels each), and nothing of the texts.
    EXPECT_EQ(inflatedHere, 16u * (1 + 16 * 4));
    EXPECT_LT(work.bytesRead, 1024u);

    const std::string longData = hostile::extraDataPng(16, 16, 100u << 20);
    inflatedHere = 0;
    ASSERT_TRUE(gfx::Image::decode(longData, gfx::Image::kMaxScreenPixels, &work));
    EXPECT_LE(inflatedHere, 17u * (1 + 16 * 4));

    const std::string flood = hostile::chunkFloodPng(16, 16, 200000);
    EXPECT_EQ(gfx::Image::decode(flood, gfx::Image::kMaxScreenPixels, &work), nullptr);
    EXPECT_TRUE(work.overBudget);
    EXPECT_EQ(work.chunks, gfx::Image::kMaxPngChunks + 1);

    launchWithBanner(png, "image/png");
    const auto shown = net::ImageLoader::shared().cachedImage(banner("banner_invite.png"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 16);
    expectOtherBannersShown();
}

// 3. A web page of many distinct large pictures: every picture started at once (two descriptors
// each, with the server's), the finished bodies queued without bound, every one kept on disk. At
// most kMaxTransfers transfers at once, a slot held until its body is decoded, the disk cache
// within its bound with the pictures used longest ago gone; the page's text shows at once and
// every picture comes.
TEST_F(HostilePicturesAndFiles, AWebPageOfManyDistinctPicturesKeepsToTheSlotsAndTheDiskBound) {
    constexpr int kPictures = 60;
    const std::string png = noisePng(200); // some 120 KB, decoded to 160 KB
    PictureServer pictures(png);
    std::string page = "<html><body><p>图片很多的页面</p>";
    for (int i = 0; i < kPictures; ++i)
        page += "<img src=\"" + pictures.url(i) + "\" width=\"20\" height=\"20\">";
    page += "<p>页面的结尾</p></body></html>";
    service->setFault("/appIndex/toAboutUs.app", service::Fault::withBody(page, "text/html"));
    auto& loader = net::ImageLoader::shared();
    const uint64_t diskBound = 10 * png.size();
    loader.setDiskLimit(diskBound, 1000);

    launch();
    ASSERT_TRUE(driver.tapText("更多"));
    driver.advance(0.5);
    ASSERT_TRUE(landAnswers());
    ASSERT_TRUE(waitFor([] { return net::ImageLoader::picturesInFlight() == 0; }, 30));
    pictures.startCounting();
    const size_t descriptorsBefore = openDescriptors();
    auto web = std::make_shared<CommonWebVC>();
    web->setStrTitle("关于我们");
    web->setStrWebUrl("/appIndex/toAboutUs.app");
    std::dynamic_pointer_cast<BaseViewController>(selectedStack()->topViewController())
        ->qxPushViewController(web, false);
    driver.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return !web->wvMainWeb->isLoading(); }));
    EXPECT_NE(web->wvMainWeb->visibleText().find("图片很多的页面"), std::string::npos);
    ASSERT_TRUE(waitFor(
        [&] { return pictures.served() == kPictures && net::ImageLoader::picturesInFlight() == 0; }, 120));

    EXPECT_LE(pictures.peakAtOnce(), int(net::ImageLoader::kMaxTransfers));
    EXPECT_LE(pictures.peakSlots(), net::ImageLoader::kMaxTransfers);
    EXPECT_LE(pictures.peakQueued(), net::ImageLoader::kMaxTransfers * png.size());
    // The app's sockets and the server's, one each per transfer at once, and a few of the moment.
    EXPECT_LE(pictures.peakDescriptors(), descriptorsBefore + 2 * net::ImageLoader::kMaxTransfers + 8);
    EXPECT_LE(loader.diskCacheSize(), diskBound);
    EXPECT_FALSE(fs::exists(cacheFile(pictures.url(0))));
    EXPECT_TRUE(fs::exists(cacheFile(pictures.url(kPictures - 1))));
    driver.advance(0.5);
    EXPECT_NE(web->wvMainWeb->visibleText().find("页面的结尾"), std::string::npos);
    shot("hostile-page-of-pictures");
}

// 7. Files of the data folder that are not regular files: defaults.json as a FIFO (the launch
// waited for a writer for ever), as a link to /dev/zero (read without end until memory ran out),
// as a link to a regular file elsewhere (written through), or past the bound; a picture of the
// disk cache likewise. Each is moved aside (defaults) or replaced (the cache) without a byte of it
// read; the app starts with empty defaults, the banner comes from the service, and the user's
// defaults stay as they were when only a cache file is hostile.
TEST_F(HostilePicturesAndFiles, DataFolderFilesThatAreNotRegularFilesAreMovedAsideUnread) {
    const fs::path defaults = dataDir / "defaults.json";
    const fs::path elsewhere = dataDir / "elsewhere.json";
    struct Variant {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Variant> variants = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(defaults.c_str(), 0600), 0); }},
        {"link to a device", [&] { fs::create_symlink("/dev/zero", defaults); }},
        {"link to a file",
         [&] {
             std::ofstream(elsewhere) << R"({"gesture":"1"})";
             fs::create_symlink(elsewhere, defaults);
         }},
        {"past the bound",
         [&] {
             const int fd = ::open(defaults.c_str(), O_WRONLY | O_CREAT, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t(base::Paths::kMaxFileBytes) + 1), 0);
             ::close(fd);
         }},
    };
    auto moveAsides = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dataDir))
            count += entry.path().filename().string().starts_with("defaults.json.damaged-");
        return count;
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(v.name);
        v.make();
        const uint64_t readBefore = bytesReadByProcess();
        base::UserDefaults::standard().reload(dataDir);
        EXPECT_LT(bytesReadByProcess() - readBefore, 4096u);
        EXPECT_TRUE(base::UserDefaults::standard().all().empty());
        EXPECT_EQ(moveAsides(), 1);
        EXPECT_FALSE(fs::exists(fs::symlink_status(defaults)));
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().starts_with("defaults.json.damaged-"))
                fs::remove(entry.path());
    }
    // What the link named is the user's, untouched.
    std::string kept;
    ASSERT_TRUE(base::Paths::readFile(elsewhere, kept));
    EXPECT_EQ(kept, R"({"gesture":"1"})");

    // The user's defaults, and the cache files of two banners standing as a FIFO and a link to a
    // device.
    base::UserDefaults::standard().setObject("hostileCaseMark", "kept");
    base::Paths::ensureDir(base::Paths::cachesDir() / "images");
    ASSERT_EQ(::mkfifo(cacheFile(banner("banner_newcomer.png")).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", cacheFile(banner("banner_safety.png")));
    launchWithBanner(gfx::Image(16, 16).pngData(), "image/png");
    expectOtherBannersShown();
    for (const char* name : {"banner_newcomer.png", "banner_safety.png"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(cacheFile(banner(name))))) << name;
        EXPECT_FALSE(service->requests(std::string("/images/") + name).empty()) << name;
    }
    base::UserDefaults::standard().reload(dataDir);
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("hostileCaseMark"), "kept");
}

} // namespace
