// Mesh library: triangle meshes by name, shared by colliders, the navigation ground and the window
// client. A name is a built-in primitive or a mesh file <asset directory>/meshes/NAME.json.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/status.h"

namespace platform {

// A mesh in its object's local units. Every position has one normal (unit length). Triangles index
// into positions, three per triangle, wound so that cross(p1 - p0, p2 - p0) points outwards (along
// the normals of a flat face). Hard edges repeat their positions with each face's normal.
struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<int> triangles;
    std::vector<Vec3> colors;  // none, or one (r, g, b) in [0, 1] per position, times the material's colour
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// ---- shapes made from parameters (also reachable from mesh files, see the end of this header; parseMesh reads one) ----
// Solids are centred on the origin; the axis of cylinders, capsules and cones is y.
Mesh makeBox(Vec3 size);                                     // full extents
Mesh makeSphere(float radius, int segments = 24);            // segments around, >= 3
Mesh makeCylinder(float radius, float height, int segments = 24);
Mesh makeCapsule(float radius, float height, int segments = 24);  // height end to end, >= 2 * radius
Mesh makeCone(float radius, float height, int segments = 24);     // base at -height/2, apex at +height/2
Mesh makePlane(float sizeX, float sizeZ);                    // in x/z at y = 0, facing up

// An island: a flat top at y = `height` over a simple polygon in x/z, and a vertical skirt from
// its edge down to y = `bottom` (a wall, so a boat meets the shore and cannot climb it); open below.
struct IslandShape {
    std::vector<std::pair<float, float>> outline;  // (x, z) corners, either winding; >= 3, no crossings
    float height = 1.0f;                           // top, local units
    float bottom = -3.0f;                          // foot of the skirt, below `height`
};
// Corners an outline may have: islands use a handful; the cap's triangulation grows with the cube.
constexpr size_t kMaxOutlineCorners = 256;
// A bad outline fails with one line naming the field ("outline: edges 0 and 2 cross").
Result<Mesh> makeIsland(const IslandShape& shape);
// Only the walls along an outline, from y = `bottom` up to y = `height` (an invisible fence at an
// island's edge, so that walking off it is not possible). Fails as makeIsland for a bad outline.
Result<Mesh> makeFence(const IslandShape& shape);

// The library of one engine (a service: engine.get<MeshLibrary>()). Meshes are made or read on
// first use and kept for the engine's life; the returned pointers stay valid as long as that.
class MeshLibrary : public Service {
public:
    explicit MeshLibrary(std::string meshDirectory) : dir_(std::move(meshDirectory)) {}

    // The mesh of that name. Built-in names: "cube" and "box" (1 x 1 x 1), "sphere" (diameter 1),
    // "capsule" and "cylinder" (radius 0.5, height 2), "cone" (radius 0.5, height 1), "plane"
    // (1 x 1, facing up). Any other name is a file: "level1/home" is <dir>/level1/home.json.
    // Fails with one line ("mesh 'NAME': ...") for a name outside the folder ("..", a leading "/",
    // "\"), a missing file or a broken one; a failure is remembered and given again as it was.
    Result<std::shared_ptr<const Mesh>> get(const std::string& name);
    // get() for a collider: null on failure, logged once per name as an error.
    std::shared_ptr<const Mesh> find(const std::string& name, Log& log);
    // Makes `name` stand for `mesh` in this library, in place of any file of that name (a tool
    // checking meshes it has not written yet).
    void put(const std::string& name, Mesh mesh);

    static bool isBuiltIn(const std::string& name);
    std::string path(const std::string& name) const { return dir_ + "/" + name + ".json"; }
    const std::string& directory() const { return dir_; }

private:
    std::string dir_;
    struct Entry { std::shared_ptr<const Mesh> mesh; Status error; bool logged = false; };
    std::map<std::string, Entry> entries_;
};

// A mesh reference in a component field. Reading one from a scene file looks the mesh up, so a bad
// name fails the scene load with the object, the field and the mesh file in the message
// (platform/render/render_json.h).
struct MeshName {
    std::string name;
    MeshName() = default;
    MeshName(std::string n) : name(std::move(n)) {}
    MeshName(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    operator const std::string&() const { return name; }
    bool operator==(const MeshName&) const = default;
};

}  // namespace platform

// ---- Mesh files: <asset directory>/meshes/NAME.json ----
// Either a shape made from parameters (lengths in local units; unknown keys are errors):
//   { "shape": "island", "outline": [[x, z], ...], "height": 1, "bottom": -3 }
//   { "shape": "fence", "outline": [[x, z], ...], "height": 3, "bottom": 1 }    // walls only
//   { "shape": "box", "size": [x, y, z] }
//   { "shape": "sphere", "radius": 0.5, "segments": 24 }
//   { "shape": "cylinder" | "capsule" | "cone", "radius": 0.5, "height": 2, "segments": 24 }
//   { "shape": "plane", "size": [x, z] }
// or explicit data (normals optional; left out, each position gets the mean of its faces' normals;
// colours optional, one per position, multiplied with the renderer's material colour):
//   { "positions": [[x, y, z], ...], "triangles": [i, j, k, ...], "normals": [[x, y, z], ...],
//     "colors": [[r, g, b], ...] }
// Comments are allowed. Meshes are JSON so that levels and hand-made pieces diff well.
