/*
 * Exercises file upload and download through BaseRequest and the AccountRequest photo wrappers
 * against the fixture server that NetworkTest sets up. writePhoto produces a small solid-colour
 * image in the Documents folder, a wrapper or BaseRequest sends it, and each case runs the main
 * loop until a block has been called before checking what the server received. PhotoOutcome and
 * its success/failure factories count block calls, so each case can check that exactly one block
 * fired. The offline cases set the shared network status to 0 and expect the failure without any
 * run-loop turn.
 */
#include <fstream>

#include "AccountRequest.h"
#include "NetworkTestSupport.h"
#include "gfx/Image.h"

namespace {

class UploadTest : public NetworkTest {
protected:
    // A small photo written as the screens do, in the Documents folder.
    std::string writePhoto(const std::string& name, gfx::Color color) {
        // 8×6 pixels is enough to sample pixel (3,3) well inside the image after the round trip.
        gfx::Image image(8, 6);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Pixels are four bytes in B, G, R, A order starting at row offset y * stride; a
                // colour component of 1.0 becomes 255 and 0 stays 0.
                unsigned char* p = image.data() + y * image.stride() + x * 4;
                p[0] = static_cast<unsigned char>(color.b * 255);
                p[1] = static_cast<unsigned char>(color.g * 255);
                p[2] = static_cast<unsigned char>(color.r * 255);
                p[3] = 255;
            }
        base::Paths::ensureDir(base::Paths::documentsDir());
        const auto path = base::Paths::documentsDir() / name;
        // The file holds PNG bytes despite its .jpg name, yet the upload test expects JPEG parts
        // on the wire, so what reaches the server is the request layer's own encoding.
        std::ofstream(path, std::ios::binary) << image.pngData();
        return path.string();
    }

    // The photo wrappers' failure block takes only a message, so no code is kept; calls counts
    // both blocks so a double report shows up.
    struct PhotoOutcome {
        int calls{0};
        bool succeeded{false};
        base::Value payload;
        std::string message;
    };
    static auto success(PhotoOutcome& o) {
        return [&o](const base::Value& p) {
            ++o.calls;
            o.succeeded = true;
            o.payload = p;
        };
    }
    static auto failure(PhotoOutcome& o) {
        return [&o](const std::string& m) {
            ++o.calls;
            o.message = m;
        };
    }
};

// Checks the two-byte JPEG start-of-image marker; requiring more than 4 bytes also rejects an
// empty or truncated part.
bool isJpeg(const std::string& bytes) {
    return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

TEST_F(UploadTest, TwoPathsMakeOneRequestWithTwoJpegPartsInOrder) {
    const auto red = writePhoto("1.jpg", {1, 0, 0, 1});
    const auto blue = writePhoto("2.jpg", {0, 0, 1, 1});
    reply(200, R"({"code":"0","result":{"ok":"1"}})");
    std::vector<double> progress;
    int completions = 0;
    base::Value answer;
    BaseRequest().upLoadFileWithUrl(
        server_->host() + "/appUserAccount/cardImgfront.app", {red, blue}, "front", "file.jpeg", "image/jpeg",
        [&](double f) { progress.push_back(f); },
        [&](const base::Value& a) {
            ++completions;
            answer = a;
        },
        [&](const BaseRequest::TransferError&) { ++completions; });
    // Either block ends the wait; a transfer error leaves answer null, which fails the next
    // expectation.
    ASSERT_TRUE(waitUntil([&] { return completions > 0; }));
    EXPECT_EQ(answer, (base::Value{{"code", "0"}, {"result", {{"ok", "1"}}}}));
    ASSERT_FALSE(progress.empty());
    // The last progress report must be exactly 1.0, meaning the whole body was counted.
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);

    const auto got = server_->received();
    ASSERT_EQ(got.size(), 1u);
    const auto& r = got[0];
    EXPECT_EQ(r.target, "/appUserAccount/cardImgfront.app");
    // None of the request layer's own header fields.
    for (const char* h : {"token", "deviceId", "randomCode", "Request-From"})
        EXPECT_FALSE(r.hasHeader(h)) << h;
    ASSERT_EQ(r.files.size(), 2u);
    std::vector<std::shared_ptr<gfx::Image>> images;
    // Both parts share the field name "front"; the red/blue check below confirms they come out in
    // the order of the path array.
    for (const auto& [name, part] : r.files) {
        EXPECT_EQ(name, "front");
        EXPECT_EQ(part.filename, "file.jpeg");
        EXPECT_EQ(part.content_type, "image/jpeg");
        EXPECT_TRUE(isJpeg(part.content));
        images.push_back(gfx::Image::fromData(part.content));
    }
    ASSERT_TRUE(images[0] && images[1]);
    EXPECT_GT(images[0]->pixel(3, 3).r, 0.8); // red first, as the array says
    EXPECT_GT(images[1]->pixel(3, 3).b, 0.8);
}

TEST_F(UploadTest, PhotoWrappersReadTheEnvelope) {
    const auto photo = writePhoto("1.jpg", {0, 1, 0, 1});
    struct Case {
        const char* what;
        std::string body;
        std::function<void(AccountRequest&, BaseRequest::SuccessBlock,
                           std::function<void(const std::string&)>)>
            call;
        std::string path;
        std::string part;
        bool accepted;
        base::Value payload;
        std::string message;
    };
    // Each case pairs a reply body with what the wrapper passes on: the whole envelope for the
    // avatar, a null Value when code "0" comes without result, the result object for the back
    // photo, and on refusal the envelope's message, or an empty string when there is none.
    const std::vector<Case> cases = {
        {"avatar accepted: whole envelope",
         R"({"code":"0","datamap":{"resultFilePath":"/upload/head/9.jpg"}})",
         [&](AccountRequest& r, auto s, auto f) { r.getUpLoadMyHeadImageWithArrFilePath({photo}, s, f); },
         "/appUserAccount/headPhoto.app", "file", true,
         base::Value{{"code", "0"}, {"datamap", {{"resultFilePath", "/upload/head/9.jpg"}}}}, ""},
        {"front accepted without result", R"({"code":"0"})",
         [&](AccountRequest& r, auto s, auto f) { r.getUpIndentificationFrontPhotoWithArr({photo}, s, f); },
         "/appUserAccount/cardImgfront.app", "front", true, base::Value(), ""},
        {"back accepted: result", R"({"code":"0","result":{"state":"1"}})",
         [&](AccountRequest& r, auto s, auto f) { r.getUpIndentificationBehindPhotoWithArr({photo}, s, f); },
         "/appUserAccount/cardImgreverse.app", "reverse", true, base::Value{{"state", "1"}}, ""},
        {"refused", R"({"code":"9","message":"照片不清晰"})",
         [&](AccountRequest& r, auto s, auto f) { r.getUpIndentificationBehindPhotoWithArr({photo}, s, f); },
         "/appUserAccount/cardImgreverse.app", "reverse", false, base::Value(), "照片不清晰"},
        {"refused without message", R"({"code":"9"})",
         [&](AccountRequest& r, auto s, auto f) { r.getUpLoadMyHeadImageWithArrFilePath({photo}, s, f); },
         "/appUserAccount/headPhoto.app", "file", false, base::Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reply(200, c.body);
        PhotoOutcome out;
        AccountRequest request;
        c.call(request, success(out), failure(out));
        ASSERT_TRUE(waitUntil([&] { return out.calls > 0; }));
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(out.succeeded, c.accepted);
        EXPECT_EQ(out.payload, c.payload);
        EXPECT_EQ(out.message, c.message);
        // Only the latest request is checked, because the server keeps every request of the test.
        const auto r = server_->received().back();
        EXPECT_EQ(r.target, c.path);
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(r.files.begin()->first, c.part);
    }
}

TEST_F(UploadTest, PhotoWrappersReportNoNetworkAndFailedTransfers) {
    const auto photo = writePhoto("1.jpg", {0, 1, 0, 1});
    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    PhotoOutcome offline;
    AccountRequest().getUpLoadMyHeadImageWithArrFilePath({photo}, success(offline), failure(offline));
    // Checked before any run-loop wait: with status 0 the failure block runs synchronously inside
    // the call.
    EXPECT_EQ(offline.calls, 1); // at once
    EXPECT_EQ(offline.message, "网络连接已断开");

    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 1;
    // A 500 fails on its status even though the body is an accepting envelope.
    reply(500, R"({"code":"0"})");
    PhotoOutcome failed;
    AccountRequest().getUpIndentificationFrontPhotoWithArr({photo}, success(failed), failure(failed));
    ASSERT_TRUE(waitUntil([&] { return failed.calls > 0; }));
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.message, net::Error::describe(net::ErrorKind::BadStatus));
    // The count is still 1 because the offline upload never reached the server.
    EXPECT_EQ(server_->receivedCount(), 1u); // only the second one was sent

    // A photo file that cannot be read is reported too, and nothing is sent for it.
    PhotoOutcome unreadable;
    // This file does not exist, so reading it fails and no request is made; the count stays at 1.
    AccountRequest().getUpIndentificationFrontPhotoWithArr({(dataDir_ / "missing.jpg").string()},
                                                           success(unreadable), failure(unreadable));
    ASSERT_TRUE(waitUntil([&] { return unreadable.calls > 0; }));
    EXPECT_FALSE(unreadable.message.empty());
    EXPECT_EQ(server_->receivedCount(), 1u);
}

TEST_F(UploadTest, DownloadKeepsTheSuggestedNameAsABaseNameInsideDocuments) {
    // The suggested name tries to climb two folders up; the download must keep only the base name
    // escape.txt.
    server_->setReply(
        {200, "file body", "application/octet-stream", "attachment; filename=\"../../escape.txt\""});
    std::string fileUrl;
    int calls = 0;
    BaseRequest().downloadFileWithUrl(
        server_->host() + "/files/report.app", nullptr,
        [&](const std::string& url) {
            ++calls;
            fileUrl = url;
        },
        [&](const BaseRequest::TransferError&) { ++calls; });
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    const auto expected = std::filesystem::absolute(base::Paths::documentsDir() / "escape.txt");
    EXPECT_EQ(fileUrl, "file://" + expected.string());
    std::ifstream in(expected);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(body, "file body");
    // Checks that the ../ parts were not followed from the data folder.
    EXPECT_FALSE(std::filesystem::exists(dataDir_.parent_path() / "escape.txt"));

    QXNetWorkStatus::sharedNetWorkStatus().netWorkStatus = 0;
    BaseRequest::TransferError error;
    // Null progress and success blocks are accepted; offline, the error block is called at once
    // with code -200 and the offline message in domain.
    BaseRequest().downloadFileWithUrl(server_->host() + "/x", nullptr, nullptr,
                                      [&](const BaseRequest::TransferError& e) { error = e; });
    EXPECT_EQ(error.code, -200);
    EXPECT_EQ(error.domain, "网络连接已断开");
}

} // namespace
