#include "ShareLink.h"

#include "BaseRequest.h"
#include "QXTools/Category/Calculate.h"
#include "base/TextCoding.h"

namespace ShareLink {

namespace {

// Characters a URL holds as they are besides letters and digits (RFC 3986: unreserved,
// sub-delimiters, ":", "@", "/", "?" and, between the parts, "#").
constexpr std::string_view kStandsAsItIs = "-._~!$&'()*+,;=:@/?";

// `part` with what a URL cannot hold escaped, UTF-8 bytes included; an escape already there
// ("%20") is kept.
std::string escapedPart(const std::string& part) {
    return base::percentEncode(part, kStandsAsItIs, base::ExistingEscapes::Keep);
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
