#pragma once
// The web pages and images of the stand-in: fixed pages listed in web/pages.json (about, help,
// notices, agreements, the red-envelope rules), the per-product pages (income calculator and
// project introduction) filled from the store, and the PNG images under web/images.
#include <map>
#include <string>

namespace service {

class Api;

class Pages {
public:
    explicit Pages(std::string webDir);
    bool load(std::string& error);

    struct Answer {
        bool found = false;
        std::string body;
        std::string contentType;
    };
    // The page or image for a GET of `path`; the store is read for the product pages.
    Answer answer(const std::string& path, Api& api) const;

private:
    std::string readFile(const std::string& relative) const;
    std::string productPage(const std::string& templateName, const std::string& borrowEid, Api& api) const;

    std::string webDir_;
    std::map<std::string, std::string> pages_; // path → file under pages/
};

} // namespace service
