// Which meshes may skip their back faces: closed solids wound outwards alike (or open only at the
// base they stand on), whatever the mesh file or generator made.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/render/draw_mesh.h"
#include "app/render/mesh_source.h"
#include "platform/render/mesh_library.h"

namespace {

// The cube without the faces whose corners all lie at height y.
app::DrawMesh cubeWithout(float y) {
    platform::MeshLibrary library("");
    app::DrawMesh m = app::drawMesh(*library.get("cube").value()), out = m;
    out.indices.clear();
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        bool onIt = true;
        for (size_t k = 0; k < 3; ++k) onIt = onIt && m.positions[m.indices[t + k]].y == y;
        if (!onIt) out.indices.insert(out.indices.end(), m.indices.begin() + std::ptrdiff_t(t), m.indices.begin() + std::ptrdiff_t(t + 3));
    }
    return out;
}

app::DrawMesh builtIn(const char* name) {
    platform::MeshLibrary library("");
    return app::drawMesh(*library.get(name).value());
}

TEST(BackFacesHidden, SolidsAreClosedOpenOrMiswoundOnesAreNot) {
    for (const char* name : {"cube", "sphere", "capsule", "cylinder", "cone"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(app::backFacesHidden(builtIn(name)));
        EXPECT_TRUE(app::backFacesHidden(app::faceted(builtIn(name))));  // corners repeated per face
    }
    EXPECT_TRUE(app::backFacesHidden(app::coarseRoundMesh("sphere", 8)));
    EXPECT_FALSE(app::backFacesHidden(builtIn("plane")));
    // Open at the base it stands on, its inside cannot be seen; open at the top, it can.
    EXPECT_TRUE(app::backFacesHidden(cubeWithout(-0.5f)));
    EXPECT_FALSE(app::backFacesHidden(cubeWithout(0.5f)));

    app::DrawMesh insideOut = builtIn("cube");
    for (size_t t = 0; t < insideOut.indices.size(); t += 3) std::swap(insideOut.indices[t], insideOut.indices[t + 1]);
    EXPECT_FALSE(app::backFacesHidden(insideOut));

    app::DrawMesh flipped = builtIn("cube");
    std::swap(flipped.indices[0], flipped.indices[1]);  // one face wound the other way
    EXPECT_FALSE(app::backFacesHidden(flipped));
    app::DrawMesh holed = builtIn("cube");
    holed.indices.resize(holed.indices.size() - 3);  // a triangle missing
    EXPECT_FALSE(app::backFacesHidden(holed));
    app::DrawMesh doubled = builtIn("cube");
    doubled.indices.insert(doubled.indices.end(), doubled.indices.begin(), doubled.indices.begin() + 3);
    EXPECT_FALSE(app::backFacesHidden(doubled));  // an edge met twice one way
    app::DrawMesh broken = builtIn("cube");
    broken.indices[0] = unsigned(broken.positions.size());
    EXPECT_FALSE(app::backFacesHidden(broken));
    EXPECT_FALSE(app::backFacesHidden(app::DrawMesh{}));
}

// The islands are most of what is drawn: their back faces must be culled, or a frame costs
// about a tenth more.
TEST(BackFacesHidden, EveryLevelsIslandsAreClosedSolids) {
    const std::string dir = std::string(ISLE_SOURCE_DIR) + "/assets/meshes";
    platform::MeshLibrary library(dir);
    for (const char* level : {"level1", "level2", "level3"})
        for (const char* island : {"home", "enemy1", "enemy2", "enemy3", "enemy4"}) {
            const std::string name = std::string(level) + "/" + island;
            const auto mesh = library.get(name);
            ASSERT_TRUE(mesh.ok()) << name;
            EXPECT_TRUE(app::backFacesHidden(app::drawMesh(**mesh))) << name;
            EXPECT_TRUE(app::backFacesHidden(app::drawMesh(**library.get(name + "_scenery")))) << name;
        }
}

// An island's look is an open sheet laid over its closed ground, drawn without back faces like the
// ground: every face must turn up, or out from the island's middle, or that face would vanish.
TEST(BackFacesHidden, EveryLevelsIslandLooksTurnOutwards) {
    const std::string dir = std::string(ISLE_SOURCE_DIR) + "/assets/meshes";
    platform::MeshLibrary library(dir);
    for (const char* level : {"level1", "level2", "level3"})
        for (const char* island : {"home", "enemy1", "enemy2", "enemy3", "enemy4"}) {
            const std::string name = std::string(level) + "/" + island + "_look";
            const auto mesh = library.get(name);
            ASSERT_TRUE(mesh.ok()) << name;
            const app::DrawMesh m = app::drawMesh(**mesh);
            ASSERT_FALSE(m.indices.empty()) << name;
            platform::Vec3 middle{};
            for (const platform::Vec3& p : m.positions) middle = middle + p * (1.0f / float(m.positions.size()));
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                const platform::Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
                const platform::Vec3 n = platform::cross(b - a, c - a), centre = (a + b + c) * (1.0f / 3);
                const bool flat = std::fabs(n.y) >= 0.5f * (std::fabs(n.x) + std::fabs(n.z));
                if (flat) {
                    EXPECT_GT(n.y, 0) << name << ": face " << t / 3 << " turns down";
                } else {
                    EXPECT_GT(n.x * (centre.x - middle.x) + n.z * (centre.z - middle.z), 0) << name << ": face " << t / 3 << " turns in";
                }
            }
        }
}

}  // namespace
