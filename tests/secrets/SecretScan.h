#pragma once
// Looks for secrets a headless scenario typed in what its run left behind: the app's console, the
// stand-in service's log and every file the app wrote. A secret counts in every form the client
// could have let out: as typed, DES-enciphered the way passwords travel (ECB and the CBC form with
// its "我" variant, as Base64 and percent-encoded), and as an MD5 digest.
#include <filesystem>
#include <string>
#include <vector>

namespace secretscan {

enum class Kind { Password, Code, IdNumber, CardNumber };

struct Secret {
    std::string text;
    Kind kind{Kind::Password};
    // "scenario.txt:LINE" of the `type` step; findings name this, never the secret itself.
    std::string typedAt;
};

// The secrets a scenario types: the text of the `type` steps after a `tap` on a field whose
// placeholder asks for a password, a code, an identity number or a card number (every `type` step
// until the next `tap` adds to one text). Texts shorter than six characters are left out: no
// such field takes fewer, and short texts turn up by chance.
std::vector<Secret> typedSecrets(const std::string& scenarioText, const std::string& scenarioName);

struct Needle {
    std::string bytes;
    // What was found, for the report: "trade password typed at withdraw.txt:35 (DES ECB, Base64)".
    std::string label;
    // All digits: a match touching another digit is part of a longer number, not the secret.
    bool digitBounded{false};
};

// Every form of `secret` worth looking for, enciphered with the app's key (setting "desKey").
std::vector<Needle> needlesFor(const Secret& secret);

// The labels of the needles found in `content`, each once.
std::vector<std::string> labelsFoundIn(const std::string& content, const std::vector<Needle>& needles);

// The stand-in service has no SMS gateway: it shows each code it sends on its console instead
// ("短信验证码 139****9000: 246810"). Those lines are the code's delivery, not a leak; this drops them.
std::string withoutCodeDeliveries(const std::string& serviceLog);

struct Finding {
    std::filesystem::path file;
    std::string what;
};

// The session token and identifier the app stored in `defaultsFile` (defaults.json), as needles:
// they belong in that file and nowhere else.
std::vector<Needle> sessionNeedles(const std::filesystem::path& defaultsFile);

// Scans one kept run: console.log, service.log and every file under its other folders. The data
// folder is `run/app`; its defaults.json may hold the session (not the typed secrets).
std::vector<Finding> scanRun(const std::filesystem::path& run, const std::vector<Needle>& secrets);

// The data folder and every folder in it must be 0700 at most, every file 0600 at most.
std::vector<Finding> checkModes(const std::filesystem::path& dataFolder);

} // namespace secretscan
