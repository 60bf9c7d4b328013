/*
 * Turns scene text into an engine's scene: a file is read whole, parsed, checked, and built in
 * passes, and each public reader hands its result to the next. Inside the anonymous namespace
 * errors travel as exceptions through fail; the public functions turn them into a Status or
 * Result. Ids and parent links are checked before the first object is created, and field values
 * are read last because they may refer to other objects. Checking required fields is a separate
 * step that works on an already built scene.
 */
#include "platform/scene_io/scene_loader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "platform/core/engine.h"
#include "platform/core/json_text.h"
#include "platform/scene_io/build_list.h"
#include "platform/scene_io/object_def.h"

namespace platform {

namespace {

// Does not return, so the checks below need no else branch: code after a failed test may rely on
// the value being good. readTextFile and parseJsonText each hide this with a local fail that
// returns a Status instead.
[[noreturn]] void fail(const std::string& file, const std::string& what) { failScene(file, what); }

std::string lineColumn(const std::string& text, size_t byte) {
    // nlohmann counts the byte that failed from 1; clamp for errors at the very end.
    size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The parser's own words without its "[json.exception...] parse error at line L, column C: " prefix.
std::string parserDetail(const std::string& what) {
    // The search for ": " starts at "column " because the position comes before the first colon
    // that matters. If either mark is absent the whole message is kept, so a differently worded
    // error still says something.
    size_t col = what.find("column ");
    size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// A name's position in the returned list is its layer index. An absent key gives the one default
// layer, but an empty list is an error.
std::vector<std::string> readLayers(const json& doc, const std::string& file) {
    if (!doc.contains("layers")) return {"Default"};
    const json& l = doc["layers"];
    if (!l.is_array() || l.empty()) fail(file, "'layers': expected a list of layer names, found " + jsonKind(l));
    if (l.size() > 32) fail(file, "'layers': at most 32 layers, found " + std::to_string(l.size()));
    std::vector<std::string> names;
    for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].is_string() || l[i].get<std::string>().empty())
            fail(file, "'layers'[" + std::to_string(i) + "]: expected a layer name, found " + jsonKind(l[i]));
        const std::string n = l[i].get<std::string>();
        // A name must stand for one index, since layers are looked up by name from here on. The
        // linear search is cheap with at most 32 names.
        if (std::find(names.begin(), names.end(), n) != names.end()) fail(file, "'layers': layer '" + n + "' is listed twice");
        names.push_back(n);
    }
    return names;
}

// Needs scene.layers to be filled already, because the names are turned into indices through the
// scene. With layers ["Default", "Player", "Army"], the entry ["Player", "Army"] becomes the pair
// (1, 2).
std::vector<std::pair<int, int>> readIgnoredPairs(const json& doc, const Scene& scene, const std::string& file) {
    std::vector<std::pair<int, int>> pairs;
    if (!doc.contains("ignoreLayers")) return pairs;
    const json& l = doc["ignoreLayers"];
    if (!l.is_array()) fail(file, "'ignoreLayers': expected a list of [layer, layer] pairs, found " + jsonKind(l));
    for (size_t i = 0; i < l.size(); ++i) {
        const std::string at = "'ignoreLayers'[" + std::to_string(i) + "]";
        const json& p = l[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            fail(file, at + ": expected a pair of layer names, found " + jsonKind(p));
        int a = scene.layerIndex(p[0].get<std::string>()), b = scene.layerIndex(p[1].get<std::string>());
        if (a < 0) fail(file, at + ": unknown layer '" + p[0].get<std::string>() + "'");
        if (b < 0) fail(file, at + ": unknown layer '" + p[1].get<std::string>() + "'");
        pairs.emplace_back(a, b);
    }
    return pairs;
}

// Ids unique, parents present and no object its own ancestor; returns each def's parent index (-1: root).
std::vector<int> resolveParents(const std::vector<ObjectDef>& defs) {
    std::map<std::string, int> index;
    for (size_t i = 0; i < defs.size(); ++i) {
        // emplace leaves an existing entry alone, so on a duplicate the iterator still points at
        // the first object with that id, which the message needs.
        auto [it, fresh] = index.emplace(defs[i].id, static_cast<int>(i));
        if (!fresh) {
            const ObjectDef& first = defs[static_cast<size_t>(it->second)];
            std::string also = first.file == defs[i].file ? "" : " (first used in " + first.file + ")";
            fail(defs[i].file, "object '" + defs[i].id + "': duplicate id" + also);
        }
    }
    // A second loop, run once every id is indexed, so that a parent may stand later in the list
    // than its child.
    std::vector<int> parent(defs.size(), -1);
    for (size_t i = 0; i < defs.size(); ++i) {
        if (!defs[i].hasParent) continue;
        auto p = index.find(defs[i].parent);
        if (p == index.end()) fail(defs[i].file, "object '" + defs[i].id + "': 'parent': no object '" + defs[i].parent + "' in the scene");
        parent[i] = p->second;
    }
    // Each object is walked towards its root once: a walk ends at a root, at an object already
    // known to lead to one, or back on itself (a cycle).
    enum : char { Unseen, OnWalk, Rooted };
    std::vector<char> state(defs.size(), Unseen);
    std::vector<int> walk;
    for (size_t i = 0; i < defs.size(); ++i) {
        walk.clear();
        int at = static_cast<int>(i);
        while (at >= 0 && state[static_cast<size_t>(at)] == Unseen) {
            state[static_cast<size_t>(at)] = OnWalk;
            walk.push_back(at);
            // A root's parent is -1, which ends the walk. As only Unseen objects are entered, the
            // walks together visit each object once, however deep the hierarchy.
            at = parent[static_cast<size_t>(at)];
        }
        // Meeting an OnWalk object means this very walk passed it before, since earlier walks were
        // all marked Rooted. The object met is on the cycle itself, while those that merely lead
        // into it are left out: with a under b, b under c and c under b, the message shows "b -> c
        // -> b".
        if (at >= 0 && state[static_cast<size_t>(at)] == OnWalk) {
            const ObjectDef& first = defs[static_cast<size_t>(at)];
            std::string chain = first.id;
            size_t length = 0;
            for (int c = parent[static_cast<size_t>(at)];; c = parent[static_cast<size_t>(c)]) {
                ++length;
                // The closing id is written whatever the length, so the chain visibly ends where
                // it began. A cycle of 12 prints its first eight steps, "...", the closing id and
                // "(12 objects)"; an object that is its own parent prints "a -> a".
                if (c == at || length <= 8) chain += " -> " + defs[static_cast<size_t>(c)].id;
                else if (length == 9) chain += " -> ...";
                if (c == at) break;
            }
            if (length > 8) chain += " (" + std::to_string(length) + " objects)";
            fail(first.file, "object '" + first.id + "': 'parent': cycle " + chain);
        }
        for (int w : walk) state[static_cast<size_t>(w)] = Rooted;
    }
    return parent;
}

// Pairs components by position, so the object must hold its components in the order of
// def.components, as pass 1 of readScene adds them. The field names must already be known to the
// type, as the lookup's result is used at once. Errors name f.file, the file the value was written
// in, which can differ from the scene file.
void readFieldValues(GameObject& o, const ObjectDef& def, const Scene& scene) {
    for (size_t k = 0; k < def.components.size(); ++k) {
        const ComponentDef& cs = def.components[k];
        Component& c = *o.components()[k];
        for (const FieldDef& f : cs.fields) {
            const std::string where = "object '" + def.id + "': component '" + cs.type->name + "': field '" + f.name + "'";
            try {
                cs.type->field(f.name)->read(c, f.value, scene);
            } catch (const FieldError& e) {
                // Both kinds end as the same one-line message: FieldError from a field's reader,
                // and the JSON library's own exceptions, such as a value of the wrong type.
                fail(f.file, where + ": " + e.what());
            } catch (const json::exception& e) {
                fail(f.file, where + ": " + e.what());
            }
        }
    }
}

// The unique_ptr owns the scene until the return, so an exception from any step destroys the
// half-built scene.
std::unique_ptr<Scene> readScene(Engine& engine, const json& doc, const std::string& file) {
    if (!doc.is_object()) fail(file, "expected a scene {\"objects\": [...]}, found " + jsonKind(doc));
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "buildIndex" && it.key() != "layers" && it.key() != "ignoreLayers" && it.key() != "objects")
            fail(file, "unknown key '" + it.key() + "'");
    auto scene = engine.newScene();
    scene->path = file;
    if (doc.contains("buildIndex")) {
        const json& b = doc["buildIndex"];
        // Goes by how the number is written: 1 is accepted, 1.0 is a float to the JSON library and
        // is refused.
        if (!b.is_number_integer()) fail(file, "'buildIndex': expected a whole number, found " + jsonKind(b));
        if (!jsonToInt32(b, scene->buildIndex)) fail(file, "'buildIndex': " + jsonPreview(b) + " is beyond the 32-bit range");
    }
    // Must come before the ignored pairs and the objects, which both look up layer names in the
    // scene.
    scene->layers = readLayers(doc, file);
    scene->ignoredLayerPairs = readIgnoredPairs(doc, *scene, file);

    DefReader reader(assetDirectory(engine.config()) + "/prefabs");
    // A document without "objects" is read as an empty scene.
    const std::vector<ObjectDef> defs = reader.readObjects(doc.contains("objects") ? doc["objects"] : json::array(), file);
    const std::vector<int> parents = resolveParents(defs);

    // Pass 1: every object and its components, in file order.
    std::vector<GameObject*> objects;
    for (const ObjectDef& s : defs) {
        int layer = s.layer.empty() ? 0 : scene->layerIndex(s.layer);
        // The layer name may come from another file than the object does, so its own file is
        // named.
        if (layer < 0) fail(s.layerFile, "object '" + s.id + "': 'layer': unknown layer '" + s.layer + "'");
        GameObject& o = scene->createObject(s.name, s.id);
        o.tag = s.tag;
        o.layer = layer;
        o.setActive(s.active);  // the scene is not live: no callbacks yet
        o.transform().setLocalPosition(s.position);
        o.transform().setLocalEulerAngles(s.euler);
        o.transform().setLocalScale(s.scale);
        for (const ComponentDef& cs : s.components) {
            Component& c = o.addComponent(cs.type->create());
            if (!cs.enabled) c.setEnabled(false);  // the scene is not live: no callbacks yet
        }
        objects.push_back(&o);
    }
    // Pass 2: the hierarchy; poses stay local as written. Shallower objects first, each depth in
    // file order: children keep their file order, and an object is attached while it has no
    // children of its own, which spares the ancestry check a walk up the chain.
    std::vector<int> depth(defs.size(), -1);
    std::vector<int> walk;
    for (size_t i = 0; i < defs.size(); ++i) {
        walk.clear();
        int at = static_cast<int>(i);
        // Climbs until an ancestor of known depth or past the root; this ends because
        // resolveParents has refused cycles.
        while (at >= 0 && depth[static_cast<size_t>(at)] < 0) {
            walk.push_back(at);
            at = parents[static_cast<size_t>(at)];
        }
        // Starting from -1 above a root, the first step down gives the root 0. For a chain listed
        // as c, b, a with a as root, the first walk collects all three and, going backwards, sets
        // a to 0, b to 1 and c to 2; the later walks are then empty.
        int d = at >= 0 ? depth[static_cast<size_t>(at)] : -1;
        for (auto w = walk.rbegin(); w != walk.rend(); ++w) depth[static_cast<size_t>(*w)] = ++d;
    }
    std::vector<std::vector<int>> byDepth;
    for (size_t i = 0; i < defs.size(); ++i) {
        const auto d = static_cast<size_t>(depth[i]);
        if (byDepth.size() <= d) byDepth.resize(d + 1);
        byDepth[d].push_back(static_cast<int>(i));
    }
    // Depth 0 holds the roots, which have nothing to attach to. When depth d is handled, each
    // parent is already attached to its own.
    for (size_t d = 1; d < byDepth.size(); ++d)
        for (int i : byDepth[d])
            objects[static_cast<size_t>(i)]->transform().setParent(&objects[static_cast<size_t>(parents[static_cast<size_t>(i)])]->transform(), false);
    // Pass 3: fields, now that every reference has its target.
    for (size_t i = 0; i < defs.size(); ++i) readFieldValues(*objects[i], defs[i], *scene);
    return scene;
}

}  // namespace

// Looks at each object and component, active or not, and collects all gaps instead of stopping at
// the first. A field counts as missing when it writes itself as null.
std::vector<std::string> missingRequiredFields(const Scene& scene) {
    std::vector<std::string> out;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            for (const FieldInfo& f : c->type().fields) {
                if (!f.required) continue;
                const std::string where = "object '" + o->id + "': component '" + c->typeName() + "': field '" + f.name + "'";
                const json v = f.write(*c, scene);
                if (v.is_null()) {
                    out.push_back(where + ": required, but missing");
                    continue;
                }
                if (!v.is_array()) continue;
                // A negative requiredLength means no set length. The length and the entries are
                // checked separately: a list of two with a null second entry, where three are
                // required, gives two lines, one for the count and one for "[1]".
                if (f.requiredLength >= 0 && v.size() != static_cast<size_t>(f.requiredLength))
                    out.push_back(where + ": " + std::to_string(v.size()) + " entries, expected " + std::to_string(f.requiredLength));
                for (size_t i = 0; i < v.size(); ++i)
                    if (v[i].is_null()) out.push_back(where + "[" + std::to_string(i) + "]: required, but missing");
            }
    return out;
}

Status checkRequiredFields(const Scene& scene, const std::string& file) {
    const std::vector<std::string> missing = missingRequiredFields(scene);
    if (missing.empty()) return {};
    return Status::failure(Fault::Invalid, file, file + ": " + missing.front());
}

Result<std::string> readTextFile(const std::string& path) {
    auto fail = [&](Fault fault, const std::string& what) { return Status::failure(fault, path, path + ": " + what); };
    // Looked at first: a FIFO would block the open, a device (/dev/zero) never end.
    struct stat st {};
    // A failed stat is not reported here; the open below fails in turn and gives the reason.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail(Fault::Failed, "is a directory, not a file");
        if (!S_ISREG(st.st_mode)) return fail(Fault::NotRegular, "is not a regular file (a FIFO, a device or a socket)");
    }
    const std::string tooLarge = "is larger than " + std::to_string(kTextFileLimit >> 20) + " MiB";
    if (static_cast<uint64_t>(st.st_size) > kTextFileLimit) return fail(Fault::Failed, tooLarge);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Saved first, because building the message strings could change errno.
        const int err = errno;
        return fail(err == ENOENT || err == ENOTDIR ? Fault::Missing : Fault::Failed, std::string("cannot open: ") + std::strerror(err));
    }
    std::string text;
    char buffer[1 << 16];
    // The last block is usually short, which makes read fail although bytes arrived, so gcount
    // decides as well. A file of 70000 bytes comes as 65536, then 4464 from a failed read, then 0,
    // which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Counted again while reading, since the file may grow after the stat. Exactly
        // kTextFileLimit bytes still pass.
        if (text.size() + static_cast<size_t>(in.gcount()) > kTextFileLimit) return fail(Fault::Failed, tooLarge);
        text.append(buffer, static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets eof and fail but not bad, so this picks out real read errors.
    if (in.bad()) return fail(Fault::Failed, std::string("cannot read: ") + std::strerror(errno));
    return text;
}

Result<json> parseJsonText(const std::string& text, const std::string& sourceName) {
    auto fail = [&](const std::string& what) { return Status::failure(Fault::Invalid, sourceName, sourceName + ": invalid JSON" + what); };
    try {
        return parseJsonLimited(text, true);
    } catch (const json::parse_error& e) {
        return fail(" at " + lineColumn(text, e.byte) + ": " + parserDetail(e.what()));
    } catch (const JsonLimitError& e) {
        // A limit error is reported without a line and column, unlike a syntax error.
        return fail(std::string(": ") + e.what());
    }
}

Result<std::unique_ptr<Scene>> readSceneJson(Engine& engine, const json& doc, const std::string& sourceName) {
    // Everything below reports by throwing SceneError (a field's reader, a nested prefab, the
    // object bound): one way out of any depth, turned back into the status here.
    try {
        return readScene(engine, doc, sourceName);
    } catch (const SceneError& e) {
        return e.status;
    }
}

Result<std::unique_ptr<Scene>> readSceneText(Engine& engine, const std::string& text, const std::string& sourceName) {
    Result<json> doc = parseJsonText(text, sourceName);
    if (!doc) return doc.status();
    return readSceneJson(engine, *doc, sourceName);
}

Result<std::unique_ptr<Scene>> readSceneFile(Engine& engine, const std::string& path) {
    Result<std::string> text = readTextFile(path);
    if (!text) return text.status();
    return readSceneText(engine, *text, path);
}

// The engine gets the scene, and ownership of it, only after the whole read has succeeded.
// Required fields are not checked on this path.
Status loadSceneFile(Engine& engine, const std::string& path) {
    Result<std::unique_ptr<Scene>> scene = readSceneFile(engine, path);
    if (!scene) return scene.status();
    engine.loadSceneNow(std::move(scene).value());
    return {};
}

}  // namespace platform
