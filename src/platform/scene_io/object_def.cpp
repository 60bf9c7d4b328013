/*
 * Reads the object list of a scene into one flat list of definitions, with prefab instances
 * replaced by their contents. readObjects starts the pass; readList sends plain entries to
 * readObject and instances to readInstance, which calls readList again for the prefab's own list.
 * The object count, the stack of open prefabs and the size cache are shared by all depths of one
 * pass. Whatever is wrong ends the pass with a SceneError that names the file and the place.
 * Component types are looked up while reading, so they must be known by then, but field values
 * stay as JSON.
 */
#include "platform/scene_io/object_def.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>

#include "platform/core/json_text.h"
#include "platform/scene_io/scene_loader.h"

namespace platform {

namespace {

[[noreturn]] void fail(const std::string& file, const std::string& what) { failScene(file, what); }

// `j` must already be known to be an object, since key() has no meaning on a list's iterator; the
// callers test that first.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, const std::string& file, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; }))
            fail(file, where + ": unknown key '" + it.key() + "'");
}

std::string readString(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_string()) fail(file, where + ": expected a string, found " + jsonKind(j));
    return j.get<std::string>();
}

bool readBool(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_boolean()) fail(file, where + ": expected a boolean, found " + jsonKind(j));
    return j.get<bool>();
}

// Checks the shape of the list first and the range after, so a number such as 1e39, valid JSON but
// too large for a float, is reported with its index in the list.
Vec3 readVec3(const json& j, const std::string& file, const std::string& where) {
    bool ok = j.is_array() && j.size() == 3 && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); });
    if (!ok) fail(file, where + ": expected a list of 3 numbers, found " + jsonKind(j));
    float v[3];
    for (size_t i = 0; i < 3; ++i)
        if (!jsonToFloat(j[i], v[i]))
            fail(file, where + "[" + std::to_string(i) + "]: the number " + jsonPreview(j[i]) + " is beyond the range of a float");
    return {v[0], v[1], v[2]};
}

std::string readId(const json& entry, const std::string& file, const std::string& where) {
    if (!entry.contains("id")) fail(file, where + ": missing 'id'");
    std::string id = readString(entry["id"], file, where + ": 'id'");
    if (id.empty()) fail(file, where + ": 'id' is empty");
    if (id.find('#') != std::string::npos) fail(file, where + ": id '" + id + "' contains '#', which dumps use for components");
    return id;
}

// Name, tag, layer, active and transform: the same in objects and in overrides.
void readAttributes(const json& j, ObjectDef& s, const std::string& file, const std::string& where) {
    // Only keys that are present change `s`. For a new object the rest keep their defaults, and
    // for an override they keep what the prefab gave.
    if (j.contains("name")) s.name = readString(j["name"], file, where + ": 'name'");
    if (j.contains("tag")) s.tag = readString(j["tag"], file, where + ": 'tag'");
    if (j.contains("layer")) {
        s.layer = readString(j["layer"], file, where + ": 'layer'");
        // Kept apart from the object's own file, because an override may set the layer from a
        // different file than the one that defines the object.
        s.layerFile = file;
    }
    if (j.contains("active")) s.active = readBool(j["active"], file, where + ": 'active'");
    if (!j.contains("transform")) return;
    const json& t = j["transform"];
    if (!t.is_object()) fail(file, where + ": 'transform': expected an object, found " + jsonKind(t));
    // Each part of the transform is set by itself, so an override with only 'position' leaves the
    // prefab's euler and scale in place.
    checkKeys(t, {"position", "euler", "scale"}, file, where + ": 'transform'");
    if (t.contains("position")) s.position = readVec3(t["position"], file, where + ": 'transform': 'position'");
    if (t.contains("euler")) s.euler = readVec3(t["euler"], file, where + ": 'transform': 'euler'");
    if (t.contains("scale")) s.scale = readVec3(t["scale"], file, where + ": 'transform': 'scale'");
}

// Field values are only checked by name here; their types and references are read once all
// objects exist.
void readFields(ComponentDef& c, const json& fields, const std::string& file, const std::string& where) {
    // Needs c.type to be set, as the names are checked against it. It serves both a component's
    // first reading and later overrides.
    if (!fields.is_object()) fail(file, where + ": 'fields': expected an object, found " + jsonKind(fields));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!c.type->field(it.key())) fail(file, where + ": unknown field '" + it.key() + "'");
        auto same = std::find_if(c.fields.begin(), c.fields.end(), [&](const FieldDef& f) { return f.name == it.key(); });
        if (same != c.fields.end()) {
            // The new value replaces the old one whole, with no merging of nested JSON, and keeps
            // its place in the list. The file changes with it, so that later messages point to
            // where the value in force was written: speed 3 from a prefab and 5 from a scene leave
            // one field, 5, with the scene's file.
            same->value = it.value();
            same->file = file;
        } else {
            c.fields.push_back(FieldDef{it.key(), it.value(), file});
        }
    }
}

// Messages name the component by its index until the type is known to be usable, and by type name
// after that.
ComponentDef readComponent(const json& j, const std::string& file, const std::string& objectWhere, size_t index) {
    const std::string where = objectWhere + ": components[" + std::to_string(index) + "]";
    if (!j.is_object()) fail(file, where + ": expected an object, found " + jsonKind(j));
    checkKeys(j, {"type", "enabled", "fields"}, file, where);
    if (!j.contains("type")) fail(file, where + ": missing 'type'");
    std::string typeName = readString(j["type"], file, where + ": 'type'");
    ComponentDef c;
    c.type = findType(typeName);
    if (!c.type) fail(file, where + ": unknown component type '" + typeName + "'");
    // A type without a create function is refused here, so no definition ever holds a component
    // that cannot be made.
    if (!c.type->create) fail(file, where + ": component type '" + typeName + "' is abstract and cannot be created");
    const std::string inner = objectWhere + ": component '" + typeName + "'";
    if (j.contains("enabled")) c.enabled = readBool(j["enabled"], file, inner + ": 'enabled'");
    if (j.contains("fields")) readFields(c, j["fields"], file, inner);
    return c;
}

ObjectDef readObject(const json& e, const std::string& file, size_t index) {
    const std::string at = "objects[" + std::to_string(index) + "]";
    if (!e.is_object()) fail(file, at + ": expected an object, found " + jsonKind(e));
    ObjectDef s;
    // Read before the key check so that every later message can name the object by its id instead
    // of its index.
    s.id = readId(e, file, at);
    s.file = file;
    // The default name is the id as written in this file. Inside a prefab it stays the inner id,
    // since readInstance changes the id but not the name.
    s.name = s.id;
    const std::string where = "object '" + s.id + "'";
    checkKeys(e, {"id", "name", "tag", "layer", "active", "parent", "transform", "components"}, file, where);
    readAttributes(e, s, file, where);
    // A null parent means the same as none. Whether the named parent exists is not checked here;
    // for objects in a prefab readInstance does it.
    if (e.contains("parent") && !e["parent"].is_null()) {
        s.parent = readString(e["parent"], file, where + ": 'parent'");
        s.hasParent = true;
    }
    if (!e.contains("components")) return s;
    const json& comps = e["components"];
    if (!comps.is_array()) fail(file, where + ": 'components': expected a list, found " + jsonKind(comps));
    for (size_t i = 0; i < comps.size(); ++i)
        s.components.push_back(readComponent(comps[i], file, where, i));
    return s;
}

// References inside a prefab to its own ids move to the instance's ids.
void retarget(json& j, const std::map<std::string, std::string>& ids) {
    // Looks for {"ref": id} at any depth. With "bar" mapped to "gate1/bar", {"ref": "bar"} becomes
    // {"ref": "gate1/bar"}, and an id that is not in the map stays as written.
    if (j.is_object()) {
        auto ref = j.find("ref");
        if (ref != j.end() && ref->is_string()) {
            auto m = ids.find(ref->get<std::string>());
            if (m != ids.end()) *ref = m->second;
        }
    }
    if (j.is_object() || j.is_array())
        for (json& v : j) retarget(v, ids);
}

// A slash within the name is allowed, so "ui/button" reaches a subfolder, while ".." is refused
// anywhere, even in "a..b". The name becomes part of a file path, so this test has to come before
// any file is opened.
bool isPlainPrefabName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        // The cast matters: isalnum is undefined for a negative char, which a byte of non-ASCII
        // text can be.
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' || ch == '.';
    });
}

// Changes an object already read from a prefab. Its id and parent are not among the allowed keys,
// and components can be altered but not added or removed.
void applyOverride(ObjectDef& s, const json& o, const std::string& file, const std::string& where) {
    if (!o.is_object()) fail(file, where + ": expected an object, found " + jsonKind(o));
    checkKeys(o, {"name", "tag", "layer", "active", "transform", "components"}, file, where);
    readAttributes(o, s, file, where);
    if (!o.contains("components")) return;
    const json& comps = o["components"];
    if (!comps.is_object()) fail(file, where + ": 'components': expected an object keyed by type, found " + jsonKind(comps));
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        // Components are matched by type name, and the first one of that type gets the change.
        auto c = std::find_if(s.components.begin(), s.components.end(),
                              [&](const ComponentDef& x) { return x.type->name == it.key(); });
        const std::string at = where + ": component '" + it.key() + "'";
        if (c == s.components.end()) fail(file, at + ": the object has no such component");
        const json& v = it.value();
        if (!v.is_object()) fail(file, at + ": expected an object, found " + jsonKind(v));
        checkKeys(v, {"enabled", "fields"}, file, at);
        if (v.contains("enabled")) c->enabled = readBool(v["enabled"], file, at + ": 'enabled'");
        if (v.contains("fields")) readFields(*c, v["fields"], file, at);
    }
}

}  // namespace

std::vector<ObjectDef> DefReader::readObjects(const json& list, const std::string& file) {
    std::vector<ObjectDef> out;
    // A pass that threw leaves its prefab names on the stack, so the state is cleared at the start
    // and not at the end. Clearing the sizes also makes a new pass count the prefab files afresh.
    prefabStack_.clear();
    made_ = 0;
    sizes_.clear();
    readList(list, file, out);
    return out;
}

void DefReader::readList(const json& list, const std::string& file, std::vector<ObjectDef>& out) {
    if (!list.is_array()) fail(file, "'objects': expected a list, found " + jsonKind(list));
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        // An instance is not counted itself; its objects are counted by the nested readList. An
        // entry that is not an object falls through to readObject, which reports it.
        if (e.is_object() && e.contains("prefab")) {
            readInstance(e, file, out);
            continue;
        }
        // A prefab holds at least its root object, so this bounds the files read as well.
        if (++made_ > kMaxSceneObjects)
            fail(file, "objects[" + std::to_string(i) + "]: more than " + std::to_string(kMaxSceneObjects) +
                           " objects in one scene, prefab contents included");
        out.push_back(readObject(e, file, i));
    }
}

// Objects an instance of `name` makes, its own prefabs' included, counted from the files (each read
// once) without expanding them; it stops counting just past the bound. A file the expansion will
// refuse counts as one object, so that the expansion reports it.
size_t DefReader::prefabSize(const std::string& name) {
    // The callers have checked the name with isPlainPrefabName, since a path is built from it
    // below. A prefab with one plain object and two instances of a three-object prefab counts 1 +
    // 3 + 3 = 7, and the second instance is answered from here.
    if (auto known = sizes_.find(name); known != sizes_.end()) return known->second;
    // Stored before the recursion, so that a cycle of prefabs finds this entry and stops instead
    // of recursing without end.
    sizes_[name] = 1;  // a prefab that includes itself is refused by the expansion
    size_t n = 0;
    try {
        const json doc = orThrow(parseJsonText(orThrow(readTextFile(prefabDir_ + "/" + name + ".json")), name));
        if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array())
            for (const json& e : doc["objects"]) {
                const bool instance = e.is_object() && e.contains("prefab") && e["prefab"].is_string() &&
                                      isPlainPrefabName(e["prefab"].get<std::string>());
                // Capped at 200001, one past the limit: enough to be refused, and the sum cannot
                // overflow however deep the doubling goes.
                n = std::min(n + (instance ? prefabSize(e["prefab"].get<std::string>()) : 1), kMaxSceneObjects + 1);
            }
    } catch (const SceneError&) {
    }
    return sizes_[name] = std::max<size_t>(n, 1);
}

// Expands one instance in steps whose order matters: read the prefab into a list of its own, find
// its root, move ids, parents and references to the instance's, then apply the overrides and
// append the result to `out`.
void DefReader::readInstance(const json& entry, const std::string& file, std::vector<ObjectDef>& out) {
    const std::string id = readId(entry, file, "prefab instance");
    const std::string where = "object '" + id + "'";
    checkKeys(entry, {"prefab", "id", "parent", "overrides"}, file, where);
    const std::string name = readString(entry["prefab"], file, where + ": 'prefab'");
    if (!isPlainPrefabName(name)) fail(file, where + ": prefab name '" + name + "' is not a plain file name");
    // The stack holds only prefabs still open, so A that includes B that includes A is refused,
    // while two instances of A side by side are fine.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), name) != prefabStack_.end())
        fail(file, where + ": prefab '" + name + "' includes itself");
    // Before expanding: a prefab that includes another twice doubles with every level.
    if (made_ + prefabSize(name) > kMaxSceneObjects)
        fail(file, where + ": prefab '" + name + "' takes the scene past " + std::to_string(kMaxSceneObjects) +
                       " objects, prefab contents included");

    const std::string path = prefabDir_ + "/" + name + ".json";
    // Tested apart from the read so that the message names the file and object that asked for the
    // prefab, not just the path that is absent.
    if (!std::ifstream(path)) fail(file, where + ": missing prefab '" + name + "' (no file " + path + ")");
    json doc = orThrow(parseJsonText(orThrow(readTextFile(path)), path));
    if (!doc.is_object()) fail(path, "expected an object {\"objects\": [...]}, found " + jsonKind(doc));
    checkKeys(doc, {"objects"}, path, "prefab");
    if (!doc.contains("objects")) fail(path, "missing 'objects'");

    // A separate list keeps the renaming below to this instance's objects. Nested prefabs come
    // back from readList already flattened, with ids such as "door/hinge".
    std::vector<ObjectDef> inner;
    prefabStack_.push_back(name);
    readList(doc["objects"], path, inner);
    prefabStack_.pop_back();

    // Inner ids as the prefab writes them; the one root takes the instance's id.
    std::vector<std::string> local;
    std::set<std::string> seen;
    // inner.size() stands for "no root found yet", so an empty list also ends in the error after
    // the loop.
    size_t root = inner.size();
    for (size_t i = 0; i < inner.size(); ++i) {
        // Two equal ids would share one entry in the `ids` map below and leave parents and
        // references ambiguous.
        if (!seen.insert(inner[i].id).second) fail(path, "object '" + inner[i].id + "': duplicate id");
        local.push_back(inner[i].id);
        if (!inner[i].hasParent) {
            if (root != inner.size()) fail(path, "a prefab needs exactly one root object, found '" + inner[root].id + "' and '" + inner[i].id + "'");
            root = i;
        }
    }
    if (root == inner.size()) fail(path, "a prefab needs exactly one root object (one whose parent is null)");
    std::map<std::string, std::string> ids;
    // For instance "gate1" of a prefab with root "gate" and child "bar", "gate" becomes "gate1"
    // and "bar" becomes "gate1/bar". A nested "door/hinge" becomes "gate1/door/hinge", so each
    // level adds one prefix.
    for (size_t i = 0; i < inner.size(); ++i) ids[local[i]] = i == root ? id : id + "/" + local[i];

    for (ObjectDef& s : inner) {
        if (s.hasParent) {
            // `ids` is keyed by the inner names, so the parent is looked up in its old form. The
            // object's own id changes last, which lets the message show it as the prefab writes
            // it.
            auto p = ids.find(s.parent);
            if (p == ids.end()) fail(path, "object '" + s.id + "': parent '" + s.parent + "' is not in this prefab");
            s.parent = p->second;
        }
        for (ComponentDef& c : s.components)
            for (FieldDef& f : c.fields) retarget(f.value, ids);
        s.id = ids[s.id];
    }
    // The prefab's root takes its parent from the instance entry, where the id belongs to the
    // including file. Without one the instance is itself a root of that file's list.
    ObjectDef& r = inner[root];
    r.hasParent = entry.contains("parent") && !entry["parent"].is_null();
    if (r.hasParent) r.parent = readString(entry["parent"], file, where + ": 'parent'");

    // Applied after the retargeting, so references in override values keep the ids of the file
    // they are written in. If that file is a prefab too, its own instance moves them one level up.
    if (entry.contains("overrides")) {
        const json& ov = entry["overrides"];
        if (!ov.is_object()) fail(file, where + ": 'overrides': expected an object keyed by inner id, found " + jsonKind(ov));
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            // Overrides use the inner ids, "bar" and not "gate1/bar", and an empty key means the
            // root.
            const std::string key = it.key().empty() ? local[root] : it.key();
            auto at = std::find(local.begin(), local.end(), key);
            if (at == local.end()) fail(file, where + ": overrides: prefab '" + name + "' has no object '" + it.key() + "'");
            // `local` and `inner` run in parallel, so a position in one is an index into the
            // other; `inner` must not be reordered before this point.
            ObjectDef& target = inner[static_cast<size_t>(at - local.begin())];
            applyOverride(target, it.value(), file, "object '" + target.id + "': overrides");
        }
    }
    for (ObjectDef& s : inner) out.push_back(std::move(s));
}

}  // namespace platform
