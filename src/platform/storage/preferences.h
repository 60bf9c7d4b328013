// Preferences: a small persistent key-value store (integers and floats) in the storage directory.
// Changes stay in memory until save(), which writes the file atomically.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace platform {

class Preferences {
public:
    void setInt(const std::string& key, int v);
    int getInt(const std::string& key, int fallback = 0) const;
    void setFloat(const std::string& key, float v);
    float getFloat(const std::string& key, float fallback = 0) const;
    bool hasKey(const std::string& key) const;
    void deleteAll();
    // Writes the store; false (and a log line) when the file could not be written.
    bool save();

    // The current engine's store.
    static Preferences& get();
};

// The storage directory: --data-dir, else the user's data directory; created on demand.
// Never ends with a separator.
std::string storageDirectory();

}  // namespace platform
