// SaveManager: reads and writes the save file, one GameData record in the binary record format
// (platform/storage/binary_record.h) with the class name "GameData" and the library name
// SaveManager::libraryName. The default record is 203 + libraryName.size() bytes.
//
// The full file name is the storage directory immediately followed by `fileName`, which must begin
// with '/' and stay inside the directory (no "." or ".." parts); any other name is refused with a
// log line and nothing is written; so is a name the storage keeps for itself (the preferences, a
// ".tmp", ".tmp.P.N" or ".damaged" name) and one that leads out of the directory through a symbolic link.
// A file that exists but is not exactly this record (damaged, truncated, another class, other
// member names or types, trailing bytes) is logged with the reason, kept aside (<name>.damaged,
// then .damaged-2, ...; see platform::keepAside) and treated like a missing file; when it cannot be
// moved, the run goes on from defaults in memory and the file is left as it is, and so is a FIFO,
// a device or a socket in its place (never opened). Temporary files left by cut-short saves are
// removed when the file is loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/progress/GameData.h"
#include "platform/core/status.h"

class SaveManager {
public:
    // Identity of the code that declares GameData, written in the library record.
    // The reader accepts any library name; the class, members and types must match.
    static const std::string libraryName;

    // The record in the file; when there is none (or it was unusable) the defaults, which are
    // also written so that a first start leaves a file behind.
    static GameData Load(const std::string& fileName);
    // Replaces the file with the record, atomically. False (and a log line) when it could not be
    // written; the old file then stays as it was.
    static bool Save(const GameData& data, const std::string& fileName);

    static std::vector<uint8_t> encode(const GameData& data);
    // The record, or a failure naming the reason when the bytes are not exactly one GameData record.
    static platform::Result<GameData> decode(const std::vector<uint8_t>& bytes);
    // Storage directory + fileName, or the refusal "save file name '<fileName>' refused: <why>"
    // (Load and Save log it).
    static platform::Result<std::string> fullName(const std::string& fileName);
};
