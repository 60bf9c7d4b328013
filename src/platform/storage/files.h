// Files in the storage directory: where it is, whole-file reads, atomic replacement, and keeping a
// damaged file aside. Everything is synchronous and meant for small files (preferences, saves).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct EngineConfig;

// The storage directory: `config.dataDir` when set, else $XDG_DATA_HOME/isle-conquest (an absolute
// XDG_DATA_HOME only), else ~/.local/share/isle-conquest. Never ends with a separator (the root
// directory is the empty string). Not created here: writes create it on demand.
std::string storageDirectory(const EngineConfig& config);
// Same, for the current engine.
std::string storageDirectory();

// True when `path`, appended to the storage directory as it stands, names a file inside it: it
// begins with '/', has no "." or ".." component, no empty component, no NUL byte and does not end
// with '/'. Otherwise false, with the reason in `why`.
bool isStorageRelativePath(const std::string& path, std::string* why = nullptr);

enum class FileStatus {
    Ok,       // read whole
    Missing,  // no file of that name
    Failed,   // it exists but could not be read (permissions, a directory, an I/O error)
};

// Reads the whole file into `bytes`.
FileStatus readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error = nullptr);

bool fileExists(const std::string& path);

// Replaces the file at `path` with `bytes` so that a crash or a full disk leaves either the old
// content or the new one, never a mix: the bytes go to `path + ".tmp"` in the same directory, are
// flushed to the disk, and the temporary file is renamed over the old one. Missing parent
// directories are created. Returns false with the reason in `error`; the old file is then untouched.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

// Renames a file that cannot be used to `path + ".damaged"` (replacing an older one there) so that
// nothing is lost. Returns the new name, or the empty string (reason in `error`) when it stays put.
std::string keepAside(const std::string& path, std::string* error = nullptr);

// ---- test hook ----
// Called at each stage of writeFileAtomically; returning false makes the write stop there:
//   Writing      before the bytes go out: the write fails as on a full disk (temporary file removed);
//   TempWritten  the temporary file is complete and flushed: the write stops as if the program
//                died here (the temporary file stays, the target is untouched).
// nullptr restores normal writing.
enum class WriteStage { Writing, TempWritten };
using WriteHook = bool (*)(WriteStage stage, const std::string& path);
void setWriteHookForTesting(WriteHook hook);

}  // namespace platform
