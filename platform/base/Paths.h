#pragma once
// The data folder (defaults, Documents, Caches) and the resources folder.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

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
    // Makes `dir` and the parents it lacks, each with mode 0700, when missing.
    static void ensureDir(const std::filesystem::path& dir);
    // `name` reduced to its last component; "" when nothing usable is left ("..", "/", "").
    static std::string safeFileName(const std::string& name);
    // Writes `data` to `file` atomically (temp file in the same folder + rename) with `mode`. A link
    // at `file` is replaced, never written through.
    static bool writeFileAtomically(const std::filesystem::path& file, std::string_view data,
                                    unsigned mode = 0600);

    // The longest file read by default: as long as the longest answer the app takes, from which
    // whatever it keeps in the data folder comes.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    // What reading a file found.
    enum class Read {
        Ok,         // a regular file, read whole
        Missing,    // nothing at that path
        NotRegular, // a link (unless followed), a folder, a FIFO, a device or a socket: not read
        TooLarge,   // a regular file longer than the bound: not read
        Failed,     // it could not be opened or read
    };
    // Reads `file` into `out` when it is a regular file of at most `maxBytes` bytes. A link at
    // `file` is not followed unless `followLink` (the folders on the way are); anything but a
    // regular file is refused before it is opened, and opened without waiting (a FIFO never holds
    // the caller), so no reader of the data folder hangs on, or reads without end from, whatever
    // was put in a file's place.
    static Read read(const std::filesystem::path& file, std::string& out, size_t maxBytes = kMaxFileBytes,
                     bool followLink = false);
    // read() is Ok.
    static bool readFile(const std::filesystem::path& file, std::string& out,
                         size_t maxBytes = kMaxFileBytes);
};

} // namespace base
