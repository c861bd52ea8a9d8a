// The readers of what lies on disk between runs, which a person or another program may have
// changed: the settings (the user's settings.json and BREVANTO_* variables over the built-in file)
// and the user defaults (defaults.json in the data folder, moved aside when damaged), each read
// back with every reader the app uses.
//
// Input: a first byte that picks the file (even: settings.json, odd: defaults.json), then its text.
// Everything is written to a scratch folder of the harness's own, never to the user's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "FuzzInput.h"
#include "base/Settings.h"
#include "base/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

// The scratch folder lives as long as the process: it is removed at exit by a handler that keeps
// its own copy of the name (the function's static is destroyed before that handler runs).
const fs::path& scratch() {
    static const fs::path dir = [] {
        std::string tmpl = (fs::temp_directory_path() / "brevanto-fuzz-state-XXXXXX").string();
        const char* made = ::mkdtemp(tmpl.data());
        fs::path d = made ? fs::path(made) : fs::temp_directory_path() / "brevanto-fuzz-state";
        fs::create_directories(d / "config" / "brevanto");
        fs::create_directories(d / "data");
        ::setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (d / "data").c_str(), 1);
        // A number the files define, set from the environment too.
        ::setenv("BREVANTO_REQUEST_TIMEOUT", "15", 1);
        static const std::string* const made_copy = new std::string(d.string());
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(*made_copy, ec);
        });
        return d;
    }();
    return dir;
}

void write(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    if (size == 0) return 0;
    const fs::path& dir = scratch();
    const std::string_view text = fuzz::text(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        write(dir / "config" / "brevanto" / "settings.json", text);
        auto& settings = base::Settings::shared();
        settings.load();
        for (const auto& key : settings.keys()) {
            (void)settings.string(key);
            (void)settings.integer(key);
            (void)settings.number(key);
            (void)settings.boolean(key);
            (void)settings.fileValue(key);
        }
        (void)settings.number("requestTimeout", 60);
    } else {
        const fs::path folder = dir / "data" / "state";
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder, ec);
        write(folder / "defaults.json", text);
        auto& defaults = base::UserDefaults::standard();
        defaults.reload(folder);
        for (auto it = defaults.all().begin(); it != defaults.all().end(); ++it) {
            (void)defaults.stringForKey(it.key());
            fuzz::readLikeAScreen(defaults.objectForKey(it.key()));
        }
        for (const char* key : {"userInfo", "JSESSIONID", "UserToken", "gesture", "userPhone"})
            (void)defaults.stringForKey(key);
    }
    return 0;
}
