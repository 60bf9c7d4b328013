#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/core/engine.h"

namespace platform {

namespace {
WriteHook g_writeHook = nullptr;

// Files keepAside could not move: left as they are until the program ends.
std::mutex g_heldMutex;
std::set<std::string>& heldPaths() {
    static std::set<std::string> held;
    return held;
}

// The canonical form of `path`, or the empty string (errno set) when it cannot be resolved.
std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (!::realpath(path.c_str(), buffer)) return "";
    return buffer;
}

// The number of a kept copy name: ".damaged" is 1, ".damaged-N" is N; 0 for any other suffix.
int damagedNumber(const std::string& suffix) {
    if (suffix == ".damaged") return 1;
    if (suffix.rfind(".damaged-", 0) != 0 || suffix.size() == 9 || suffix.size() > 18) return 0;
    int n = 0;
    for (size_t i = 9; i < suffix.size(); ++i) {
        if (suffix[i] < '0' || suffix[i] > '9') return 0;
        n = n * 10 + (suffix[i] - '0');
    }
    return n;
}

bool allDigits(const std::string& s, size_t from, size_t to) {
    if (from >= to || to - from > 19) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// True for the suffix of a temporary file: ".tmp" (older versions), or ".tmp.P.N" of one write.
bool isTemporarySuffix(const std::string& suffix) {
    if (suffix == ".tmp") return true;
    if (suffix.rfind(".tmp.", 0) != 0) return false;
    const size_t dot = suffix.find('.', 5);
    return dot != std::string::npos && allDigits(suffix, 5, dot) && allDigits(suffix, dot + 1, suffix.size());
}

// Files in the folder of `path` whose names are its name followed by a suffix `accept` takes.
template <class Accept>
std::vector<std::pair<std::string, std::string>> siblingsOf(const std::string& path, Accept accept) {
    std::vector<std::pair<std::string, std::string>> out;  // (suffix, full name)
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "/" : dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) continue;
        const std::string suffix = name.substr(base.size());
        if (accept(suffix)) out.emplace_back(suffix, path + suffix);
    }
    return out;
}

// The kept copies of `path`, by number.
std::vector<std::pair<int, std::string>> damagedCopies(const std::string& path) {
    std::vector<std::pair<int, std::string>> out;
    for (auto& [suffix, full] : siblingsOf(path, [](const std::string& s) { return damagedNumber(s) != 0; }))
        out.emplace_back(damagedNumber(suffix), full);
    std::sort(out.begin(), out.end());
    return out;
}

// A temporary file beside `path` made afresh for one write, never reached through a link; its
// name goes to `temp`. -1 with errno set when none could be made.
int createTemporary(const std::string& path, std::string& temp) {
    static std::atomic<unsigned> writes{0};
    for (int tries = 0; tries < 100; ++tries) {
        // Each write its own name: two writers never share one, and a name left by a dead process
        // of the same id is simply passed over.
        temp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(writes++);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// rename() that fails rather than replace an existing file.
bool renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: the check and the rename are two steps, fine for one game.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool hookAllows(WriteStage stage, const std::string& path) { return !g_writeHook || g_writeHook(stage, path); }

std::string stripTrailingSeparators(std::string dir) {
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string reason(const std::string& what, const std::string& path, int err) {
    return what + " '" + path + "': " + std::strerror(err);
}

// Writes every byte, retrying short writes and interruptions.
bool writeAll(int fd, const std::vector<uint8_t>& bytes, int& err) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename durable: the directory entry itself must reach the disk.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return path.substr(0, slash);
}
}  // namespace

std::string storageDirectory(const EngineConfig& config) {
    if (!config.dataDir.empty()) return stripTrailingSeparators(config.dataDir);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return stripTrailingSeparators(xdg) + "/isle-conquest";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return stripTrailingSeparators(home) + "/.local/share/isle-conquest";
    return "isle-conquest";  // no home at all: beside the working directory
}

std::string storageDirectory() { return storageDirectory(Engine::current().config()); }

Status isStorageRelativePath(const std::string& path) {
    auto fail = [&](const char* text) { return Status::failure(Fault::Invalid, path, text); };
    if (path.empty() || path[0] != '/') return fail("it must begin with '/' to name a file inside the storage directory");
    if (path.find('\0') != std::string::npos) return fail("it contains a NUL byte");
    if (path.back() == '/') return fail("it names a directory, not a file");
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty()) return fail("it has an empty component ('//')");
        if (part == "." || part == "..") return fail("it has a '.' or '..' component");
        start = end + 1;
    }
    return {};
}

Status isUsableStorageDirectory(const std::string& dir) {
    auto fail = [&](const std::string& text) { return Status::failure(Fault::Failed, dir, text); };
    std::string probe = dir.empty() ? "/" : dir;
    struct stat st {};
    bool missing = false;
    while (::stat(probe.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return fail("the data directory '" + dir + "' cannot be reached: " + std::strerror(errno));
        // A link that leads nowhere is there, so nothing can be made in its place.
        struct stat link {};
        if (::lstat(probe.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            return fail("the data directory '" + dir + "' cannot be made: '" + probe + "' is a symbolic link that leads nowhere");
        missing = true;
        auto slash = probe.rfind('/');
        probe = slash == std::string::npos ? "." : slash == 0 ? "/" : probe.substr(0, slash);
    }
    if (!S_ISDIR(st.st_mode))
        return fail(missing ? "the data directory '" + dir + "' cannot be made: '" + probe + "' is not a directory"
                            : "the data directory '" + dir + "' is not a directory");
    if (::access(probe.c_str(), (missing ? 0 : R_OK) | W_OK | X_OK) != 0)
        return fail(missing ? "the data directory '" + dir + "' cannot be made in '" + probe + "': " + std::strerror(errno)
                            : "the data directory '" + dir + "' cannot be read and written: " + std::strerror(errno));
    return {};
}

StorageDirectoryClaim::~StorageDirectoryClaim() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

Result<std::unique_ptr<StorageDirectoryClaim>> claimStorageDirectory(const std::string& dir) {
    auto fail = [&](const std::string& text) { return Status::failure(Fault::Failed, dir, text); };
    if (Status usable = isUsableStorageDirectory(dir); !usable) return usable;
    const std::string at = dir.empty() ? "/" : dir;
    std::error_code ec;
    std::filesystem::create_directories(at, ec);
    if (ec) return fail("the data directory '" + dir + "' cannot be made: " + ec.message());
    int fd = ::open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail(reason("cannot open the data directory", dir, errno));
    // The lock is on the directory itself, so it leaves no file behind and dies with the process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
        ::close(fd);
        return fail("the data directory '" + dir + "' is in use by another running game");
    }
    return {std::make_unique<StorageDirectoryClaim>(fd)};
}

bool isReservedStorageName(const std::string& path) {
    if (path == "/prefs.json") return true;
    const std::string name = path.substr(path.rfind('/') + 1);
    for (size_t at = name.find(".tmp"); at != std::string::npos; at = name.find(".tmp", at + 1))
        if (isTemporarySuffix(name.substr(at))) return true;
    for (size_t at = name.find(".damaged"); at != std::string::npos; at = name.find(".damaged", at + 1))
        if (damagedNumber(name.substr(at))) return true;
    return false;
}

Status staysInside(const std::string& dir, const std::string& full) {
    auto fail = [&](const std::string& text) { return Status::failure(Fault::Invalid, full, text); };
    const std::string root = realPath(dir.empty() ? "/" : dir);
    if (root.empty()) return {};  // no directory yet: nothing in it can be a link
    // The deepest part of `full` that exists decides: what is not there yet is made inside it.
    std::string probe = full;
    for (;;) {
        struct stat st {};
        if (::lstat(probe.c_str(), &st) == 0) break;
        auto slash = probe.rfind('/');
        if (slash == std::string::npos || probe.size() <= dir.size()) return {};
        probe.resize(slash);
    }
    const std::string real = realPath(probe);
    if (real.empty()) return fail("'" + probe + "' is a symbolic link that leads nowhere");
    const std::string inside = root == "/" ? "/" : root + "/";
    if (real != root && real.compare(0, inside.size(), inside) != 0)
        return fail("'" + probe + "' leads out of the data directory (to '" + real + "')");
    return {};
}

Result<std::vector<uint8_t>> readFile(const std::string& path, size_t limit) {
    auto fail = [&](Fault fault, const std::string& text) { return Status::failure(fault, path, text); };
    const auto missing = [&] { return fail(Fault::Missing, "no file '" + path + "'"); };
    // Looked at before it is opened: opening a FIFO for reading waits for a writer for ever.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return missing();
        return fail(Fault::Failed, reason("cannot open", path, errno));
    }
    if (S_ISDIR(st.st_mode)) return fail(Fault::Failed, "'" + path + "' is a directory, not a file");
    if (!S_ISREG(st.st_mode)) return fail(Fault::NotRegular, "'" + path + "' is not a regular file (a FIFO, a device or a socket)");
    // No blocking and no terminal taken over, should the name have changed since the look.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return missing();
        return fail(Fault::Failed, reason("cannot open", path, errno));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(Fault::NotRegular, "'" + path + "' is not a regular file");
    }
    const std::string tooLarge = "'" + path + "' is larger than " + std::to_string(limit) + " bytes";
    if (static_cast<uint64_t>(st.st_size) > limit) {
        ::close(fd);
        return fail(Fault::Failed, tooLarge);
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail(Fault::Failed, reason("cannot read", path, err));
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > limit) {  // it grew while being read
            ::close(fd);
            return fail(Fault::Failed, tooLarge);
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto fail = [&](const std::string& text) { return Status::failure(Fault::Failed, path, text); };
    const std::string dir = parentOf(path);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot create the directory '" + dir + "': " + ec.message());
    if (isHeld(path)) return fail("'" + path + "' holds a damaged file that could not be moved aside; it is left as it is");
    std::string temp;
    int fd = createTemporary(path, temp);
    if (fd < 0) return fail(reason("cannot create", temp, errno));
    int err = 0;
    bool ok = hookAllows(WriteStage::Writing, path) ? writeAll(fd, bytes, err) : (err = ENOSPC, false);
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(reason("cannot write", temp, err));
    }
    if (!hookAllows(WriteStage::TempWritten, path)) return fail("the write of '" + path + "' was interrupted before the rename");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return fail(reason("cannot replace", path, err));
    }
    syncDirectory(dir);
    hookAllows(WriteStage::Replaced, path);
    return {};
}

Status writeOutputFile(const std::string& path, const std::string& text) {
    std::string temp;
    auto fail = [&](int err) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return Status::failure(Fault::Failed, path, path + ": cannot write: " + std::strerror(err));
    };
    int fd = createTemporary(path, temp);
    if (fd < 0) {
        temp.clear();  // not ours to remove
        return fail(errno);
    }
    int err = 0;
    bool ok = writeAll(fd, std::vector<uint8_t>(text.begin(), text.end()), err);
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) return fail(err);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
    return {};
}

bool removeLeftoverTemporary(const std::string& path) {
    bool removed = false;
    for (auto& [suffix, temp] : siblingsOf(path, isTemporarySuffix)) {
        struct stat st {};
        if (::lstat(temp.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        removed |= ::unlink(temp.c_str()) == 0;
    }
    return removed;
}

Result<std::string> keepAside(const std::string& path) {
    auto copies = damagedCopies(path);
    std::string aside;
    int err = 0;
    // Numbers only grow, so the newest copy always has the highest; a name taken meanwhile is skipped.
    for (int n = copies.empty() ? 1 : copies.back().first + 1, tries = 0; tries < 100; ++n, ++tries) {
        const std::string name = n == 1 ? path + ".damaged" : path + ".damaged-" + std::to_string(n);
        if (renameNoReplace(path, name)) {
            aside = name;
            break;
        }
        err = errno;
        if (err != EEXIST && err != ENOTEMPTY) break;
    }
    if (aside.empty()) {
        hold(path);
        return Status::failure(Fault::Failed, path, reason("cannot rename", path, err));
    }
    copies.emplace_back(0, aside);
    for (size_t i = 0; i + kDamagedCopiesKept < copies.size(); ++i) {
        std::error_code ec;
        std::filesystem::remove_all(copies[i].second, ec);
    }
    return aside;
}

bool isHeld(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    return heldPaths().count(path) != 0;
}

void hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_heldMutex);
    heldPaths().insert(path);
}

void setWriteHookForTesting(WriteHook hook) { g_writeHook = hook; }

}  // namespace platform
