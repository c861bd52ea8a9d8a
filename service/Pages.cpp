/*
 * Serves GET requests for fixed HTML pages, per-product pages and PNG images out of the web
 * directory given to the constructor. load reads pages.json and keeps its path-to-file map in
 * pages_, which answer consults after handling /images/. Paths in the two product-page forms go to
 * productPage, which fills a template from a product or, failing that, a transfer found in the
 * store. Placeholders are filled through fill with HTML-escaped text, and an empty body means not
 * found, whether the file was missing, empty or the id unknown.
 */
#include "Pages.h"

#include <fstream>
#include <sstream>

#include "Api.h"
#include "base/TextCoding.h"

namespace service {

namespace {

// Replaces every {{key}} of the template by the escaped value.
std::string fill(std::string page, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        std::string marker = "{{" + key + "}}";
        std::string escaped = base::escapeHtml(value);
        // The next search starts after the inserted text, so a value containing its own marker is
        // not expanded again and the loop ends.
        for (size_t pos = page.find(marker); pos != std::string::npos;
             pos = page.find(marker, pos + escaped.size())) {
            page.replace(pos, marker.size(), escaped);
        }
    }
    return page;
}

// A file name taken from a request path: letters, digits, '_', '-' and one '.', nothing else.
bool safeName(const std::string& name) {
    // A leading dot is rejected and exactly one dot is required, and '/' is never allowed. A name
    // therefore cannot reach other directories and must carry an extension, as in "about.html".
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    int dots = 0;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
        if (c == '.') ++dots;
    }
    return dots == 1;
}

// "/prefix/<id>.app" → id, or "" when the path has another form.
std::string idIn(const std::string& path, const std::string& prefix) {
    // The length test ensures the id is at least one character: "/p/x.app" with prefix "/p/"
    // yields "x", while "/p/.app" yields "".
    if (path.rfind(prefix, 0) != 0 || path.size() <= prefix.size() + 4) return "";
    if (path.compare(path.size() - 4, 4, ".app") != 0) return "";
    std::string id = path.substr(prefix.size(), path.size() - prefix.size() - 4);
    return id.find('/') == std::string::npos ? id : "";
}

} // namespace

Pages::Pages(std::string webDir) : webDir_(std::move(webDir)) {}

std::string Pages::readFile(const std::string& relative) const {
    std::ifstream in(webDir_ + "/" + relative, std::ios::binary);
    // An unopenable file and an empty file both give "", and every caller treats "" as not found.
    if (!in) return "";
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

bool Pages::load(std::string& error) {
    Value index;
    if (!base::parseJson(readFile("pages.json"), index, false) || !index.is_object()) {
        error = "cannot read " + webDir_ + "/pages.json";
        return false;
    }
    for (const auto& [path, file] : base::entry(index, "pages").items()) {
        // Entries whose file is not a string or fails safeName are dropped silently; load still
        // succeeds.
        if (file.is_string() && safeName(file.get<std::string>())) pages_[path] = file.get<std::string>();
    }
    return true;
}

std::string Pages::productPage(const std::string& templateName, const std::string& borrowEid,
                               Api& api) const {
    Value* p = api.store.product(borrowEid);
    std::map<std::string, std::string> values;
    if (p) {
        Value info = api.answers.borrowInfo(*p);
        for (const char* key :
             {"borrowTitle", "companyName", "rate", "borrowTimeLimit", "borrowSum", "minAmount", "repayType",
              "publishTime", "endTime", "borrowStatus", "tenderProgressRate"}) {
            values[key] = base::text(info, key);
        }
        values["unit"] = base::text(info, "isDay") == "2" ? "个月" : "天";
        values["intro"] = base::text(*p, "intro");
        values["purpose"] = base::text(*p, "purpose");
        values["safeguard"] = base::text(*p, "safeguard");
        bool months = base::text(*p, "isDay") == "2";
        int term = base::intValue(*p, "borrowTimeLimit");
        double rate = base::doubleValue(*p, "rate");
        for (int yuan : {1, 5, 10}) {
            // Each figure uses yuan * 1000000 cents as principal. For example, at rate 12 over 6
            // months, 1000000 cents earns 60000 cents, written "600.00".
            Cents principal = static_cast<Cents>(yuan) * 1000000;
            Cents interest = interestOf(principal, rate, months ? term : 0, months ? 0 : term);
            values["income" + std::to_string(yuan)] = formatAmount(interest);
        }
    } else if (Value* t = api.store.transfer(borrowEid)) {
        // A transfer is used only when no product has this id.
        Value d = api.answers.transferDetail(*t);
        values["borrowTitle"] = base::text(d, "borrow_title");
        values["companyName"] = base::text(d, "companyName");
        values["rate"] = base::text(d, "rate");
        values["borrowTimeLimit"] = base::text(d, "daysBetween");
        values["unit"] = base::text(d, "isDay") == "2" ? "个月" : "天";
        values["borrowSum"] = base::text(d, "borrowSum");
        values["repayType"] = base::text(d, "repaymentStyle");
        values["intro"] = "本项目为债权转让项目，转让价格" + base::text(d, "transferMoney") +
                          "元，到期债权价值" + base::text(d, "prepareAmount") + "元。";
        values["minAmount"] = base::text(d, "transferMoney");
        // The loan's purpose and safeguard are those of the product the claim comes from.
        const Value* loan = api.store.product(base::text(*t, "borrowEid"));
        values["purpose"] = loan ? base::text(*loan, "purpose") : "";
        values["safeguard"] = loan ? base::text(*loan, "safeguard") : "";
        // For a transfer, all three income figures are the same gain: the claim's value at
        // maturity less its transfer price, whatever the sum invested.
        Cents gain = Store::cents(*t, "prepareAmountCents") - Store::cents(*t, "transferMoneyCents");
        for (const char* k : {"income1", "income5", "income10"})
            values[k] = formatAmount(gain);
    } else {
        return "";
    }
    std::string page = readFile("pages/" + templateName);
    // A missing template gives an empty page, even when the product exists.
    return page.empty() ? "" : fill(page, values);
}

Pages::Answer Pages::answer(const std::string& path, Api& api) const {
    Answer a;
    if (path.rfind("/images/", 0) == 0) {
        std::string name = path.substr(8);
        // Only names ending in ".png" are read. With safeName's single dot, that means a plain
        // "name.png"; other names return found false with no content type.
        if (safeName(name) && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            a.body = readFile("images/" + name);
            a.found = !a.body.empty();
            a.contentType = "image/png";
        }
        return a;
    }
    auto it = pages_.find(path);
    if (it != pages_.end()) {
        std::string page = readFile("pages/" + it->second);
        // Fixed pages have only the site's tel filled in; any other marker stays as written.
        std::map<std::string, std::string> values{{"tel", base::text(api.store.site(), "tel")}};
        a.body = fill(page, values);
    } else if (std::string id = idIn(path, "/appcontent/toShowBorrowInfo/"); !id.empty()) {
        a.body = productPage("calculator.html", id, api);
    } else if (std::string id2 = idIn(path, "/appBorrowTender/toShowBorrowInfoMore/"); !id2.empty()) {
        a.body = productPage("product.html", id2, api);
    }
    a.found = !a.body.empty();
    a.contentType = "text/html; charset=utf-8";
    return a;
}

} // namespace service
