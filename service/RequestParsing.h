#pragma once
// Reading what a request brings: its form fields (form-encoded body, query, multipart parts), its
// uploaded files and its cookies.
#include <map>
#include <string>
#include <vector>

#include "Api.h"

namespace httplib {
struct Request;
}

namespace service {

// The fields of an application/x-www-form-urlencoded body: "+" is a blank, escapes are decoded (a
// "%" that starts none stays as it is), a pair without "=" has the empty value, and a later repeat
// of a key wins.
std::map<std::string, std::string> parseForm(const std::string& body);

// The fields a request brings: a form-encoded body's fields (a later repeat of a key wins), then
// the query's and the multipart parts without a file name (an earlier field of the same name
// wins); the parts with a file name are the uploaded files.
struct RequestFields {
    std::map<std::string, std::string> form;
    std::vector<UploadedFile> files;
};
RequestFields requestFields(const httplib::Request& req);

// The value of the cookie `name` in the request's Cookie field ("" when it has none).
std::string requestCookie(const httplib::Request& req, const std::string& name);

} // namespace service
