#include "Paths.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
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
fs::path& resourcesOverride() {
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
        if (xdg && *xdg) dir = fs::path(xdg) / "brevanto";
        else {
            const char* home = std::getenv("HOME");
            dir = fs::path(home && *home ? home : "/tmp") / ".local/share/brevanto";
        }
    }
    ensureDir(dir);
    tightenOnce(dir);
    return dir;
}

void Paths::setDataDir(const fs::path& dir) { dataOverride() = dir; }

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
    if (!resourcesOverride().empty()) return resourcesOverride();
    std::string setting = Settings::shared().string("resourcesDir");
    if (!setting.empty()) return setting;
#ifdef BREVANTO_RESOURCES_DIR
    return BREVANTO_RESOURCES_DIR;
#else
    return "resources";
#endif
}

void Paths::setResourcesDir(const fs::path& dir) { resourcesOverride() = dir; }

std::string Paths::safeFileName(const std::string& name) {
    std::string base = name;
    // Both separators: a name from the server may use either.
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos) base = base.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") return "";
    if (base.find('\0') != std::string::npos) return "";
    return base;
}

bool Paths::writeFileAtomically(const fs::path& file, const std::string& data, unsigned mode) {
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

bool Paths::readFile(const fs::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace base
