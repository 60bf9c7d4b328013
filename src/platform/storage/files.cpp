#include "platform/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/engine.h"

namespace platform {

namespace {
WriteHook g_writeHook = nullptr;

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

bool isStorageRelativePath(const std::string& path, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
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
    return true;
}

FileStatus readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return FileStatus::Missing;
        if (error) *error = reason("cannot open", path, errno);
        return FileStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = "'" + path + "' is not a regular file";
        return FileStatus::Failed;
    }
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            if (error) *error = reason("cannot read", path, err);
            return FileStatus::Failed;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return FileStatus::Ok;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string dir = parentOf(path);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create the directory '" + dir + "': " + ec.message();
        return false;
    }
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = reason("cannot create", temp, errno);
        return false;
    }
    int err = 0;
    bool ok = hookAllows(WriteStage::Writing, path) ? writeAll(fd, bytes, err) : (err = ENOSPC, false);
    if (ok && ::fsync(fd) != 0) ok = false, err = errno;
    if (::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        ::unlink(temp.c_str());
        if (error) *error = reason("cannot write", temp, err);
        return false;
    }
    if (!hookAllows(WriteStage::TempWritten, path)) {
        if (error) *error = "the write of '" + path + "' was interrupted before the rename";
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        if (error) *error = reason("cannot replace", path, err);
        return false;
    }
    syncDirectory(dir);
    return true;
}

std::string keepAside(const std::string& path, std::string* error) {
    const std::string aside = path + ".damaged";
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        if (error) *error = reason("cannot rename", path, errno);
        return "";
    }
    return aside;
}

void setWriteHookForTesting(WriteHook hook) { g_writeHook = hook; }

}  // namespace platform
