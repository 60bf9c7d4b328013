// Level generator: what the sections share while they write one level scene.
// A section reads its own key of the layout file and appends objects; later sections find what
// earlier ones made (islands, ids of town halls, ...) in the Level.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/type_builder.h"
#include "platform/scene_io/scene_builder.h"

namespace levelgen {

using platform::json;

// A layout file that cannot be used; what() is one line naming the file and the key path. Thrown
// by the sections, turned into a platform::Status at the generator's edge (generate.h).
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Level;

// One object of the layout file, read by key. Every key a section reads is marked; keys that no
// section read are reported as unknown when the level is done (they are nearly always typos).
class Section {
public:
    Section(Level& level, const json* value, std::string path) : level_(&level), value_(value), path_(std::move(path)) {}

    bool has(const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    int integer(const std::string& key, int fallback) const;
    bool flag(const std::string& key, bool fallback) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    std::vector<double> numbers(const std::string& key, std::vector<double> fallback) const;  // same length as fallback
    std::vector<std::pair<double, double>> points(const std::string& key) const;             // [[x, z], ...], required
    Section child(const std::string& key) const;             // an object; absent reads as empty
    std::vector<Section> list(const std::string& key) const; // a list of objects; absent reads as empty
    const std::string& path() const { return path_; }
    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

private:
    const json* get(const std::string& key) const;
    Level* level_;
    const json* value_;  // an object, or null for an absent section
    std::string path_;
};

// A piece of ground made by the islands section.
struct Island {
    std::string id;           // scene id of its ground object
    double x = 0, z = 0;      // where its outline's origin sits in the world
    double top = 1;           // world height of its walkable top
    std::vector<std::pair<double, double>> outline;  // (x, z) corners, from the origin
};

// A rock or reef made by the obstacles section, with its object's pose (so a look can sit under it).
struct SeaObstacle {
    std::string id;
    double x = 0, y = 0, z = 0, yaw = 0;  // the object's position and turn
    double scaleX = 1, scaleY = 1, scaleZ = 1;
    double halfX = 0, halfZ = 0, top = 0;  // what shows above the sea: a footprint (round for a rock) up to `top`
    bool round = false;                    // a rock's upright cylinder (halfX its radius), else a reef's box
};

class Level {
public:
    Level(std::string name, std::string sourceName, json layout);

    const std::string name;        // "level1": the prefix of its mesh names
    const std::string sourceName;  // the layout file, for messages
    const json layout;

    Section section(const std::string& key);

    std::string assetDir;          // prefabs come from here (a section that loads what is made so far)

    // ---- what the sections write ----
    int buildIndex = -1;
    std::vector<std::string> layers{"Default", "Player", "Ground", "UI", "Boat", "Army", "Enemy"};
    json objects = json::array();
    std::map<std::string, json> meshes;  // mesh name ("level1/home") -> mesh file contents
    void add(json object) { objects.push_back(std::move(object)); }
    // A mesh of this level: `local` ("home") becomes "level1/home"; returns the full name.
    std::string addMesh(const std::string& local, json contents);

    // ---- what earlier sections made for later ones ----
    Island home;
    std::vector<Island> enemies;                                 // in layout order
    std::map<std::string, std::vector<std::string>> ids;         // named id lists ("townHalls", ...)
    std::vector<SeaObstacle> seaObstacles;                       // rocks, then reefs, in layout order

    // ---- bookkeeping of the layout keys ----
    void markRead(const std::string& path) { read_.insert(path); }
    void checkAllRead() const;  // throws LayoutError for the first key nobody read

private:
    std::set<std::string> read_;
};

}  // namespace levelgen
