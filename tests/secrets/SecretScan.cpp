/*
 * Finds secrets in the files a scenario run leaves behind. typedSecrets reads a scenario's tap and
 * type steps into Secret records, and needlesFor turns each record into Needle search strings: the
 * plain text, its enciphered and digest forms, and their percent-encodings, each with a label.
 * labelsFoundIn matches these needles through foundIn; an all-digit needle counts only when no
 * digit touches either end. scanRun adds the run's own session values from defaults.json and
 * searches every file of the run, first removing code-delivery lines from the top-level
 * service.log. checkModes reports files and folders under the data folder whose permissions reach
 * beyond the owner.
 */
#include "SecretScan.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include <sys/stat.h>

#include "QXTools/Category/Calculate.h"
#include "QXTools/QXDesOperation/QXDesOperation.h"
#include "UserManager.h"
#include "base/Paths.h"
#include "base/Value.h"

namespace fs = std::filesystem;

namespace secretscan {

namespace {

// Typed secrets and session values shorter than this never become needles.
constexpr size_t kShortestSecret = 6;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The kind of secret a field asks for, judged by the placeholder (or label) the scenario tapped.
std::optional<Kind> kindOfField(const std::string& tapped) {
    if (contains(tapped, "密码")) return Kind::Password;
    if (contains(tapped, "验证码")) return Kind::Code;
    if (contains(tapped, "身份证")) return Kind::IdNumber;
    if (contains(tapped, "卡号")) return Kind::CardNumber;
    return std::nullopt;
}

const char* nameOf(Kind kind) {
    switch (kind) {
    case Kind::Password:
        return "password";
    case Kind::Code:
        return "code";
    case Kind::IdNumber:
        return "identity number";
    case Kind::CardNumber:
        return "card number";
    }
    return "secret";
}

bool allDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// All-digit needles must not sit inside a longer run of digits. For "123456", the text "x1234567"
// fails because a 7 follows, and "is 123456." matches. The search goes on from at + 1, so each
// later occurrence is also tried.
bool foundIn(const std::string& content, const Needle& needle) {
    if (needle.bytes.empty()) return false;
    for (size_t at = content.find(needle.bytes); at != std::string::npos;
         at = content.find(needle.bytes, at + 1)) {
        if (!needle.digitBounded) return true;
        size_t end = at + needle.bytes.size();
        bool digitBefore = at > 0 && isDigit(content[at - 1]);
        bool digitAfter = end < content.size() && isDigit(content[end]);
        if (!digitBefore && !digitAfter) return true;
    }
    return false;
}

bool readWhole(const fs::path& file, std::string& out) {
    return base::Paths::readFile(file, out);
}

std::string octal(unsigned mode) {
    std::ostringstream s;
    // Keeps the permission and special bits only. A regular file with mode 0100640 gives "640".
    s << std::oct << (mode & 07777);
    return s.str();
}

} // namespace

std::vector<Secret> typedSecrets(const std::string& scenarioText, const std::string& scenarioName) {
    std::vector<Secret> out;
    std::optional<Kind> field;
    Secret pending;
    auto flush = [&] {
        if (pending.text.size() >= kShortestSecret) out.push_back(pending);
        pending = Secret{};
    };
    std::istringstream lines(scenarioText);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::string s = Calculate::trimmingWhitespaceAndNewlines(line);
        // Blank and comment lines are still counted, so typedAt matches the file's line numbers.
        if (s.empty() || s[0] == '#') continue;
        size_t space = s.find(' ');
        std::string verb = s.substr(0, space);
        std::string arg =
            space == std::string::npos ? "" : Calculate::trimmingWhitespaceAndNewlines(s.substr(space + 1));
        if (verb == "type") {
            // Other verbs do not flush, so a pending secret survives them until the next tap or
            // the end.
            if (!field) continue;
            if (pending.text.empty()) {
                pending.kind = *field;
                pending.typedAt = scenarioName + ":" + std::to_string(number);
            }
            pending.text += arg;
            continue;
        }
        // What is typed goes into the field last tapped, whatever steps come between.
        if (verb == "tap") {
            flush();
            field = kindOfField(arg);
        }
    }
    flush();
    return out;
}

std::vector<Needle> needlesFor(const Secret& secret) {
    std::string what = std::string(nameOf(secret.kind)) + " typed at " + secret.typedAt;
    std::vector<Needle> out;
    std::set<std::string> seen;
    auto put = [&](const std::string& bytes, const std::string& form) {
        // Forms that come out empty, or equal to an earlier form of the same secret, are dropped.
        if (bytes.empty() || !seen.insert(bytes).second) return;
        out.push_back({bytes, what + " (" + form + ")", allDigits(bytes)});
    };
    // Each form also as a form field carries it.
    auto add = [&](const std::string& bytes, const std::string& form) {
        put(bytes, form);
        put(Calculate::URLEncodedString(bytes), form + ", percent-encoded");
    };
    add(secret.text, "as typed");
    // As the screens encipher it before sending, and in the session object's CBC form.
    std::string plain = Calculate::trimmingWhitespaceAndNewlines(secret.text);
    // A failed encipherment gives "", which put drops.
    add(QXDesOperation::encryptUseDES(plain, QXDesOperation::appKey(), false).value_or(""),
        "DES ECB, Base64");
    add(QXDesOperation::encryptUseDES(plain, QXDesOperation::appKey(), true).value_or(""), "DES CBC, Base64");
    add(UserManager::desEncode(secret.text), "DES CBC, Base64 with 我");
    std::string digest = Calculate::md5(secret.text);
    add(digest, "MD5");
    // The digest is searched both as returned and upper-cased. If both are equal, the second is
    // dropped as a duplicate.
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](char c) { return char(std::toupper(c)); });
    add(digest, "MD5");
    return out;
}

std::vector<std::string> labelsFoundIn(const std::string& content, const std::vector<Needle>& needles) {
    std::vector<std::string> out;
    for (const auto& needle : needles) {
        // Both MD5 cases carry the same label, so a file holding both is reported once.
        if (foundIn(content, needle) && std::find(out.begin(), out.end(), needle.label) == out.end())
            out.push_back(needle.label);
    }
    return out;
}

std::string withoutCodeDeliveries(const std::string& serviceLog) {
    std::string out;
    std::istringstream lines(serviceLog);
    std::string line;
    while (std::getline(lines, line)) {
        // "<purpose>验证码 <masked phone or e-mail>: <digits>"
        size_t colon = line.rfind(": ");
        bool delivery =
            contains(line, "验证码 ") && colon != std::string::npos && allDigits(line.substr(colon + 2));
        // Each kept line gets a "\n", so the output ends with a newline even if the input did not.
        if (!delivery) out += line + "\n";
    }
    return out;
}

std::vector<Needle> sessionNeedles(const fs::path& defaultsFile) {
    std::vector<Needle> out;
    std::string text;
    base::Value defaults;
    // An unreadable, unparsable or non-object defaults file yields no session needles and no
    // finding.
    if (!readWhole(defaultsFile, text) || !base::parseJson(text, defaults, true) || !defaults.is_object())
        return out;
    for (const char* key : {"UserToken", "JSESSIONID"}) {
        std::string value = base::text(defaults, key);
        if (value.size() >= kShortestSecret)
            out.push_back(
                {value, std::string("session ") + key + " stored in defaults.json", allDigits(value)});
    }
    return out;
}

std::vector<Finding> scanRun(const fs::path& run, const std::vector<Needle>& secrets) {
    std::vector<Finding> out;
    const fs::path defaults = run / "app" / "defaults.json";
    std::vector<Needle> everything = secrets;
    std::vector<Needle> session = sessionNeedles(defaults);
    everything.insert(everything.end(), session.begin(), session.end());

    auto scanFile = [&](const fs::path& file) {
        std::string content;
        if (!readWhole(file, content)) {
            out.push_back({file, "cannot be read"});
            return;
        }
        // Only the service.log at the top of the run is filtered; one in a subfolder is searched
        // whole.
        if (file.filename() == "service.log" && file.parent_path() == run)
            content = withoutCodeDeliveries(content);
        // The session belongs in the defaults; the typed secrets belong nowhere.
        const auto& needles = file == defaults ? secrets : everything;
        for (const auto& label : labelsFoundIn(content, needles))
            out.push_back({file, "holds the " + label});
    };

    // Both logs must exist at the top of the run; a missing one is a finding.
    for (const char* log : {"console.log", "service.log"}) {
        if (fs::exists(run / log))
            scanFile(run / log);
        else
            out.push_back({run / log, "is missing: the run was not kept"});
    }
    std::error_code ec;
    for (fs::recursive_directory_iterator it(run, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        // The top-level logs are skipped here because the loop above already searched them.
        bool log = it.depth() == 0 &&
                   (it->path().filename() == "console.log" || it->path().filename() == "service.log");
        if (!log && it->is_regular_file(ec)) scanFile(it->path());
    }
    // A listing error ends the walk and is reported once for the run.
    if (ec) out.push_back({run, "cannot be listed: " + ec.message()});
    return out;
}

std::vector<Finding> checkModes(const fs::path& dataFolder) {
    std::vector<Finding> out;
    auto check = [&](const fs::path& path) {
        struct stat st {};
        // lstat does not follow links, so a symbolic link is reported as neither a file nor a
        // folder.
        if (::lstat(path.c_str(), &st) != 0) {
            out.push_back({path, "cannot be examined"});
            return;
        }
        if (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) {
            // Any group or other bit is a finding. A file with mode 0644 is reported with "has
            // mode 644".
            if ((st.st_mode & 077) != 0)
                out.push_back({path, std::string("has mode ") + octal(st.st_mode) +
                                         ", open to others than its owner (" +
                                         (S_ISDIR(st.st_mode) ? "0700" : "0600") + " at most)"});
        } else {
            out.push_back({path, "is neither a file nor a folder"});
        }
    };
    // A missing data folder gives one finding and nothing else is checked.
    if (!fs::is_directory(dataFolder)) {
        out.push_back({dataFolder, "is missing"});
        return out;
    }
    check(dataFolder);
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dataFolder, fs::directory_options::none, ec), end;
         !ec && it != end; it.increment(ec))
        check(it->path());
    if (ec) out.push_back({dataFolder, "cannot be listed: " + ec.message()});
    return out;
}

} // namespace secretscan
