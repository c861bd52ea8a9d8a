// The stand-in service's endpoints with the form fields a client chooses: every route's handler,
// with and without a session, given the fields (and an uploaded file) the input names, as the
// service calls it once a request has been read and its fields passed the UTF-8 check. The state
// the calls change (users, balances, codes, locks) is made anew every few hundred inputs.
//
// Input: two bytes that pick the route (by its index in the endpoint table) and the caller (none,
// the demo user, the new user; bit 2: a file part named "file" of the rest), then fields as
// "key=value" pieces separated by '&' (no percent decoding: any byte may stand in them).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "Api.h"
#include "FuzzInput.h"
#include "Service.h"

namespace {

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t length = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (length == 0 || i + length > s.size()) return false;
        uint32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        for (size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

std::unique_ptr<service::Api> freshApi() {
    service::Api::Options options;
    options.desKey = "HVNTKYEW";
    options.fixedCode = "246810";
    options.console = [](const std::string&) {};
    options.baseUrl = [] { return std::string("https://127.0.0.1:8443"); };
    auto api = std::make_unique<service::Api>(options);
    std::string error;
    if (!api->store.load(service::defaultDataDir(), 1767225600, error)) __builtin_trap();
    return api;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static std::unique_ptr<service::Api> api;
    static size_t calls = 0;
    if (!api || ++calls % 300 == 0) api = freshApi();
    if (size < 2) return 0;
    const size_t route = data[0] % api->endpoints.size();
    auto endpoint = api->endpoints.begin();
    std::advance(endpoint, static_cast<std::ptrdiff_t>(route));
    std::string_view rest = fuzz::text(data + 2, size - 2);

    service::Call call;
    call.path = endpoint->first;
    const int who = data[1] % 3;
    if (who > 0) {
        const std::string phone = who == 1 ? "13800138000" : "13900139000";
        auto [id, token] = api->openSession(phone);
        call.user = api->store.user(phone);
        call.sessionId = id;
    }
    if (endpoint->second.needsSession && !call.user) return 0;
    if (data[1] & 4) {
        const size_t cut = rest.find('&');
        call.files.push_back({"file", "a.jpg", "image/jpeg", std::string(rest.substr(0, cut))});
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    while (!rest.empty()) {
        const size_t end = rest.find('&');
        const std::string_view piece = rest.substr(0, end);
        const size_t eq = piece.find('=');
        const std::string key(piece.substr(0, eq));
        const std::string value(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
        // The service refuses fields that are not UTF-8 before any endpoint sees them.
        if (!validUtf8(key) || !validUtf8(value)) return 0;
        call.form[key] = value;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    service::Reply reply;
    try {
        reply = endpoint->second.handle(call);
        (void)reply.body.dump();
    } catch (const std::exception&) {
        // The server would answer 500 and go on, but an endpoint that throws on a client's fields
        // is a fault: it counts as a finding.
        __builtin_trap();
    }
    if (!call.sessionId.empty()) api->closeSession(call.sessionId);
    return 0;
}
