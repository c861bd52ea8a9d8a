// The cookie store's reading of Set-Cookie fields a service sends (name, value, Domain, Path,
// Max-Age, Expires, Secure, HttpOnly) and its matching of the cookies kept to later addresses.
//
// Input: lines; the first picks the address the answer came from (one of a few, by its first
// byte), every other line is one Set-Cookie value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "net/CookieStore.h"

namespace {

const char* const kAddresses[] = {
    "https://127.0.0.1:8443/appUserCorrelation/login.app",
    "https://www.example.com/a/b/page.html",
    "http://example.com/",
    "https://sub.deep.example.com:444/path;x?q=1#f",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    std::string_view input = fuzz::text(data, size);
    auto& store = net::CookieStore::shared();
    store.clearAll();
    const size_t first = input.find('\n');
    const std::string_view head = input.substr(0, first);
    const char* from = kAddresses[(head.empty() ? 0 : uint8_t(head[0])) % std::size(kAddresses)];
    input = first == std::string_view::npos ? std::string_view() : input.substr(first + 1);
    for (int lines = 0; !input.empty() && lines < 64; ++lines) {
        const size_t end = input.find('\n');
        (void)store.setCookie(from, std::string(input.substr(0, end)));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    for (const char* to : kAddresses) {
        (void)store.cookiesForUrl(to);
        (void)store.cookieHeaderForUrl(to);
    }
    (void)store.allCookies();
    store.clearCookies("example.com");
    store.clearAll();
    return 0;
}
