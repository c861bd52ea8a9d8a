// The shared cookie store: set by one request, sent by the next, by an upload, readable and
// writable for the web screen, cleared per host.
#include "net/CookieStore.h"
#include "NetFixture.h"
#include "net/HttpClient.h"

using net::CookieStore;
using net::HttpClient;

namespace {

class CookieStoreTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        CookieStore::shared().clearAll();
        server().Get("/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "JSESSIONID=abc123; Path=/; HttpOnly");
            res.set_content("{}", "application/json");
        });
        auto echoCookie = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(base::Value({{"cookie", req.get_header_value("Cookie")}}).dump(),
                            "application/json");
        };
        server().Post("/echo", echoCookie);
        server().Post("/upload", echoCookie);
        start();
    }
    void TearDown() override {
        CookieStore::shared().clearAll();
        NetFixture::TearDown();
    }

    std::string cookieSeenBy(const std::string& path, bool upload = false) {
        std::string seen = "<none>";
        bool done = false;
        auto ok = [&](int64_t, const base::Value& a) {
            seen = base::text(a, "cookie");
            done = true;
        };
        auto fail = [&](int64_t, const net::Error& e) {
            seen = "failed: " + e.description;
            done = true;
        };
        if (upload) {
            net::Multipart body;
            body.files.push_back({"file", "file.jpeg", "image/jpeg", "bytes"});
            HttpClient::transfer().upload(url(path), body, nullptr, ok, fail);
        } else {
            HttpClient::shared().send(net::Method::Post, url(path), {}, {}, ok, fail);
        }
        EXPECT_TRUE(waitFor([&] { return done; }));
        return seen;
    }
};

TEST_F(CookieStoreTest, CookieSetByOneRequestGoesWithTheNextAndWithUploads) {
    bool done = false;
    HttpClient::shared().send(
        net::Method::Get, url("/login"), {}, {}, [&](int64_t, const base::Value&) { done = true; },
        [&](int64_t, const net::Error&) { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));

    EXPECT_EQ(cookieSeenBy("/echo"), "JSESSIONID=abc123");
    EXPECT_EQ(cookieSeenBy("/upload", true), "JSESSIONID=abc123");
    EXPECT_EQ(CookieStore::shared().cookieHeaderForUrl(url("/any/page.app")), "JSESSIONID=abc123");
    auto cookies = CookieStore::shared().cookiesForUrl(url("/"));
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_TRUE(cookies[0].httpOnly);
    EXPECT_EQ(cookies[0].expires, 0); // a session cookie

    HttpClient::clearCookies("127.0.0.1");
    EXPECT_EQ(cookieSeenBy("/echo"), "");
}

TEST_F(CookieStoreTest, CookiesAddedForAnAddressAreSentToIt) {
    EXPECT_TRUE(CookieStore::shared().setCookie(url("/appcontent/page.app"), "lang=zh; Path=/"));
    EXPECT_TRUE(CookieStore::shared().setCookie(url("/"), "theme=blue; Max-Age=3600"));
    std::string seen = cookieSeenBy("/echo");
    EXPECT_TRUE(seen == "lang=zh; theme=blue" || seen == "theme=blue; lang=zh") << seen;
}

TEST_F(CookieStoreTest, MatchingRules) {
    auto& store = CookieStore::shared();
    EXPECT_TRUE(store.setCookie("https://a.example.com/x/y", "host=1")); // host only, path /x
    EXPECT_TRUE(store.setCookie("https://a.example.com/", "wide=2; Domain=.example.com"));
    EXPECT_TRUE(store.setCookie("https://a.example.com/", "sec=3; Secure"));
    EXPECT_FALSE(store.setCookie("https://a.example.com/", "evil=4; Domain=other.com"));
    EXPECT_FALSE(store.setCookie("https://a.example.com/", "=novalue"));
    EXPECT_TRUE(store.setCookie("https://a.example.com/", "gone=5; Max-Age=0"));

    EXPECT_EQ(store.cookieHeaderForUrl("https://a.example.com/x/z"), "host=1; wide=2; sec=3");
    EXPECT_EQ(store.cookieHeaderForUrl("https://a.example.com/xy"), "wide=2; sec=3");
    EXPECT_EQ(store.cookieHeaderForUrl("https://b.example.com/x/z"), "wide=2");
    EXPECT_EQ(store.cookieHeaderForUrl("http://a.example.com/"), "wide=2");
    EXPECT_EQ(store.cookieHeaderForUrl("https://example.org/"), "");

    // A lifetime past what the clock counts (found by fuzzing: the expiry overflowed) is kept for
    // as long as it can be.
    EXPECT_TRUE(store.setCookie("https://c.example.com/", "long=6; Max-Age=9223372036854775807"));
    EXPECT_NE(store.cookieHeaderForUrl("https://c.example.com/").find("long=6"), std::string::npos);

    store.clearCookies("c.example.com");
    store.clearCookies("a.example.com");
    EXPECT_EQ(store.cookieHeaderForUrl("https://a.example.com/x/z"), "wide=2");
    store.clearCookies(".example.com");
    EXPECT_TRUE(store.allCookies().empty());
}

} // namespace
