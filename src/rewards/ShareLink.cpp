#include "ShareLink.h"

#include "BaseRequest.h"
#include "QXTools/Category/Calculate.h"

namespace ShareLink {

namespace {

// Each segment escaped on its own; the slashes between them stay.
std::string escapedPath(const std::string& path) {
    if (path.empty()) return {};
    std::string out;
    if (path.front() != '/') out.push_back('/');
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        out += Calculate::URLEncodedString(path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        out.push_back('/');
        start = slash + 1;
    }
    return out;
}

} // namespace

std::string linkWithBasePath(const std::string& basePath, const std::string& code) {
    return BaseRequest::serviceHost() + escapedPath(basePath) + "?u=" + Calculate::URLEncodedString(code);
}

} // namespace ShareLink
