/*
 * Reads and changes the cookies shared through the process's curl share by driving a short-lived
 * easy handle's cookie list, each cookie travelling as one line of the Netscape cookie-file format
 * (parsed by parseLine, written by toLine). cookiesForUrl matches host, path and the secure flag
 * itself over the live cookies, and setCookie parses a Set-Cookie value and hands the cookie to
 * curl. Beside curl's list the store keeps an age number for each domain, path and name, and
 * counts of cookies per site and in all. When a count passes its bound, keepWithinBounds counts
 * again from curl's list, drops the oldest cookies past the bounds and rewrites the list.
 */
#include "CookieStore.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include <curl/curl.h>

#include "CurlShare.h"
#include "base/TextCoding.h"

namespace net {

namespace {

// Strips ASCII whitespace from both ends; a string of spaces only gives an empty one.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

struct Address {
    std::string scheme;
    std::string host;
    std::string path;
};

// Splits url with curl's URL parser into a lowercased scheme and host and a path, "/" when empty;
// a bracketed IPv6 host loses its brackets. Null when curl rejects the URL or it has no host.
std::optional<Address> parseAddress(const std::string& url) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> u(curl_url(), curl_url_cleanup);
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    Address a;
    auto part = [&](CURLUPart which, std::string& out) {
        char* value = nullptr;
        if (curl_url_get(u.get(), which, &value, 0) == CURLUE_OK && value) out = value;
        curl_free(value);
    };
    part(CURLUPART_SCHEME, a.scheme);
    part(CURLUPART_HOST, a.host);
    part(CURLUPART_PATH, a.path);
    a.scheme = base::asciiLowercase(a.scheme);
    a.host = base::asciiLowercase(a.host);
    if (a.host.size() > 2 && a.host.front() == '[') a.host = a.host.substr(1, a.host.size() - 2);
    if (a.path.empty()) a.path = "/";
    if (a.host.empty()) return std::nullopt;
    return a;
}

// A handle on the process's curl share, used only to read and change the shared cookies.
class CookieHandle {
public:
    // An empty CURLOPT_COOKIEFILE turns the handle's cookie engine on without reading a file; when
    // curl_easy_init fails, lines() is empty and command() does nothing.
    CookieHandle() : easy_{curl_easy_init()} {
        if (!easy_) return;
        curl_easy_setopt(easy_, CURLOPT_SHARE, detail::curlShare());
        curl_easy_setopt(easy_, CURLOPT_COOKIEFILE, "");
    }
    ~CookieHandle() {
        if (easy_) curl_easy_cleanup(easy_);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        if (!easy_) return out;
        curl_slist* list = nullptr;
        // curl hands back its cookies as one Netscape-format line each; when the list cannot be
        // read, the result is empty.
        if (curl_easy_getinfo(easy_, CURLINFO_COOKIELIST, &list) != CURLE_OK) return out;
        for (curl_slist* item = list; item; item = item->next)
            out.emplace_back(item->data);
        curl_slist_free_all(list);
        return out;
    }
    // A Netscape-format line adds the cookie it holds to curl's list, and "ALL" erases every
    // cookie.
    void command(const std::string& text) {
        if (easy_) curl_easy_setopt(easy_, CURLOPT_COOKIELIST, text.c_str());
    }

private:
    CURL* easy_;
};

// One line of curl's cookie list (the Netscape cookie-file format).
std::optional<Cookie> parseLine(std::string line) {
    // Fields are domain, subdomain flag, path, secure flag, expiry, name and value; six fields
    // give a cookie with an empty value, fewer give none.
    Cookie c;
    static const std::string httpOnly = "#HttpOnly_";
    if (line.starts_with(httpOnly)) {
        c.httpOnly = true;
        line = line.substr(httpOnly.size());
    }
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (f.size() < 6) return std::nullopt;
    c.domain = base::asciiLowercase(f[0]);
    // The leading dot is dropped because the subdomain flag already records it.
    if (!c.domain.empty() && c.domain.front() == '.') c.domain.erase(0, 1);
    c.hostOnly = f[1] != "TRUE";
    c.path = f[2];
    c.secure = f[3] == "TRUE";
    c.expires = std::strtoll(f[4].c_str(), nullptr, 10);
    c.name = f[5];
    c.value = f.size() > 6 ? f[6] : "";
    return c;
}

// The inverse of parseLine: a cookie that is not host-only gets its leading dot back and TRUE in
// the second field, so the line parses to the same cookie.
std::string toLine(const Cookie& c) {
    std::string line = c.httpOnly ? "#HttpOnly_" : "";
    line += (c.hostOnly ? "" : ".") + c.domain;
    line += c.hostOnly ? "\tFALSE\t" : "\tTRUE\t";
    line += c.path + "\t" + (c.secure ? "TRUE" : "FALSE") + "\t" + std::to_string(c.expires) + "\t";
    line += c.name + "\t" + c.value;
    return line;
}

// True when host is domain or lies under it at a label boundary: host a.b.c matches b.c (a dot
// precedes the suffix), while host xb.c does not.
bool domainMatches(const std::string& host, const std::string& domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

// Cookie path /docs matches /docs and /docs/a but not /docsx; indexing requestPath at cookiePath's
// length stays in range because a string that starts with cookiePath and differs from it is
// longer.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (!requestPath.starts_with(cookiePath)) return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

// Expiry 0 is kept as a cookie that never expires; an unparsable line is skipped.
std::vector<Cookie> allLive() {
    std::vector<Cookie> out;
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (const auto& line : CookieHandle().lines())
        if (auto c = parseLine(line); c && (c->expires == 0 || c->expires > now)) out.push_back(*c);
    return out;
}

} // namespace

CookieStore& CookieStore::shared() {
    static CookieStore store;
    return store;
}

std::vector<Cookie> CookieStore::allCookies() const {
    return allLive();
}

// Host-only cookies need the exact host and the others a domain match; secure ones go only to
// https. The stable sort puts longer paths first and keeps curl's listing order among equal
// lengths.
std::vector<Cookie> CookieStore::cookiesForUrl(const std::string& url) const {
    std::vector<Cookie> out;
    auto address = parseAddress(url);
    if (!address) return out;
    for (auto& c : allLive()) {
        bool hostOk = c.hostOnly ? address->host == c.domain : domainMatches(address->host, c.domain);
        if (!hostOk || !pathMatches(address->path, c.path)) continue;
        if (c.secure && address->scheme != "https") continue;
        out.push_back(std::move(c));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Cookie& a, const Cookie& b) { return a.path.size() > b.path.size(); });
    return out;
}

// Joins the matching cookies as name=value pairs separated by "; ", the Cookie header's form;
// empty when none match.
std::string CookieStore::cookieHeaderForUrl(const std::string& url) const {
    std::string header;
    for (const auto& c : cookiesForUrl(url)) {
        if (!header.empty()) header += "; ";
        header += c.name + "=" + c.value;
    }
    return header;
}

bool CookieStore::setCookie(const std::string& url, const std::string& setCookieValue) {
    auto address = parseAddress(url);
    if (!address) return false;
    Cookie c;
    // The name=value pair is whatever precedes the first ';'; without an '=' the cookie is
    // refused.
    size_t semi = setCookieValue.find(';');
    std::string pair = setCookieValue.substr(0, semi);
    size_t eq = pair.find('=');
    if (eq == std::string::npos) return false;
    c.name = trim(pair.substr(0, eq));
    c.value = trim(pair.substr(eq + 1));
    if (c.name.empty()) return false;
    // A tab, CR or LF would split or end the Netscape line handed to curl, so such a cookie is
    // refused.
    if ((c.name + c.value).find_first_of("\t\r\n") != std::string::npos) return false;
    if (c.name.size() + c.value.size() > kMaxCookieBytes) return false;
    c.domain = address->host;
    // The default path is the request path up to its last slash: /a/b/c gives /a/b, while /x or a
    // path with no slash gives /.
    size_t lastSlash = address->path.rfind('/');
    c.path = lastSlash == 0 || lastSlash == std::string::npos ? "/" : address->path.substr(0, lastSlash);
    std::optional<int64_t> maxAge;
    // Each pass reads the attribute between semi and the next ';'; keys are compared lowercased,
    // and unknown keys are ignored.
    while (semi != std::string::npos) {
        size_t next = setCookieValue.find(';', semi + 1);
        std::string attr =
            setCookieValue.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1);
        semi = next;
        size_t aeq = attr.find('=');
        std::string key = base::asciiLowercase(trim(attr.substr(0, aeq)));
        std::string val = aeq == std::string::npos ? "" : trim(attr.substr(aeq + 1));
        // A Domain that the request host does not lie under refuses the whole cookie; a valid one
        // makes the cookie match subdomains too.
        if (key == "domain" && !val.empty()) {
            std::string d = base::asciiLowercase(val);
            if (d.front() == '.') d.erase(0, 1);
            if (!domainMatches(address->host, d)) return false;
            c.domain = d;
            c.hostOnly = false;
        } else if (key == "path" && val.starts_with("/")) {
            c.path = val;
        } else if (key == "secure") {
            c.secure = true;
        } else if (key == "httponly") {
            c.httpOnly = true;
        } else if (key == "max-age") {
            char* end = nullptr;
            long long v = std::strtoll(val.c_str(), &end, 10);
            if (!val.empty() && end && *end == '\0') maxAge = v;
        } else if (key == "expires" && !maxAge) {
            // curl_getdate gives -1 for a date it cannot read, and the t > 0 check skips it.
            time_t t = curl_getdate(val.c_str(), nullptr);
            if (t > 0) c.expires = t;
        }
    }
    // Checked after the loop because a Path attribute may have replaced the default.
    if (c.path.find_first_of("\t\r\n") != std::string::npos) return false;
    if (maxAge) {
        // A Max-Age of any size from the service: a lifetime past what the clock can count is
        // kept as the latest time it can.
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        const int64_t latest = std::numeric_limits<int64_t>::max();
        // With now 1000, Max-Age 60 gives 1060; Max-Age 0 or below gives 1, a time long past, so
        // the cookie counts as expired. Comparing against latest - now keeps now + maxAge from
        // overflowing.
        c.expires = *maxAge <= 0 ? 1 : *maxAge > latest - now ? latest : now + *maxAge;
    }
    {
        CookieHandle handle;
        handle.command(toLine(c));
    }
    bool mayBePast = false;
    {
        std::lock_guard lock(orderMutex_);
        // Its age counts from now (a cookie set again keeps its own).
        order_.emplace(c.domain + '\t' + c.path + '\t' + c.name, nextOrder_++);
        // The counts grow on every set, a replaced cookie included, so passing a bound only means
        // the store may be over; keepWithinBounds counts again from curl's list.
        mayBePast = ++perSite_[c.domain] > kMaxCookiesPerSite || ++held_ > kMaxCookies;
    }
    if (mayBePast) keepWithinBounds();
    return true;
}

// Removes only cookies whose domain equals host exactly, not those of its subdomains, by erasing
// curl's list and adding the other lines back; lines that do not parse are not added back.
void CookieStore::clearCookies(const std::string& host) {
    std::string h = base::asciiLowercase(host);
    if (!h.empty() && h.front() == '.') h.erase(0, 1);
    CookieHandle handle;
    std::vector<std::string> keep;
    for (const auto& line : handle.lines()) {
        auto c = parseLine(line);
        if (c && c->domain != h) keep.push_back(line);
    }
    handle.command("ALL");
    for (const auto& line : keep)
        handle.command(line);
}

// Empties curl's list together with the store's ages and counts.
void CookieStore::clearAll() {
    CookieHandle().command("ALL");
    std::lock_guard lock(orderMutex_);
    order_.clear();
    perSite_.clear();
    held_ = 0;
}

size_t CookieStore::keepWithinBounds() {
    CookieHandle handle;
    // The lines are read before orderMutex_ is taken; each Held points into this vector, which
    // lives until the function returns.
    const std::vector<std::string> lines = handle.lines();
    std::lock_guard lock(orderMutex_);
    struct Held {
        const std::string* line;
        Cookie cookie;
        uint64_t order;
        bool keep;
    };
    std::vector<Held> held;
    held.reserve(lines.size());
    std::map<std::string, uint64_t> order;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    size_t dropped = 0;
    for (const auto& line : lines) {
        auto c = parseLine(line);
        if (!c) continue;
        // Expired and oversized cookies count as dropped and stay out of held, so the rewrite
        // below leaves them out of curl's list.
        if ((c->expires != 0 && c->expires <= now) || c->name.size() + c->value.size() > kMaxCookieBytes) {
            ++dropped;
            continue;
        }
        // Cookies first seen in the same response are ordered as the store lists them (in the
        // order they were set).
        std::string key = c->domain + '\t' + c->path + '\t' + c->name;
        auto seen = order_.find(key);
        // A cookie with no age (one not set through setCookie) gets a new one. The new map holds
        // only cookies still listed, so ages of vanished cookies are forgotten.
        const uint64_t age = seen != order_.end() ? seen->second : nextOrder_++;
        order.emplace(std::move(key), age);
        held.push_back({&line, std::move(*c), age, true});
    }
    // Newest first: each site keeps its newest, and the store its newest in all.
    std::stable_sort(held.begin(), held.end(),
                     [](const Held& a, const Held& b) { return a.order > b.order; });
    std::map<std::string, size_t> perSite;
    size_t kept = 0;
    for (auto& h : held) {
        // perSite counts every cookie of a site, kept or not, so each site keeps only its
        // kMaxCookiesPerSite newest; a cookie within its site's bound is still dropped once
        // kMaxCookies newer cookies are kept.
        h.keep = ++perSite[h.cookie.domain] <= kMaxCookiesPerSite && kept < kMaxCookies;
        if (h.keep)
            ++kept;
        else
            ++dropped;
    }
    // The counts that setCookie checks restart from what is kept.
    perSite_.clear();
    held_ = 0;
    for (const auto& h : held)
        if (h.keep) {
            ++perSite_[h.cookie.domain];
            ++held_;
        }
    // With nothing dropped, curl's list stays as it is and only the ages are replaced.
    if (dropped == 0) {
        order_.swap(order);
        return 0;
    }
    handle.command("ALL");
    // Kept cookies are added back oldest first, so curl lists them in the order they were set,
    // which the age assignment above relies on for cookies without an age; dropped cookies lose
    // their age.
    for (auto h = held.rbegin(); h != held.rend(); ++h) {
        if (h->keep) {
            handle.command(*h->line);
        } else {
            order.erase(h->cookie.domain + '\t' + h->cookie.path + '\t' + h->cookie.name);
        }
    }
    order_.swap(order);
    return dropped;
}

} // namespace net
