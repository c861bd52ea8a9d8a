#include "ShareLink.h"

#include <cstring>

#include "BaseRequest.h"
#include "QXTools/Category/Calculate.h"

namespace ShareLink {

namespace {

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters a URL holds as they are (RFC 3986: unreserved, sub-delimiters, ":", "@", "/", "?"
// and, between the parts, "#"); every other byte, UTF-8 bytes included, is escaped.
bool standsAsItIs(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("-._~!$&'()*+,;=:@/?", c) != nullptr;
}

// `part` with what a URL cannot hold escaped; an escape already there ("%20") is kept.
std::string escapedPart(const std::string& part) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '%' && i + 2 < part.size() && isHex(part[i + 1]) && isHex(part[i + 2])) {
            out += c;
        } else if (standsAsItIs(c)) {
            out += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

} // namespace

std::string linkWithBasePath(const std::string& basePath, const std::string& code) {
    std::string path = basePath, query, fragment;
    if (size_t hash = path.find('#'); hash != std::string::npos) {
        fragment = path.substr(hash + 1);
        path.erase(hash);
    }
    if (size_t mark = path.find('?'); mark != std::string::npos) {
        query = path.substr(mark + 1);
        path.erase(mark);
    }
    // A path that does not start with "/" would run into the host ("@other.host" would make it
    // the user part of another host's address).
    if (!path.empty() && path.front() != '/') path.insert(0, "/");
    std::string link = BaseRequest::serviceHost() + escapedPart(path) + "?";
    if (!query.empty()) link += escapedPart(query) + "&";
    link += "u=" + Calculate::URLEncodedString(code);
    if (!fragment.empty()) link += "#" + escapedPart(fragment);
    return link;
}

} // namespace ShareLink
