/*
 * Turns JSON mesh descriptions into Mesh values and keeps one shared outcome per name. A lookup
 * through get tries entries_ first, then a built-in shape, then a file whose name stays inside the
 * meshes folder. Failures are stored like successes, so a bad file is not read again while its
 * entry stands. While a file is parsed, errors travel as MeshError and leave parseMesh as a
 * Status. On top of get, find logs a failure once, and the MeshName codec rejects a scene field
 * whose mesh cannot be had.
 */
#include "platform/render/mesh_library.h"

#include <cmath>
#include <initializer_list>

#include "platform/core/json_text.h"
#include "platform/render/render_json.h"
#include "platform/scene_io/scene_loader.h"

namespace platform {

namespace {

// A mesh file that cannot be used, thrown while it is read and given back as a status by parseMesh.
struct MeshError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The mesh, or its failure thrown as a MeshError.
Mesh orThrow(Result<Mesh> r) {
    // Only the message survives the throw; parseMesh gives every MeshError the fault Invalid and
    // its own source.
    if (!r) throw MeshError(r.status().message());
    return std::move(r).value();
}

// Reads one mesh file; errors are "<field>: <what>" and get the file put in front by the caller.
class MeshReader {
public:
    explicit MeshReader(const json& doc) : doc_(doc) {}

    Mesh read() {
        if (!doc_.is_object()) throw MeshError("expected an object, found " + jsonKind(doc_));
        // The presence of "shape" alone picks the format. A file with both "shape" and "positions"
        // is refused, because no shape's key list holds "positions".
        if (doc_.contains("shape")) return shape();
        allow({"positions", "normals", "triangles", "colors"});
        return explicitData();
    }

private:
    // Refuses a misspelt optional key, which would otherwise silently leave its default in force:
    // "radus" fails instead of giving a sphere of radius 0.5.
    void allow(std::initializer_list<const char*> keys) const {
        for (auto it = doc_.begin(); it != doc_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) throw MeshError("unknown key '" + it.key() + "'");
        }
    }

    float number(const char* key, float fallback, bool positive = true) const {
        if (!doc_.contains(key)) return fallback;
        const json& j = doc_[key];
        if (!j.is_number()) throw MeshError(std::string(key) + ": expected a number, found " + jsonKind(j));
        float v = j.get<float>();
        // Checked after the conversion to float, since 1e39 is finite as a double but not as a
        // float. With `positive` false, zero and negative values pass.
        if (!std::isfinite(v) || (positive && v <= 0))
            throw MeshError(std::string(key) + ": expected a " + (positive ? "positive " : "finite ") + "number");
        return v;
    }

    int segments() const {
        if (!doc_.contains("segments")) return 24;
        const json& j = doc_["segments"];
        int v = 0;  // read whole, so that 2^32 + 3 is not taken for 3
        if (!jsonToInt32(j, v) || v < 3 || v > 256) throw MeshError("segments: expected a whole number from 3 to 256");
        return v;
    }

    // `where` names the exact element, so a bad fifth position reads "positions[4]: expected 3
    // numbers". Wrong length and wrong content give the same message.
    static std::vector<float> numbers(const json& j, size_t n, const std::string& where) {
        if (!j.is_array() || j.size() != n) throw MeshError(where + ": expected " + std::to_string(n) + " numbers");
        std::vector<float> out;
        for (const json& e : j) {
            if (!e.is_number() || !std::isfinite(e.get<float>())) throw MeshError(where + ": expected " + std::to_string(n) + " numbers");
            out.push_back(e.get<float>());
        }
        return out;
    }

    // Returns a reference into the document, not a copy. An empty list passes; limits on length
    // are up to the caller.
    const json& list(const char* key) const {
        if (!doc_.contains(key)) throw MeshError(std::string("missing '") + key + "'");
        if (!doc_[key].is_array()) throw MeshError(std::string(key) + ": expected a list, found " + jsonKind(doc_[key]));
        return doc_[key];
    }

    std::vector<Vec3> points(const char* key) const {
        std::vector<Vec3> out;
        const json& l = list(key);
        for (size_t i = 0; i < l.size(); ++i) {
            auto v = numbers(l[i], 3, std::string(key) + "[" + std::to_string(i) + "]");
            out.push_back({v[0], v[1], v[2]});
        }
        return out;
    }

    Mesh shape() const {
        const json& s = doc_["shape"];
        const std::string kind = s.is_string() ? s.get<std::string>() : "";
        if (kind == "island" || kind == "fence") {
            allow({"shape", "outline", "height", "bottom"});
            IslandShape island;
            const json& l = list("outline");
            for (size_t i = 0; i < l.size(); ++i) {
                auto v = numbers(l[i], 2, "outline[" + std::to_string(i) + "]");
                island.outline.emplace_back(v[0], v[1]);
            }
            // An absent height or bottom keeps the value IslandShape starts with. Neither has to
            // be positive here; whatever makeIsland or makeFence refuses comes back through
            // orThrow.
            island.height = number("height", island.height, false);
            island.bottom = number("bottom", island.bottom, false);
            return orThrow(kind == "island" ? makeIsland(island) : makeFence(island));
        }
        if (kind == "box") {
            allow({"shape", "size"});
            if (!doc_.contains("size")) return makeBox({1, 1, 1});
            auto v = numbers(doc_["size"], 3, "size");
            return makeBox({v[0], v[1], v[2]});
        }
        if (kind == "plane") {
            allow({"shape", "size"});
            if (!doc_.contains("size")) return makePlane(1, 1);
            auto v = numbers(doc_["size"], 2, "size");
            return makePlane(v[0], v[1]);
        }
        if (kind == "sphere") {
            allow({"shape", "radius", "segments"});
            return makeSphere(number("radius", 0.5f), segments());
        }
        if (kind == "cylinder" || kind == "capsule" || kind == "cone") {
            allow({"shape", "radius", "height", "segments"});
            const float r = number("radius", 0.5f);
            // These defaults give the same radius and height as the built-in meshes of the same
            // names: 0.5 and 1 for a cone, 0.5 and 2 for the others.
            const float h = number("height", kind == "cone" ? 1.0f : 2.0f);
            if (kind == "cylinder") return makeCylinder(r, h, segments());
            if (h < 2 * r) throw MeshError("height: a capsule is at least twice its radius tall");
            return kind == "capsule" ? makeCapsule(r, h, segments()) : makeCone(r, h, segments());
        }
        throw MeshError("shape: expected one of island, fence, box, plane, sphere, cylinder, capsule, cone");
    }

    Mesh explicitData() const {
        Mesh m;
        // Positions come first because their count bounds the indices: with 4 positions, 0 to 3
        // are accepted. The normal computation below indexes positions without checking again, so
        // it relies on this.
        m.positions = points("positions");
        const json& t = list("triangles");
        if (t.size() % 3 != 0) throw MeshError("triangles: expected three indices per triangle");
        const int n = static_cast<int>(m.positions.size());
        for (size_t i = 0; i < t.size(); ++i) {
            int index = -1;
            if (!jsonToInt32(t[i], index) || index < 0 || index >= n)
                throw MeshError("triangles[" + std::to_string(i) + "]: expected an index below " + std::to_string(n));
            m.triangles.push_back(index);
        }
        if (doc_.contains("normals")) {
            m.normals = points("normals");
            if (m.normals.size() != m.positions.size()) throw MeshError("normals: expected one per position");
            // Normals in the file need not have unit length; only their direction is used.
            for (Vec3& v : m.normals) v = v.normalized();
        } else {
            m.normals.assign(m.positions.size(), Vec3{});
            // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number
            // for an empty list.
            for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
                const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
                // The cross product is as long as twice the triangle's area, so no separate weight
                // is needed. A right triangle with legs of 1 adds a vector of length 1, one with
                // legs of 2 adds length 4, and a shared corner leans towards the larger. Swapping
                // two indices flips the direction.
                Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
                for (int k : {a, b, c}) m.normals[k] += face;  // area-weighted
            }
            for (Vec3& v : m.normals) v = v.normalized();
        }
        if (doc_.contains("colors")) {
            // Colours share the reader for points, so x, y and z hold r, g and b; the range, with
            // 0 and 1 included, is checked afterwards.
            m.colors = points("colors");
            if (m.colors.size() != m.positions.size()) throw MeshError("colors: expected one per position");
            for (size_t i = 0; i < m.colors.size(); ++i) {
                const Vec3 c = m.colors[i];
                if (!(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1))
                    throw MeshError("colors[" + std::to_string(i) + "]: expected r, g, b from 0 to 1");
            }
        }
        return m;
    }

    // Held by reference: the document must outlive the reader. parseMesh creates and uses the
    // reader within one expression.
    const json& doc_;
};

// Names come from scene files: they must stay inside the meshes folder.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen. For "props/" the second round starts at 6, the
    // string's size, finds an empty part and refuses the name; with < it would pass. After a valid
    // last part, start is size + 1 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Builds a new mesh at each call; sharing comes from the entry get stores. "cube" and "box" are
// separate entries with equal shapes.
std::shared_ptr<const Mesh> builtIn(const std::string& name) {
    if (name == "cube" || name == "box") return std::make_shared<const Mesh>(makeBox({1, 1, 1}));
    if (name == "sphere") return std::make_shared<const Mesh>(makeSphere(0.5f));
    if (name == "capsule") return std::make_shared<const Mesh>(makeCapsule(0.5f, 2.0f));
    if (name == "cylinder") return std::make_shared<const Mesh>(makeCylinder(0.5f, 2.0f));
    if (name == "cone") return std::make_shared<const Mesh>(makeCone(0.5f, 1.0f));
    if (name == "plane") return std::make_shared<const Mesh>(makePlane(1, 1));
    return nullptr;
}

}  // namespace

Result<Mesh> parseMesh(const json& doc, const std::string& source) {
    try {
        return MeshReader(doc).read();
    } catch (const MeshError& e) {
        // Only MeshError is turned into a status; other exceptions pass through. A message reads,
        // for example, "a.json: triangles: expected three indices per triangle".
        return Status::failure(Fault::Invalid, source, source + ": " + e.what());
    }
}

bool MeshLibrary::isBuiltIn(const std::string& name) {
    // Must list the same names as builtIn. A name found here but not there would leave get with an
    // entry holding neither a mesh nor a failure.
    for (const char* n : {"cube", "box", "sphere", "capsule", "cylinder", "cone", "plane"})
        if (name == n) return true;
    return false;
}

namespace {

// The mesh file of `name` read and checked; failures name the file (a missing file, bad JSON).
Result<Mesh> readMeshFile(const std::string& file) {
    const Result<std::string> text = readTextFile(file);
    if (!text) return text.status();
    const Result<json> doc = parseJsonText(*text, file);
    if (!doc) return doc.status();
    return parseMesh(*doc, file);
}

}  // namespace

Result<std::shared_ptr<const Mesh>> MeshLibrary::get(const std::string& name) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        Entry e;
        // Built-in names win over files, so a file called "cube" is never read through get. The
        // name check comes before path(name) is opened.
        if (isBuiltIn(name)) {
            e.mesh = builtIn(name);
        } else if (!isSafeName(name)) {
            e.error = Status::failure(Fault::Invalid, name,
                                      "mesh '" + name + "': not a mesh name (a path inside " + dir_ + ", no '..', no leading '/')");
        } else if (Result<Mesh> mesh = readMeshFile(path(name))) {
            e.mesh = std::make_shared<const Mesh>(std::move(mesh).value());
        } else {
            // The fault and source of the original failure are kept, so callers can still tell its
            // kind; only the message gains the mesh's name.
            e.error = Status::failure(mesh.status().fault(), mesh.status().source(), "mesh '" + name + "': " + mesh.status().message());
        }
        it = entries_.emplace(name, std::move(e)).first;
    }
    if (!it->second.mesh) return it->second.error;
    return it->second.mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::find(const std::string& name, Log& log) {
    Result<std::shared_ptr<const Mesh>> mesh = get(name);
    if (mesh) return *mesh;
    // get has just stored an entry for this name, so the [] finds it and adds none. Its logged
    // flag keeps a mesh asked for repeatedly from filling the log.
    Entry& entry = entries_[name];
    if (!entry.logged) log.error(mesh.status().message());
    entry.logged = true;
    return nullptr;
}

// Replaces the whole entry, clearing an earlier failure and its logged flag. As get looks in
// entries_ first, this overrides built-in names too. Whoever holds the previous shared_ptr keeps
// the old mesh.
void MeshLibrary::put(const std::string& name, Mesh mesh) {
    entries_[name] = Entry{std::make_shared<const Mesh>(std::move(mesh)), {}, false};
}

void FieldCodec<MeshName>::read(MeshName& v, const json& j, const Scene& s) {
    std::string name;
    FieldCodec<std::string>::read(name, j, s);
    if (!name.empty()) {
        // The check also loads the mesh into the library. An empty name, or an engine without a
        // MeshLibrary, skips it. The name is assigned last, so a failed check leaves v unchanged.
        if (MeshLibrary* library = s.engine().get<MeshLibrary>()) {
            if (const auto mesh = library->get(name); !mesh) throw FieldError(mesh.status().message());
        }
    }
    v.name = std::move(name);
}

}  // namespace platform
