/*
 * Checks the meshes a library hands out by name, whether built in or read from JSON files, and the
 * island generator behind one of the file shapes. Helpers measure a mesh's bounds, winding and top
 * area, so the tests judge geometry and not exact vertex lists. Tests that need files write them
 * to a temporary folder. The last two follow a mesh name from a scene's field to its file, and
 * from there either to a load error or to collision and navigation.
 */
#include "platform/render/mesh_library.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/navigation_service.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

using namespace platform;
using test_support::TempDir;

namespace {

// Starts inside out, with lo above hi, so the first position sets both corners. A mesh without
// positions keeps this state.
struct Bounds { Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f}; };

Bounds boundsOf(const Mesh& m) {
    Bounds b;
    for (Vec3 p : m.positions) {
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

// Every triangle is wound along its vertices' normals, and the normals are unit length.
void expectConsistent(const Mesh& m) {
    // The sizes must match before the loops below, which look up normals by position index. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    ASSERT_GT(m.triangleCount(), 0);
    for (Vec3 n : m.normals) EXPECT_NEAR(n.length(), 1.0f, 1e-4f);
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const int a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // The cross product follows the order of the corners, so swapping two of them flips its
        // sign. A triangle without area gives zero and fails the strict comparison too.
        const Vec3 face = cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        EXPECT_GT(dot(face, n), 0) << "triangle " << i / 3 << " faces inwards";
    }
}

// Adds up the triangles that lie wholly at height y, each half the length of its edges' cross
// product. Heights are compared exactly, so y must be the very value the mesh holds; a wall
// triangle has a lower corner and is left out.
float topArea(const Mesh& m, float y) {
    float area = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        Vec3 a = m.positions[m.triangles[i]], b = m.positions[m.triangles[i + 1]], c = m.positions[m.triangles[i + 2]];
        if (a.y == y && b.y == y && c.y == y) area += cross(b - a, c - a).length() / 2;
    }
    return area;
}

// Even-odd test of a point's x/z against a polygon.
bool insideOutline(const std::vector<std::pair<float, float>>& poly, Vec3 p) {
    bool in = false;
    // j trails i by one and starts at the last corner, so the closing edge is tested as well.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto [xi, zi] = poly[i];
        const auto [xj, zj] = poly[j];
        // Counts edges that cross the point's z to the right of it. For (5, 5) in a square from 0
        // to 10 only the edge at x = 10 counts, one flip, so it is inside. An edge with zi equal
        // to zj fails the first test, which keeps the division from a zero divisor.
        if ((zi > p.z) != (zj > p.z) && p.x < (xj - xi) * (p.z - zi) / (zj - zi) + xi) in = !in;
    }
    return in;
}

// An L of 20 x 20 with the corner x > 0, z > 0 cut away (area 300), top at 1, skirt to -3.
const char* kIsland = R"({"shape": "island", "outline": [[-10, -10], [10, -10], [10, 0], [0, 0], [0, 10], [-10, 10]],
                          "height": 1, "bottom": -3})";

}  // namespace

TEST(MeshLibrary, BuiltInPrimitivesHaveTheirSizesAndFaceOutwards) {
    // With no such folder to read, each primitive must come from the library itself.
    MeshLibrary library("/nonexistent");
    // Half sizes: the capsule and the cylinder are 2 tall, and the plane has no height at all.
    struct Case { const char* name; Vec3 half; } cases[] = {
        {"cube", {0.5f, 0.5f, 0.5f}},  {"box", {0.5f, 0.5f, 0.5f}}, {"sphere", {0.5f, 0.5f, 0.5f}}, {"capsule", {0.5f, 1.0f, 0.5f}},
        {"cylinder", {0.5f, 1.0f, 0.5f}}, {"cone", {0.5f, 0.5f, 0.5f}}, {"plane", {0.5f, 0.0f, 0.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = library.get(c.name).value();
        ASSERT_NE(mesh, nullptr);
        expectConsistent(*mesh);
        const Bounds b = boundsOf(*mesh);
        EXPECT_NEAR(b.hi.x, c.half.x, 1e-4f);
        EXPECT_NEAR(b.hi.y, c.half.y, 1e-4f);
        EXPECT_NEAR(b.lo.y, -c.half.y, 1e-4f);
        EXPECT_NEAR(b.lo.z, -c.half.z, 1e-4f);
        EXPECT_EQ(library.get(c.name).value(), mesh);  // made once
    }
}

TEST(MeshLibrary, IslandTopCoversItsOutlineAndItsSkirtFacesTheSea) {
    using Outline = std::vector<std::pair<float, float>>;
    // The areas follow from the corners: the L is 400 - 100, and the comb is 9 x 6 less two gaps
    // of 2 x 4, so 54 - 16 = 38. The square has corners in a straight line, and the comb has
    // notches that a simple fan of triangles would cover.
    struct Case { const char* what; Outline outline; float area; } cases[] = {
        {"an L", {{-10, -10}, {10, -10}, {10, 0}, {0, 0}, {0, 10}, {-10, 10}}, 300},
        {"a square with corners on its edges", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}}, 100},
        {"a comb", {{0, 0}, {9, 0}, {9, 6}, {7, 6}, {7, 2}, {5, 2}, {5, 6}, {3, 6}, {3, 2}, {1, 2}, {1, 6}, {0, 6}}, 38},
    };
    for (const Case& c : cases)
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reversed ? ", clockwise" : ", anticlockwise"));
            // Height and bottom keep their defaults, which the bounds below expect to be 1 and -3.
            IslandShape shape;
            shape.outline = c.outline;
            // Either direction must give the same island, with its top facing up and its walls
            // facing out.
            if (reversed) std::reverse(shape.outline.begin(), shape.outline.end());
            const Mesh m = makeIsland(shape).value();
            expectConsistent(m);
            // Overlapping triangles or ones across a notch would make the sum too large, and a gap
            // would make it too small.
            EXPECT_NEAR(topArea(m, 1.0f), c.area, 1e-3f);
            const Bounds b = boundsOf(m);
            EXPECT_FLOAT_EQ(b.hi.y, 1.0f);
            EXPECT_FLOAT_EQ(b.lo.y, -3.0f);
            // Every wall faces the sea: just off its middle along its normal is outside the outline.
            for (size_t t = 0; t < m.triangles.size(); t += 3) {
                const int a = m.triangles[t], bb = m.triangles[t + 1], cc = m.triangles[t + 2];
                // Walls stand upright, so their normals have no y part; this skips the top.
                if (m.normals[a].y != 0) continue;
                // In x and z the middle of a wall triangle lies on the outline, so 0.01 to either
                // side tells sea from land. The unreversed outline serves both runs, since the
                // even-odd test ignores direction.
                const Vec3 mid = (m.positions[a] + m.positions[bb] + m.positions[cc]) / 3.0f;
                EXPECT_FALSE(insideOutline(c.outline, mid + m.normals[a] * 0.01f)) << "wall " << t / 3;
                EXPECT_TRUE(insideOutline(c.outline, mid - m.normals[a] * 0.01f)) << "wall " << t / 3;
            }
        }
}

TEST(MeshLibrary, BadShapesAndNamesGiveOneLineNamingTheFileAndField) {
    TempDir dir;
    // Edge 0 runs from (0, 0) to (4, 4) and edge 2 from (4, 0) to (0, 4), so they meet at (2, 2).
    dir.write("meshes/crossed.json", R"({"shape": "island", "outline": [[0, 0], [4, 4], [4, 0], [0, 4]]})");
    dir.write("meshes/typo.json", R"({"shape": "box", "sise": [1, 1, 1]})");
    dir.write("meshes/index.json", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 3]})");
    dir.write("meshes/broken.json", R"({"shape": )");
    // Three corners on one line.
    dir.write("meshes/flat.json", R"({"shape": "island", "outline": [[0, 0], [1, 0], [2, 0]]})");
    // 2^32 + 1 and 2^32 + 24 would wrap to a valid index and segment count.
    dir.write("meshes/wrap.json", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 4294967297, 2]})");
    dir.write("meshes/segs.json", R"({"shape": "cylinder", "radius": 1, "height": 1, "segments": 4294967320})");
    // A round outline of 100,000 corners: its checks and its triangulation would run for minutes.
    auto round = [](int corners) {
        std::string o;
        for (int i = 0; i < corners; ++i) {
            const double a = 6.283185307179586 * i / corners;
            o += (i ? ", [" : "[") + std::to_string(100 * std::cos(a)) + ", " + std::to_string(100 * std::sin(a)) + "]";
        }
        return R"({"shape": "island", "outline": [)" + o + "]}";
    };
    dir.write("meshes/many.json", round(100000));
    // Exactly the limit, which must still load.
    dir.write("meshes/enough.json", round(int(kMaxOutlineCorners)));
    dir.write("meshes/tints.json", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 2], "colors": [[1, 1, 1]]})");
    dir.write("meshes/bright.json",
              R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "triangles": [0, 1, 2], "colors": [[1, 1, 1], [0, 2, 0], [0, 0, 0]]})");
    MeshLibrary library(dir / "meshes");
    // An island has a skirt as well as a top, so it needs more positions than its outline has
    // corners.
    EXPECT_GT(library.get("enough").value()->positions.size(), kMaxOutlineCorners);
    // A message names the mesh, then its file, then the field or reason. The last two are refused
    // by name alone, so theirs holds no path.
    struct Case { const char* name; std::string message; } cases[] = {
        {"crossed", "mesh 'crossed': " + dir / "meshes/crossed.json" + ": outline: edges 0 and 2 cross"},
        {"typo", "mesh 'typo': " + dir / "meshes/typo.json" + ": unknown key 'sise'"},
        {"index", "mesh 'index': " + dir / "meshes/index.json" + ": triangles[2]: expected an index below 3"},
        {"flat", "mesh 'flat': " + dir / "meshes/flat.json" + ": outline: encloses no area"},
        {"wrap", "mesh 'wrap': " + dir / "meshes/wrap.json" + ": triangles[1]: expected an index below 3"},
        {"segs", "mesh 'segs': " + dir / "meshes/segs.json" + ": segments: expected a whole number from 3 to 256"},
        {"many", "mesh 'many': " + dir / "meshes/many.json" + ": outline: at most 256 corners, has 100000"},
        {"tints", "mesh 'tints': " + dir / "meshes/tints.json" + ": colors: expected one per position"},
        {"bright", "mesh 'bright': " + dir / "meshes/bright.json" + ": colors[1]: expected r, g, b from 0 to 1"},
        {"broken", "mesh 'broken': " + dir / "meshes/broken.json" + ": invalid JSON"},
        {"missing", "mesh 'missing': " + dir / "meshes/missing.json" + ": cannot open"},
        {"../prefabs/x", "mesh '../prefabs/x': not a mesh name"},
        {"/etc/passwd", "mesh '/etc/passwd': not a mesh name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = library.get(c.name);
        ASSERT_FALSE(mesh);
        const std::string m = mesh.status().message();
        // Searching from position 0 matches only at the start, so further detail may follow the
        // expected text, as long as it stays on the same line.
        EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
        EXPECT_EQ(m.find('\n'), std::string::npos);
        EXPECT_EQ(library.get(c.name).status().message(), m);  // remembered
    }
}

TEST(MeshLibrary, SceneNamingAMissingMeshFailsToLoadNamingTheField) {
    TempDir dir;
    EngineConfig config;
    config.assetDir = dir.path();
    Engine engine(config);
    const auto scene = readSceneJson(
        engine, test_support::sceneDocument(R"([{"id": "ground", "components": [{"type": "MeshCollider", "fields": {"mesh": "isle"}}]}])"),
        "fixture");
    ASSERT_FALSE(scene);
    // The message goes from the outside in: source, object, component, field, and then the
    // library's own text with the path it tried.
    EXPECT_EQ(scene.status().message().rfind("fixture: object 'ground': component 'MeshCollider': field 'mesh': mesh 'isle': " +
                                                 dir / "meshes/isle.json" + ": cannot open", 0), 0u)
        << scene.status().message();
}

// The named island through the real loop: a walker lands on its top, a boat-height body meets the
// skirt and stays at sea, and the navigation mesh covers the top but not the cut-away corner.
TEST(MeshLibrary, NamedIslandCarriesWalkersStopsBoatsAndBakesItsTop) {
    TempDir dir;
    // The folder is part of the mesh's name, so the scene below asks for "test/isle".
    dir.write("meshes/test/isle.json", kIsland);
    EngineConfig config;
    config.assetDir = dir.path();
    Engine engine(config);
    loadJson(engine, R"([
      {"id": "isle", "transform": {"position": [100, 0, 0]},
       "components": [{"type": "MeshCollider", "fields": {"mesh": "test/isle"}}, {"type": "NavMeshSurface"}]},
      {"id": "walker", "transform": {"position": [95, 4, -5]},
       "components": [{"type": "CharacterController", "fields": {"radius": 0.5, "height": 2}},
                      {"type": "ControllerDriver", "fields": {"fall": 5}}]},
      {"id": "boat", "transform": {"position": [80, 0, 0]},
       "components": [{"type": "CharacterController", "fields": {"radius": 1, "height": 2}},
                      {"type": "ControllerDriver", "fields": {"velocity": [6, 0, 0]}}]}
    ])");
    // Enough for both to arrive: the walker's centre sinks 2 at speed 5, and the boat has 9 to
    // cover at speed 6.
    engine.runFrames(180);
    const Vec3 walker = engine.scene().findById("walker")->transform().position();
    // The top at 1 plus half of the controller's height of 2.
    EXPECT_NEAR(walker.y, 2.0f, 0.1f);
    const Vec3 boat = engine.scene().findById("boat")->transform().position();
    EXPECT_NEAR(boat.x, 89.0f, 0.1f);  // its radius from the wall at x = 90
    // The boat reaches from -1 to 1 and the wall from -3 to 1, so it must stop there without being
    // lifted onto the top.
    EXPECT_NEAR(boat.y, 0.0f, 0.01f);

    auto* nav = engine.get<NavigationService>();
    ASSERT_TRUE(nav->hasMesh());
    Vec3 nearest;
    // The island stands at x = 100, so this is (-5, -5) in its outline, well inside the L.
    ASSERT_TRUE(nav->samplePosition({95, 1, -5}, {0.5f, 1, 0.5f}, nearest));
    EXPECT_NEAR(nearest.y, 1.0f, 0.3f);
    // In the outline this is (5, 5), 5 away from the nearest land, while the search reaches only
    // 2.
    EXPECT_FALSE(nav->samplePosition({105, 1, 5}, {2, 1, 2}, nearest));   // the notch is sea
    EXPECT_FALSE(nav->samplePosition({95, -3, -5}, {2, 1, 2}, nearest));  // nothing under the top
}
