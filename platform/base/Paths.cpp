#include "Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Settings.h"

namespace fs = std::filesystem;

namespace base {

namespace {
fs::path& dataOverride() {
    static fs::path p;
    return p;
}
} // namespace

void Paths::ensureDir(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return;
    // Every folder made here is private, the parents made on the way included.
    std::vector<fs::path> missing;
    for (fs::path p = dir; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) == 0) ::chmod(it->c_str(), 0700); // the umask may have taken bits
    }
}

namespace {
// The app's own folders (the data folder, Documents, Caches) are made private the first time a
// process uses them, also when they were found with wider modes (made by hand or by an older
// version): what they hold is the user's.
void tightenOnce(const fs::path& dir) {
    static std::mutex mutex;
    static std::set<std::string> done;
    std::lock_guard lock(mutex);
    if (!done.insert(dir.string()).second) return;
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077))
        ::chmod(dir.c_str(), 0700);
}
} // namespace

fs::path Paths::dataDir() {
    fs::path dir = dataOverride();
    if (dir.empty()) {
        std::string setting = Settings::shared().string("dataDir");
        if (!setting.empty()) dir = setting;
    }
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg && *xdg)
            dir = fs::path(xdg) / "brevanto";
        else {
            const char* home = std::getenv("HOME");
            dir = fs::path(home && *home ? home : "/tmp") / ".local/share/brevanto";
        }
    }
    ensureDir(dir);
    tightenOnce(dir);
    return dir;
}

void Paths::setDataDir(const fs::path& dir) {
    dataOverride() = dir;
}

fs::path Paths::documentsDir() {
    fs::path d = dataDir() / "Documents";
    ensureDir(d);
    tightenOnce(d);
    return d;
}

fs::path Paths::cachesDir() {
    fs::path d = dataDir() / "Caches";
    ensureDir(d);
    tightenOnce(d);
    return d;
}

fs::path Paths::resourcesDir() {
    std::string setting = Settings::shared().string("resourcesDir");
    if (!setting.empty()) return setting;
#ifdef BREVANTO_RESOURCES_DIR
    return BREVANTO_RESOURCES_DIR;
#else
    return "resources";
#endif
}

std::string Paths::safeFileName(const std::string& name) {
    std::string base = name;
    // Both separators: a name from the server may use either.
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return "";
    if (base.find('\0') != std::string::npos) return "";
    return base;
}

bool Paths::writeFileAtomically(const fs::path& file, std::string_view data, unsigned mode) {
    ensureDir(file.parent_path());
    std::string tmpl = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    size_t off = 0;
    while (off < data.size()) {
        ssize_t n = ::write(fd, data.data() + off, data.size() - off);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmpl.c_str());
            return false;
        }
        off += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    if (::rename(tmpl.c_str(), file.c_str()) != 0) {
        ::unlink(tmpl.c_str());
        return false;
    }
    return true;
}

Paths::Read Paths::read(const fs::path& file, std::string& out, size_t maxBytes, bool followLink) {
    out.clear();
    struct stat before {};
    if ((followLink ? ::stat(file.c_str(), &before) : ::lstat(file.c_str(), &before)) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Read::Missing : Read::Failed;
    if (!S_ISREG(before.st_mode)) return Read::NotRegular;
    if (uint64_t(before.st_size) > maxBytes) return Read::TooLarge;
    // Opened without following a link and without waiting, then checked again: what was looked at
    // may have been replaced in between.
    const int fd =
        ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (fd < 0) return errno == ELOOP ? Read::NotRegular : errno == ENOENT ? Read::Missing : Read::Failed;
    struct stat st {};
    Read result = Read::Ok;
    if (::fstat(fd, &st) != 0) {
        result = Read::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        result = Read::NotRegular;
    } else if (uint64_t(st.st_size) > maxBytes) {
        result = Read::TooLarge;
    } else {
        // Up to one byte past the bound, for a file that grows while it is read.
        out.resize(size_t(st.st_size) + 1);
        size_t got = 0;
        for (;;) {
            if (got == out.size()) {
                if (out.size() > maxBytes) break;
                out.resize(std::min(maxBytes + 1, out.size() * 2 + 4096));
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = Read::Failed;
                break;
            }
            if (n == 0) break;
            got += size_t(n);
        }
        out.resize(got);
        if (result == Read::Ok && got > maxBytes) result = Read::TooLarge;
    }
    ::close(fd);
    if (result != Read::Ok) out.clear();
    return result;
}

bool Paths::readFile(const fs::path& file, std::string& out, size_t maxBytes) {
    return read(file, out, maxBytes) == Read::Ok;
}

} // namespace base
