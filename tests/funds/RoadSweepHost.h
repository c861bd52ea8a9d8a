#pragma once
// The app under test as the host both sweeps drive every sending road through (the fault sweep and
// the interference sweep): what they share of reaching screens, waiting for answers, the album and
// asking the stand-in for its own answers. Each sweep adds how it types, taps and pushes.
#include <functional>
#include <memory>
#include <string>

#include "FundsTestSupport.h"
#include "LoginVC.h"
#include "base/Value.h"
#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/TransferEngine.h"
#include "roads/RoadDrivers.h"
#include "service/TestService.h"
#include "services/ImagePicker.h"

namespace roadsweep {

class AppHost : public fundstest::FundsTest, public Host {
public:
    std::shared_ptr<ui::ViewController> topScreenNow() const override { return topScreen(); }
    std::shared_ptr<ui::ViewController>
    awaitTopScreen(const std::function<bool(const std::shared_ptr<ui::ViewController>&)>& is) override {
        std::shared_ptr<ui::ViewController> found;
        advanceUntil(3.0, [&] { return is(found = topScreen()); });
        return is(found) ? found : nullptr;
    }
    template <class T> std::shared_ptr<T> top() const { return topAs<T>(); }
    template <class T> std::shared_ptr<T> awaitTop() { return waitForTop<T>(); }
    void openLogin() override {
        openMyTabLoggedOut();
        ASSERT_TRUE(awaitTop<LoginVC>());
    }
    // Waits until every request sent so far has been answered.
    void settle() override {
        waitFor([] { return net::HttpClient::unansweredRequests() == 0; });
        driver.advance(0.5);
    }
    // Waits for the answers and lets the toasts they brought go (a toast takes the touches).
    void settleQuietly() override {
        settle();
        driver.advance(2.0);
    }
    void advance(double seconds) override { driver.advance(seconds); }
    void certify() override { certifyAtTheService(""); }
    base::Value detailOf(const std::string& borrowEid) override { return productDetail(borrowEid); }
    void useFakeAlbum() override {
        auto picker = std::make_shared<services::FakeImagePicker>();
        picker->nextImage = std::make_shared<gfx::Image>(60, 40);
        services::ImagePicker::setShared(picker);
    }
    base::Value demoAnswer(const std::string& path, const base::Value& form) override {
        return answerOf(path, User::Demo, form);
    }
    testsupport::UiDriver& ui() override { return driver; }
    // Leaves a connection to the stand-in (kept alive, with requests to spare) in the transport's
    // pool, as a screen's loads do: a request sent now may be given it.
    void warmConnection() {
        auto& engine = net::detail::TransferEngine::shared();
        auto t = std::make_unique<net::detail::Transfer>();
        t->easy = engine.makeEasy(service->baseUrl() + "/kept-alive");
        curl_easy_setopt(t->easy, CURLOPT_FRESH_CONNECT, 1L);
        auto done = std::make_shared<bool>(false);
        t->onDone = [done](net::detail::Transfer&, CURLcode) { *done = true; };
        ASSERT_TRUE(engine.start(std::move(t)));
        ASSERT_TRUE(waitFor([done] { return *done; }));
    }

protected:
    void TearDown() override {
        services::ImagePicker::setShared(nullptr);
        FundsTest::TearDown();
    }

    // The stand-in's own answer of `path` for `user` and `form`.
    base::Value answerOf(const std::string& path, User user, const base::Value& form) {
        base::Value body;
        service->service().withApi([&](service::Api& api) {
            service::Call call;
            call.path = path;
            for (auto it = form.begin(); it != form.end(); ++it)
                call.form[it.key()] = base::text(it.value());
            if (user == User::Demo) call.user = api.store.user(testsupport::TestService::kDemoPhone);
            if (user == User::New) call.user = api.store.user(testsupport::TestService::kNewUserPhone);
            body = api.endpoints.at(path).handle(call).body;
        });
        return body;
    }
};

} // namespace roadsweep
