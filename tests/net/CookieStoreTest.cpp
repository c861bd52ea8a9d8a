// The shared cookie store: set by one request, sent by the next, by an upload, readable and
// writable for the web screen, cleared per host.
#include "net/CookieStore.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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
        // Sets a cookie of each name in "names" (split at commas), each value "size" bytes long.
        server().Get("/set", [](const httplib::Request& req, httplib::Response& res) {
            const std::string names = req.get_param_value("names");
            const size_t size = std::stoul(req.get_param_value("size"));
            for (size_t at = 0; at <= names.size();) {
                const size_t comma = std::min(names.find(',', at), names.size());
                res.set_header("Set-Cookie",
                               names.substr(at, comma - at) + "=" + std::string(size, 'v') + "; Path=/");
                at = comma + 1;
            }
            res.set_content("{}", "application/json");
        });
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

// The jar's bounds, as browsers bound theirs: a cookie's name and value together at most 4 KB
// (4096 bytes), and at most 50 a site, the oldest going first past it. A cookie's age is when the
// store first saw it: set again (a new value, by a page or by an answer), it keeps that age, as an
// answer's cookies do, which the store only sees once the answer has set them. Each row sets its
// cookies in steps, by a page (setCookie) or by an answer (a request whose answer sets them), and
// names the cookies kept and those gone.
TEST_F(CookieStoreTest, BoundsOfTheJar) {
    struct Step {
        bool byAnswer;
        std::vector<std::string> names;
        size_t valueBytes;
    };
    auto many = [](const std::string& prefix, int from, int to) {
        std::vector<std::string> out;
        for (int i = from; i <= to; ++i)
            out.push_back(prefix + std::to_string(i));
        return out;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> kept, gone;
    };
    const std::vector<Row> rows = {
        {"a cookie of 4 KB by a page", {{false, {"k4"}, 4094}}, {"k4"}, {}},
        {"a byte past 4 KB by a page", {{false, {"k5"}, 4095}}, {}, {"k5"}},
        {"a cookie of 40 KB by a page", {{false, {"k40"}, 40 * 1024 - 3}}, {}, {"k40"}},
        {"a cookie of 4 KB by an answer", {{true, {"k4"}, 4094}}, {"k4"}, {}},
        {"a byte past 4 KB by an answer", {{true, {"k5"}, 4095}}, {}, {"k5"}},
        {"a cookie of 40 KB by an answer", {{true, {"k40"}, 40 * 1024 - 3}}, {}, {"k40"}},
        {"the 51st cookie of a site by pages",
         {{false, many("c", 1, 50), 8}, {false, {"c51"}, 8}},
         {"c2", "c50", "c51"},
         {"c1"}},
        {"a cookie set again by a page keeps its age",
         {{false, {"first"}, 8}, {false, many("c", 1, 49), 8}, {false, {"first"}, 9}, {false, {"c50"}, 8}},
         {"c1", "c49", "c50"},
         {"first"}},
        {"a cookie set again by an answer keeps its age",
         {{true, {"first"}, 8}, {true, many("c", 1, 49), 8}, {true, {"first"}, 9}, {true, {"c50"}, 8}},
         {"c1", "c49", "c50"},
         {"first"}},
    };
    auto& store = CookieStore::shared();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        store.clearAll();
        for (const auto& step : row.steps) {
            if (!step.byAnswer) {
                for (const auto& name : step.names)
                    store.setCookie(url("/"), name + "=" + std::string(step.valueBytes, 'v') + "; Path=/");
                continue;
            }
            std::string names;
            for (const auto& name : step.names)
                names += (names.empty() ? "" : ",") + name;
            bool done = false;
            HttpClient::shared().send(
                net::Method::Get, url("/set"), {{"names", names}, {"size", std::to_string(step.valueBytes)}},
                {}, [&](int64_t, const base::Value&) { done = true; },
                [&](int64_t, const net::Error& e) {
                    ADD_FAILURE() << e.description;
                    done = true;
                });
            ASSERT_TRUE(waitFor([&] { return done; }));
        }
        std::set<std::string> held;
        for (const auto& c : store.allCookies())
            held.insert(c.name);
        for (const auto& name : row.kept)
            EXPECT_EQ(held.count(name), 1u) << name << " was not kept";
        for (const auto& name : row.gone)
            EXPECT_EQ(held.count(name), 0u) << name << " was kept";
    }
}

} // namespace
