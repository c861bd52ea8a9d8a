#pragma once
// The data folder (defaults, Documents, Caches) and the resources folder.
#include <filesystem>
#include <string>

namespace base {

class Paths {
public:
    // The data folder: --data-dir / setting "dataDir", else $XDG_DATA_HOME/brevanto, else
    // ~/.local/share/brevanto. Created with mode 0700; one found with wider modes is set to 0700
    // the first time a process uses it (Documents and Caches alike).
    static std::filesystem::path dataDir();
    static void setDataDir(const std::filesystem::path& dir);
    static std::filesystem::path documentsDir();
    static std::filesystem::path cachesDir();
    // resources/ of the project (setting "resourcesDir" overrides the built-in location).
    static std::filesystem::path resourcesDir();
    static void setResourcesDir(const std::filesystem::path& dir);
    // Makes `dir` and the parents it lacks, each with mode 0700, when missing.
    static void ensureDir(const std::filesystem::path& dir);
    // `name` reduced to its last component; "" when nothing usable is left ("..", "/", "").
    static std::string safeFileName(const std::string& name);
    // Writes `data` to `file` atomically (temp file in the same folder + rename) with `mode`.
    static bool writeFileAtomically(const std::filesystem::path& file, const std::string& data, unsigned mode = 0600);
    static bool readFile(const std::filesystem::path& file, std::string& out);
};

} // namespace base
