/*
 * Turns a GameData into record bytes and back, and keeps those bytes in a file. The
 * GAME_DATA_MEMBERS list drives the type table, the copy out and the copy in, so position i means
 * the same member in all three. Load resolves the name, reads and decodes, and falls back to
 * defaults that it writes through Save; when an unusable file cannot be moved away, it returns
 * before that write. Save resolves the name again, encodes and replaces the file, logging its own
 * failures.
 */
#include "game/progress/SaveManager.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/storage/binary_record.h"
#include "platform/storage/files.h"

namespace record = platform::record;

const std::string SaveManager::libraryName = "IsleConquest, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

namespace {
// Has no general body, so a listed member that is neither bool nor int32_t breaks the build
// instead of being stored under a wrong type.
template <class T> constexpr record::Primitive primitiveOf();
template <> constexpr record::Primitive primitiveOf<bool>() { return record::Primitive::Boolean; }
template <> constexpr record::Primitive primitiveOf<int32_t>() { return record::Primitive::Int32; }

struct MemberType {
    const char* name;
    record::Primitive type;
};
#define GAME_DATA_MEMBER_TYPE(type, name, init) MemberType{#name, primitiveOf<type>()},
// The stored name is the member's spelling in the source. Renaming, reordering or adding a member
// therefore changes the file format, and decode turns down files written before the change.
const std::array<MemberType, GameData::memberCount> kMembers{{GAME_DATA_MEMBERS(GAME_DATA_MEMBER_TYPE)}};
#undef GAME_DATA_MEMBER_TYPE

// Widens each member to int32_t, true becoming 1, so that one array can carry both types; kMembers
// keeps the real type beside it.
std::array<int32_t, GameData::memberCount> valuesOf(const GameData& d) {
#define GAME_DATA_VALUE(type, name, init) static_cast<int32_t>(d.name),
    return {GAME_DATA_MEMBERS(GAME_DATA_VALUE)};
#undef GAME_DATA_VALUE
}

GameData fromValues(const std::array<int32_t, GameData::memberCount>& v) {
    GameData d;
    size_t i = 0;
// The index advances once per listed member, so values must arrive in list order, as valuesOf and
// decode supply them. For a bool member, any non-zero value reads as true.
#define GAME_DATA_ASSIGN(type, name, init) d.name = static_cast<type>(v[i++]);
    GAME_DATA_MEMBERS(GAME_DATA_ASSIGN)
#undef GAME_DATA_ASSIGN
    return d;
}

// Moves an unusable file out of the way so that the fresh save neither fails nor destroys it.
// False when it could not be moved: it then stays as it is and nothing is written over it.
bool setAside(const std::string& full, const std::string& problem) {
    const platform::Result<std::string> aside = platform::keepAside(full);
    platform::log().error("save file '" + full + "' " + problem + "; starting from defaults, " +
                          (aside ? "the old file is kept as '" + *aside + "'"
                                 : "and it could not be moved aside (" + aside.status().message() +
                                       "): it is left as it is, and not written over"));
    return aside.ok();
}
}  // namespace

std::vector<uint8_t> SaveManager::encode(const GameData& data) {
    record::Object o{libraryName, "GameData", {}};
    auto values = valuesOf(data);
    for (size_t i = 0; i < kMembers.size(); ++i) o.members.push_back({kMembers[i].name, kMembers[i].type, values[i]});
    return record::encode(o);
}

platform::Result<GameData> SaveManager::decode(const std::vector<uint8_t>& bytes) {
    // The failure carries no file name because decode sees only bytes; Load adds the name when it
    // logs the reason.
    auto fail = [](const std::string& text) { return platform::Status::failure(platform::Fault::Invalid, "", text); };
    const platform::Result<record::Object> decoded = record::decode(bytes);
    if (!decoded) return decoded.status();
    const record::Object& o = *decoded;
    if (o.className != "GameData") return fail("it holds a '" + o.className + "', not a GameData");
    // Checked before the loop, which indexes the decoded members up to kMembers.size() and would
    // run past the end of a shorter record.
    if (o.members.size() != kMembers.size())
        return fail("it has " + std::to_string(o.members.size()) + " members, GameData has " + std::to_string(kMembers.size()));
    std::array<int32_t, GameData::memberCount> values{};
    for (size_t i = 0; i < kMembers.size(); ++i) {
        if (o.members[i].name != kMembers[i].name)
            return fail("member " + std::to_string(i + 1) + " is '" + o.members[i].name + "', expected '" + kMembers[i].name + "'");
        if (o.members[i].type != kMembers[i].type) return fail("member '" + o.members[i].name + "' has the wrong type");
        values[i] = o.members[i].value;
    }
    return fromValues(values);
}

platform::Result<std::string> SaveManager::fullName(const std::string& fileName) {
    auto refuse = [&](const std::string& why) {
        return platform::Status::failure(platform::Fault::Invalid, fileName, "save file name '" + fileName + "' refused: " + why);
    };
    if (platform::Status relative = platform::isStorageRelativePath(fileName); !relative) return refuse(relative.message());
    if (platform::isReservedStorageName(fileName))
        return refuse("it names a file the game keeps for itself (the preferences, a temporary file or a damaged copy)");
    const std::string dir = platform::storageDirectory();
    // The two parts are joined without a separator, so the name's leading '/' does that job:
    // "/data" and "/save.bin" give "/data/save.bin". This check needs the joined path, while the
    // ones above look at the name alone.
    if (platform::Status inside = platform::staysInside(dir, dir + fileName); !inside) return refuse(inside.message());
    return dir + fileName;
}

GameData SaveManager::Load(const std::string& fileName) {
    const platform::Result<std::string> name = fullName(fileName);
    if (!name) {
        platform::log().error(name.status().message());
        return GameData{};
    }
    const std::string& full = *name;
    // Done before the read, so that leftovers go whatever state the save file itself is in.
    platform::removeLeftoverTemporary(full);
    const platform::Result<std::vector<uint8_t>> bytes = platform::readFile(full);
    if (bytes) {
        const platform::Result<GameData> data = decode(*bytes);
        if (data) return *data;
        // A failed move ends the load here, because the Save below would otherwise replace the
        // very file that was to be kept.
        if (!setAside(full, "is not a GameData record (" + data.status().message() + ")")) return GameData{};
    } else if (bytes.status().fault() == platform::Fault::NotRegular) {
        // Not ours to move or replace: the run goes on from defaults and leaves it be.
        platform::hold(full);
        platform::log().error("save file '" + full + "' not read (" + bytes.status().message() +
                              "); starting from defaults, it is left as it is, and not written over");
        return GameData{};
    } else if (bytes.status().fault() != platform::Fault::Missing) {
        // A missing file is the ordinary first start and goes straight on to the fresh save; other
        // read faults are handled like a damaged record.
        if (!setAside(full, "cannot be read (" + bytes.status().message() + ")")) return GameData{};
    }
    GameData fresh;
    // A failed write does not fail the load: Save logs it and the run continues on the defaults in
    // memory.
    Save(fresh, fileName);
    return fresh;
}

bool SaveManager::Save(const GameData& data, const std::string& fileName) {
    const platform::Result<std::string> full = fullName(fileName);
    if (!full) {
        platform::log().error(full.status().message());
        return false;
    }
    if (platform::Status written = platform::writeFileAtomically(*full, encode(data)); !written) {
        platform::log().error("save file not written, the old one is unchanged: " + written.message());
        return false;
    }
    return true;
}
