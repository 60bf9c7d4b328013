// Preferences: a small persistent key-value store (integers and floats) in the storage directory.
// Changes stay in memory until save(), which writes the file atomically.
//
// The file is <storage directory>/prefs.json: {"ints": {"Level": 4}, "floats": {"coin": 12.5}}
// (a float that is not finite is written as "nan", "inf" or "-inf"). Each engine has its own store,
// read from the file on first use. A file that cannot be read as such is logged, kept aside (see
// keepAside in files.h: prefs.json.damaged, then .damaged-2, ...), and the store starts empty; when
// it cannot be moved, it stays as it is and no save replaces it during the run. A temporary file
// left by a cut-short save is removed, and a prefs.json that is a link out of its directory is not read.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/storage/files.h"

namespace platform {

class Log;

class Preferences {
public:
    // A store backed by `file`, loaded now; problems go to `log`, which must outlive the store.
    Preferences(std::string file, Log& log);

    // A key holds one kind of value: setting an integer replaces a float of that key and back.
    void setInt(const std::string& key, int v);
    // The key's integer, or `fallback` when it is missing or holds a float.
    int getInt(const std::string& key, int fallback = 0) const;
    void setFloat(const std::string& key, float v);
    // The key's float, or `fallback` when it is missing or holds an integer.
    float getFloat(const std::string& key, float fallback = 0) const;
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes the store; false (and a log line) when the file could not be written.
    bool save();

    const std::string& file() const { return file_; }

    // The current engine's store (<storage directory>/prefs.json), made on first use.
    static Preferences& get();

private:
    void load();

    std::string file_;
    Log* log_;
    std::map<std::string, std::variant<int, float>> values_;
};

class Engine;
// Gives `engine` its store, made on first use (so an engine that never touches preferences never
// creates the storage directory).
void installPreferences(Engine& engine);

}  // namespace platform
