/*
 * Turns an httplib request into the service's form map, its uploaded files and single cookie
 * values. parseForm decodes a form-encoded body into pairs. requestFields then merges in the query
 * and the nameless multipart parts without overwriting, and collects the named parts as files.
 * requestCookie scans the raw Cookie header.
 */
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include "RequestParsing.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "base/TextCoding.h"

namespace service {

namespace {

// Form encoding: "+" is a blank; a "%" that starts no escape stays as it is.
std::string percentDecode(std::string_view s) {
    return *base::percentDecode(s, {.plusIsSpace = true, .rejectMalformed = false});
}

} // namespace

std::map<std::string, std::string> parseForm(const std::string& body) {
    std::map<std::string, std::string> form;
    size_t start = 0;
    // The test uses <= so the last piece is read even with no trailing "&". Empty pieces from "&&"
    // or an empty body are skipped: "a=1&&b" gives a="1" and b="".
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string_view pair(body.data() + start, end - start);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string key = percentDecode(pair.substr(0, eq));
            std::string value = eq == std::string_view::npos ? "" : percentDecode(pair.substr(eq + 1));
            form[key] = value;
        }
        start = end + 1;
    }
    return form;
}

RequestFields requestFields(const httplib::Request& req) {
    RequestFields fields;
    // The type is lowercased and matched as a prefix, so "Application/X-WWW-Form-Urlencoded;
    // charset=UTF-8" still counts.
    if (base::asciiLowercase(req.get_header_value("Content-Type"))
            .rfind("application/x-www-form-urlencoded", 0) == 0) {
        fields.form = parseForm(req.body);
    }
    for (const auto& [k, v] : req.params)
        fields.form.emplace(k, v);
    for (const auto& [name, part] : req.files) {
        if (part.filename.empty()) {
            fields.form.emplace(name, part.content);
        } else {
            fields.files.push_back({part.name, part.filename, part.content_type, part.content});
        }
    }
    return fields;
}

std::string requestCookie(const httplib::Request& req, const std::string& name) {
    std::string all = req.get_header_value("Cookie");
    size_t pos = 0;
    // Leading blanks of each cookie are trimmed and the first match wins. Matching on "name="
    // keeps a cookie named JSESSIONIDX from matching JSESSIONID.
    while (pos < all.size()) {
        size_t end = all.find(';', pos);
        if (end == std::string::npos) end = all.size();
        std::string part = all.substr(pos, end - pos);
        size_t first = part.find_first_not_of(' ');
        if (first != std::string::npos) part = part.substr(first);
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        pos = end + 1;
    }
    return "";
}

} // namespace service
