// Files in the storage directory: where it is, whole-file reads, atomic replacement, and keeping a
// damaged file aside. Everything is synchronous and meant for small files (preferences, saves).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/status.h"

namespace platform {

struct EngineConfig;

// The storage directory: `config.dataDir` when set, else $XDG_DATA_HOME/isle-conquest (an absolute
// XDG_DATA_HOME only), else ~/.local/share/isle-conquest. Never ends with a separator (the root
// directory is the empty string). Not created here: writes create it on demand.
std::string storageDirectory(const EngineConfig& config);
// Same, for the current engine.
std::string storageDirectory();

// True when `dir` can serve as the storage directory: it is a directory the program may read and
// write, or it is missing and could be made (its nearest existing parent is such a directory).
// Otherwise a failure naming the reason (a symbolic link that leads nowhere is no directory).
// Creates nothing.
Status isUsableStorageDirectory(const std::string& dir);

// One running game's hold on its storage directory, released when destroyed (or when the process
// dies, however it dies). While it is held, claimStorageDirectory of the same directory fails, in
// this process or another.
class StorageDirectoryClaim {
public:
    explicit StorageDirectoryClaim(int fd) : fd_(fd) {}
    ~StorageDirectoryClaim();
    StorageDirectoryClaim(const StorageDirectoryClaim&) = delete;
    StorageDirectoryClaim& operator=(const StorageDirectoryClaim&) = delete;

private:
    int fd_;
};
// Makes `dir` usable for one game: checks it as isUsableStorageDirectory does, creates it when it
// is missing and locks it, so that two games never interleave their saves. A failure naming the
// reason when it cannot be used or another game holds it. A file system that cannot lock is used
// without the lock.
Result<std::unique_ptr<StorageDirectoryClaim>> claimStorageDirectory(const std::string& dir);

// True when `path`, appended to the storage directory as it stands, names a file inside it: it
// begins with '/', has no "." or ".." component, no empty component, no NUL byte and does not end
// with '/'. Otherwise a failure naming the reason.
Status isStorageRelativePath(const std::string& path);

// The largest file readFile takes by default: the files the game keeps are far smaller.
constexpr size_t kStorageFileLimit = size_t{16} << 20;

// The whole file; only a regular file of at most `limit` bytes is read. A failure's fault is
// Missing (no file of that name), NotRegular (a FIFO, a device or a socket: never opened) or
// Failed (it exists but could not be read: permissions, a directory, too large, an I/O error).
Result<std::vector<uint8_t>> readFile(const std::string& path, size_t limit = kStorageFileLimit);

bool fileExists(const std::string& path);

// True when `path` (storage-relative, as above) names a file the storage keeps for itself: the
// preferences ("/prefs.json"), the temporary file of an atomic write (a name ending ".tmp" or
// ".tmp.P.N" with P and N numbers), or a kept damaged copy (ending ".damaged" or ".damaged-N").
// Such names are not for game files.
bool isReservedStorageName(const std::string& path);

// True when `full`, a file inside the directory `dir`, stays inside it once every symbolic link on
// the way is followed (a link to elsewhere, or one leading nowhere, does not). Otherwise a failure
// naming the reason. Links inside the directory are fine, and so is `dir` itself being a link.
Status staysInside(const std::string& dir, const std::string& full);

// Replaces the file at `path` with `bytes` so that a crash or a full disk leaves either the old
// content or the new one, never a mix: the bytes go to a temporary file of the write's own,
// `path + ".tmp.<pid>.<n>"` in the same directory (created afresh, never through a link), are
// flushed to the disk, and the temporary file is renamed over the old one. Missing parent
// directories are created. A failure names the reason; the old file is then untouched. A path
// held (see keepAside, hold) is never replaced.
Status writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// The same replacement for a file the run hands out (a state dump, a recording): a fresh temporary
// file beside it, renamed over it, never written through a planted link. No folder is made and
// nothing is flushed to the disk. A failure's message is "<path>: cannot write: <reason>".
Status writeOutputFile(const std::string& path, const std::string& text);

// Removes the temporary files of `path` left behind when writes were cut short (the old file is
// still whole): `path + ".tmp"` and every `path + ".tmp.<pid>.<n>"`. True when there was one.
// Only for a storage directory this game holds (claimStorageDirectory): another game's write in
// progress would look the same.
bool removeLeftoverTemporary(const std::string& path);

// How many damaged copies of one file are kept; the oldest beyond this are removed.
constexpr int kDamagedCopiesKept = 5;

// Renames a file that cannot be used out of the way so that nothing is lost: the first copy is
// `path + ".damaged"`, later ones `path + ".damaged-2"`, "-3", ... (never replacing one); only the
// newest kDamagedCopiesKept are kept. Returns the new name, or a failure naming the reason when it
// stays put: the path is then held for the rest of the run (writeFileAtomically refuses it), so
// that the only copy of the player's bytes is never written over.
Result<std::string> keepAside(const std::string& path);
// True when keepAside could not move the file at `path` during this run, or it was held.
bool isHeld(const std::string& path);
// Leaves the file at `path` as it is for the rest of the run: writeFileAtomically refuses it.
void hold(const std::string& path);

// ---- test hook ----
// Called at each stage of writeFileAtomically; returning false makes the write stop there:
//   Writing      before the bytes go out: the write fails as on a full disk (temporary file removed);
//   TempWritten  the temporary file is complete and flushed: the write stops as if the program
//                died here (the temporary file stays, the target is untouched);
//   Replaced     the new file is in place: the return value is ignored (a hook that ends the
//                process here shows a kill just after the write).
// nullptr restores normal writing.
enum class WriteStage { Writing, TempWritten, Replaced };
using WriteHook = bool (*)(WriteStage stage, const std::string& path);
void setWriteHookForTesting(WriteHook hook);

}  // namespace platform
