#pragma once
// The one cookie store of the process. Every HttpClient transfer reads and fills it (cookies a
// service sets go back with later requests to it, uploads included); the web screen reads the
// cookies for an address from it and adds the ones its pages set. Cookies live in memory only.
// All calls are thread-safe.
#include <cstdint>
#include <string>
#include <vector>

namespace net {

struct Cookie {
    std::string name;
    std::string value;
    std::string domain; // without a leading dot
    std::string path{"/"};
    bool hostOnly{true}; // false: sent to subdomains of `domain` too
    bool secure{false};
    bool httpOnly{false};
    int64_t expires{0}; // seconds since 1970; 0 = a session cookie
};

class CookieStore {
public:
    static CookieStore& shared();

    // The cookies that a request to `url` would carry (domain, path, secure and expiry matched).
    std::vector<Cookie> cookiesForUrl(const std::string& url) const;
    // The same as a Cookie header value: "a=1; b=2" ("" when none).
    std::string cookieHeaderForUrl(const std::string& url) const;
    // Stores a cookie as a response from `url` with this Set-Cookie header value would
    // ("name=value; Path=/; Domain=...; Max-Age=...; Secure; HttpOnly"). A Domain attribute that
    // does not cover the address's host is refused. Returns whether it was stored.
    bool setCookie(const std::string& url, const std::string& setCookieValue);
    // Every cookie held.
    std::vector<Cookie> allCookies() const;
    // Removes every cookie whose domain is `host` (with or without a leading dot).
    void clearCookies(const std::string& host);
    void clearAll();

    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

private:
    CookieStore() = default;
};

} // namespace net
