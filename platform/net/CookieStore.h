#pragma once
// The one cookie store of the process. Every HttpClient transfer reads and fills it (cookies a
// service sets go back with later requests to it, uploads included); the web screen reads the
// cookies for an address from it and adds the ones its pages set. Cookies live in memory only.
// All calls are thread-safe.
//
// The store is bounded as browsers bound theirs: a cookie's name and value together at most
// kMaxCookieBytes, at most kMaxCookiesPerSite cookies for one site (the domain a cookie belongs
// to) and kMaxCookies in all. Past a bound the oldest go first (a cookie set again keeps its age).
// The transfer engine brings the store back within them after every response that set cookies,
// and setCookie() after each cookie it adds, so a service answering every request with new
// cookies holds no more than a site's share.
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace net {

inline constexpr size_t kMaxCookieBytes = 4096;
inline constexpr size_t kMaxCookiesPerSite = 50;
inline constexpr size_t kMaxCookies = 3000;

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
    // does not cover the address's host is refused, and so is a name and value longer than
    // kMaxCookieBytes. Returns whether it was stored.
    bool setCookie(const std::string& url, const std::string& setCookieValue);
    // Every cookie held.
    std::vector<Cookie> allCookies() const;
    // Removes every cookie whose domain is `host` (with or without a leading dot).
    void clearCookies(const std::string& host);
    void clearAll();

    // Brings the store back within its bounds (see above): the cookies past them go, oldest first,
    // and with them any cookie that has expired. Returns how many went.
    size_t keepWithinBounds();

    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

private:
    CookieStore() = default;
    std::mutex orderMutex_;
    // When each cookie held was first seen (name, domain and path), counted up.
    std::map<std::string, uint64_t> order_;
    uint64_t nextOrder_{0};
    // Cookies of each site as the last keepWithinBounds() left them, plus those setCookie() added
    // since: while no count can be past its bound, setCookie() need not go through the store.
    std::map<std::string, size_t> perSite_;
    size_t held_{0};
};

} // namespace net
