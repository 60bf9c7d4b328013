/*
 * Turns layout files into scene and mesh texts, and compares or writes those texts under the asset
 * directory. For each layout, a fixed table of section functions fills one shared Level in turn;
 * its objects are then tidied, wrapped in a scene document, loaded back through the engine as a
 * check, and formatted. The inner helpers throw LayoutError, which the public entry points for
 * generating and for checking the level count turn into a status. The results stay in memory as
 * OutputFile entries, so staleness checks and writing work from the same bytes. Staleness is an
 * exact byte comparison, so a change to key order or number formatting makes existing files stale.
 */
#include "levelgen/generate.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <set>

#include "levelgen/sections.h"
#include "platform/core/engine.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_json.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/scene_loader.h"
#include "platform/storage/files.h"
#include "game/progress/LevelManager.h"

namespace levelgen {

namespace fs = std::filesystem;

namespace {

// One row of the table below: `key` picks the layout section that is handed to `build`. The steps
// talk to each other only through the Level. For instance, garrison loops over
// level.ids["townHalls"], so it would place nothing if it ran before that list was filled.
struct SectionStep {
    const char* key;
    void (*build)(Level&, const Section&);
};

// Order matters: later sections use what earlier ones made (islands first, managers last).
const SectionStep kSections[] = {
    {"islands", islands}, {"obstacles", obstacles}, {"home_island", homeIsland}, {"enemy_islands", enemyIslands}, {"garrison", garrison},
    {"hero", hero},       {"boat", boat},              {"camera", camera},               {"ui", ui},
    {"combat", combat},   {"managers", managers},    {"guidance", guidance},         {"scenery", scenery},
    {"houses", houses},
};

// Loads the finished document the way a scene is loaded, in a throwaway engine, and throws
// LayoutError on the first failure. Required fields are checked last because that check needs the
// loaded scene.
void validate(const Level& level, const json& doc, const std::string& sceneSource, const std::string& assetDir) {
    platform::EngineConfig config;
    config.assetDir = assetDir;
    platform::Engine engine(config);
    auto* library = engine.get<platform::MeshLibrary>();
    // This run's meshes go into the library before the scene is read, since they may not be on
    // disk yet or may be there in an older form.
    for (const auto& [name, contents] : level.meshes) {
        platform::Result<platform::Mesh> mesh = platform::parseMesh(contents, "meshes/" + name + ".json");
        if (!mesh) throw LayoutError(mesh.status().message());
        library->put(name, std::move(mesh).value());
    }
    const auto scene = platform::readSceneJson(engine, doc, sceneSource);
    if (!scene) throw LayoutError(scene.status().message());  // the loader's one line as it stands
    if (platform::Status s = platform::checkRequiredFields(**scene, sceneSource); !s) throw LayoutError(s.message());
}

// The generator's edge: the sections report by throwing, so that a key path deep inside a section
// needs no status passed up by hand; here that becomes the status.
template <class F>
auto layoutStatus(const std::string& source, F body) -> decltype(body()) {
    // Only LayoutError becomes a status; another exception, such as one from std::filesystem,
    // passes through to the caller. The body's return type must be constructible from a Status.
    try {
        return body();
    } catch (const LayoutError& e) {
        return platform::Status::failure(platform::Fault::Invalid, source, e.what());
    }
}

// Scene objects in one key order, defaults left out (active, enabled, empty fields), so that the
// generated files read like hand-written ones.
json tidyObject(const json& o) {
    static const char* const order[] = {"prefab", "id", "name", "tag", "layer", "active", "parent", "transform", "components", "overrides"};
    json out = json::object();
    for (const char* key : order) {
        auto it = o.find(key);
        if (it == o.end()) continue;
        // Only a true `active` is left out; false has to stay, as it is what hides an object at
        // load.
        if (std::string(key) == "active" && *it == true) continue;
        if (std::string(key) == "components" && it->empty()) continue;
        if (std::string(key) == "components") {
            json list = json::array();
            for (const json& c : *it) {
                json tidy = json::object();
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if ((f.key() == "enabled" && f.value() == true) || (f.key() == "fields" && f.value().empty())) continue;
                    tidy[f.key()] = f.value();
                }
                list.push_back(std::move(tidy));
            }
            out[key] = std::move(list);
            continue;
        }
        out[key] = *it;
    }
    // Keys missing from `order` are kept and follow the listed ones, so a new key is not lost. A
    // true `active` was skipped above and is therefore absent from `out`, so it has to be excluded
    // again here.
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!out.contains(it.key()) && !(it.key() == "active" && it.value() == true)) out[it.key()] = it.value();
    return out;
}

// Shortest text that reads back as the same value. 1.1f widened to double is 1.10000002384...,
// which survives the trip through float and prints as 1.1; the double 1.1 does not survive it and
// is printed as a double, also 1.1.
std::string number(const json& j) {
    char buf[64];
    if (j.is_number_integer()) return j.dump();
    const double d = j.get<double>();
    // Floats that went through a float field print as the float they are (1.1f as 1.1).
    const float f = static_cast<float>(d);
    std::to_chars_result r = static_cast<double>(f) == d ? std::to_chars(buf, buf + sizeof buf, f)
                                                         : std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    // Negative zero would otherwise print as "-0", giving two spellings of the same position.
    if (s == "-0") s = "0";
    return s;
}

// The whole value on one line, built recursively so that nested numbers also go through number().
// Strings, booleans and null use the library's own dump, which does the quoting and escaping.
std::string inlineForm(const json& j) {
    if (j.is_number()) return number(j);
    if (j.is_object()) {
        if (j.empty()) return "{}";
        std::string s = "{ ";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) s += ", ";
            first = false;
            s += json(it.key()).dump() + ": " + inlineForm(it.value());
        }
        return s + " }";
    }
    if (j.is_array()) {
        if (j.empty()) return "[]";
        std::string s = "[";
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + inlineForm(j[i]);
        return s + "]";
    }
    return j.dump();
}

// Appends `j` to `out`, broken over lines only where needed. `indent` is that of the line the
// value starts on, `column` the place where its text begins. After `"id": ` at indent 2 the column
// is 8, which leaves 92 characters for the one-line form. Scalars and empty containers are never
// broken, however long.
void format(const json& j, size_t indent, size_t column, std::string& out) {
    const std::string one = inlineForm(j);
    if (!j.is_structured() || j.empty() || column + one.size() <= 100) {
        out += one;
        return;
    }
    const std::string pad(indent + 2, ' ');
    if (j.is_object()) {
        out += "{\n";
        size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            const std::string key = json(it.key()).dump() + ": ";
            out += pad + key;
            // The key has already used part of the line, so its width counts towards the child's
            // column but not its indent.
            format(it.value(), indent + 2, indent + 2 + key.size(), out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
    } else {
        out += "[\n";
        for (size_t i = 0; i < j.size(); ++i) {
            out += pad;
            format(j[i], indent + 2, indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
    }
}

// `exists` tells a missing file from an empty one, as both give an empty string. Binary mode keeps
// line endings untouched for the byte comparison.
std::string readFileOrEmpty(const fs::path& p, bool& exists) {
    std::ifstream in(p, std::ios::binary);
    // On some platforms a directory can be opened as a stream, so the file type is tested too.
    exists = static_cast<bool>(in) && fs::is_regular_file(p);
    if (!exists) return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::string formatJson(const json& doc) {
    std::string out;
    format(doc, 0, 0, out);
    return out + "\n";
}

namespace {

// Builds one level entirely in memory and throws LayoutError on failure, so callers wrap it in
// layoutStatus. A scene name of "level1.json" gives the level name "level1".
std::vector<OutputFile> makeLevel(const std::string& layoutPath, const std::string& sceneName, const std::string& assetDir) {
    const std::string levelName = fs::path(sceneName).stem().string();
    const platform::Result<std::string> text = platform::readTextFile(layoutPath);
    if (!text) throw LayoutError(text.status().message());
    platform::Result<json> layout = platform::parseJsonText(*text, layoutPath);
    if (!layout) throw LayoutError(layout.status().message());
    Level level(levelName, layoutPath, std::move(layout).value());

    level.assetDir = assetDir;
    Section scene = level.section("scene");
    level.buildIndex = scene.integer("buildIndex", -1);
    for (const SectionStep& step : kSections) step.build(level, level.section(step.key));
    // Has to come after the loop, because the sections do their reading there.
    level.checkAllRead();

    json objects = json::array();
    for (const json& o : level.objects) objects.push_back(tidyObject(o));
    json doc = platform::build::sceneDoc(std::move(objects), level.layers, level.buildIndex);
    const std::string scenePath = "scenes/" + sceneName;
    // Checked before any text is made, so a scene the loader refuses yields no files at all.
    validate(level, doc, scenePath, assetDir);

    std::vector<OutputFile> files{{scenePath, formatJson(doc)}};
    for (const auto& [name, contents] : level.meshes) files.push_back({"meshes/" + name + ".json", formatJson(contents)});
    return files;
}

std::vector<fs::path> layoutFiles(const std::string& assetDir) {
    std::vector<fs::path> layouts;
    const fs::path dir = fs::path(assetDir) / "levels";
    if (!fs::is_directory(dir)) throw LayoutError(dir.string() + ": no such folder of layout files");
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".json") layouts.push_back(e.path());
    // Directory iteration has no fixed order. Sorting compares names as text, so level10.json
    // comes before level2.json; generateAll and the build list check both follow this order.
    std::sort(layouts.begin(), layouts.end());
    return layouts;
}

}  // namespace

platform::Result<std::vector<OutputFile>> generateLevel(const std::string& layoutPath, const std::string& sceneName,
                                                        const std::string& assetDir) {
    // The lambda's return type is spelled out because layoutStatus returns the same type, and a
    // plain vector could not carry the failure status.
    return layoutStatus(layoutPath, [&]() -> platform::Result<std::vector<OutputFile>> { return makeLevel(layoutPath, sceneName, assetDir); });
}

platform::Status checkLevelCount(const std::string& assetDir) {
    return layoutStatus(assetDir, [&]() -> platform::Status {
        const std::vector<fs::path> layouts = layoutFiles(assetDir);
        const fs::path dir = fs::path(assetDir) / "levels";
        auto fail = [&](const std::string& source, const std::string& what) {
            return platform::Status::failure(platform::Fault::Invalid, source, what);
        };
        if (layouts.size() != static_cast<size_t>(LevelManager::kLevelScenes))
            return fail(dir.string(), dir.string() + ": " + std::to_string(layouts.size()) + " layout files; the game plays " +
                                          std::to_string(LevelManager::kLevelScenes) +
                                          " level scenes in turn (LevelManager::kLevelScenes)");
        const platform::Result<std::vector<std::string>> listed = platform::readBuildList(assetDir);
        if (!listed) return listed.status();
        const std::string listPath = assetDir + "/scenes/scenes.json";
        // Entries are matched by position, counted from 0. With three layouts and a list of two
        // matching names, i = 2 is past the end and is reported as the entry that should be there.
        for (size_t i = 0; i < layouts.size(); ++i)
            if (i >= listed->size() || (*listed)[i] != layouts[i].filename().string())
                return fail(listPath, listPath + ": entry " + std::to_string(i) + " should be " + layouts[i].filename().string() +
                                          ", the scene of the layout " + (dir / layouts[i].filename()).string());
        // Reached only when every layout matched its entry, so a difference here means extra
        // entries at the end of the list.
        if (listed->size() != layouts.size())
            return fail(listPath, listPath + " lists " + std::to_string(listed->size()) + " scenes for " +
                                      std::to_string(layouts.size()) + " layout files");
        return {};
    });
}

// The first layout that fails ends the run and discards the files gathered so far, so a caller
// gets all levels or none.
platform::Result<std::vector<OutputFile>> generateAll(const std::string& assetDir) {
    return layoutStatus(assetDir, [&]() -> platform::Result<std::vector<OutputFile>> {
        std::vector<OutputFile> all;
        for (const fs::path& p : layoutFiles(assetDir)) {
            auto files = makeLevel(p.string(), p.filename().string(), assetDir);
            all.insert(all.end(), files.begin(), files.end());
        }
        return all;
    });
}

// Reads the disk but changes nothing. Missing and differing files come first, in the order of
// `files`, then leftover meshes folder by folder.
std::vector<std::string> staleFiles(const std::vector<OutputFile>& files, const std::string& assetDir) {
    std::vector<std::string> stale;
    std::set<std::string> made, meshFolders;
    for (const OutputFile& f : files) {
        made.insert(f.path);
        bool exists = false;
        const std::string onDisk = readFileOrEmpty(fs::path(assetDir) / f.path, exists);
        if (!exists) stale.push_back(f.path + ": missing");
        else if (onDisk != f.text) stale.push_back(f.path + ": differs from what its layout gives");
        // Each scene claims one mesh folder: scenes/level1.json claims meshes/level1. Only claimed
        // folders are searched for leftovers, so checking a single level does not report another
        // level's meshes.
        if (f.path.rfind("scenes/", 0) == 0) meshFolders.insert("meshes/" + fs::path(f.path).stem().string());
    }
    for (const std::string& folder : meshFolders) {
        const fs::path d = fs::path(assetDir) / folder;
        if (!fs::is_directory(d)) continue;
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(d))
            if (e.is_regular_file()) found.push_back(fs::relative(e.path(), assetDir).generic_string());
        std::sort(found.begin(), found.end());
        for (const std::string& f : found)
            if (!made.count(f)) stale.push_back(f + ": no level makes it any more");
    }
    return stale;
}

// Stops at the first failure. Files written before it stay in place, so the set as a whole can be
// left part new and part old.
platform::Status writeFiles(const std::vector<OutputFile>& files, const std::string& assetDir) {
    for (const OutputFile& f : files) {
        const std::string p = (fs::path(assetDir) / f.path).string();
        if (platform::Status written = platform::writeFileAtomically(p, std::vector<uint8_t>(f.text.begin(), f.text.end())); !written)
            return platform::Status::failure(written.fault(), p, p + ": cannot write: " + written.message());
    }
    return {};
}

}  // namespace levelgen
