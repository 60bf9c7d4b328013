#include "levelgen/house_mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_json.h"

using platform::Vec3;

namespace {

// The mesh as the game reads it back from its file (centimetre positions).
platform::Mesh readBack(const levelgen::HouseMesh& house) {
    auto mesh = platform::parseMesh(house.toJson(), "house");
    EXPECT_TRUE(mesh) << mesh.status().message();
    return mesh ? std::move(mesh).value() : platform::Mesh{};
}

// Whether the ray from `from` along `dir` meets a triangle that faces back along it, i.e. one a
// viewer far out along `dir` sees (back faces are culled).
bool seenInFront(const platform::Mesh& m, Vec3 from, Vec3 dir) {
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vec3 a = m.positions[size_t(m.triangles[t])], b = m.positions[size_t(m.triangles[t + 1])],
                   c = m.positions[size_t(m.triangles[t + 2])];
        const Vec3 e1 = b - a, e2 = c - a;
        if (platform::dot(platform::cross(e1, e2), dir) <= 0) continue;
        const Vec3 p = platform::cross(dir, e2);
        const float det = platform::dot(e1, p);
        if (std::fabs(det) < 1e-9f) continue;
        const Vec3 s = from - a;
        const float u = platform::dot(s, p) / det;
        if (u < 0 || u > 1) continue;
        const Vec3 q = platform::cross(s, e1);
        const float v = platform::dot(dir, q) / det;
        if (v < 0 || u + v > 1) continue;
        if (platform::dot(e2, q) / det > 1e-4f) return true;
    }
    return false;
}

struct Case { Vec3 size; uint64_t seed; };
const Case kCases[] = {
    {{4, 3, 4}, 1}, {{3, 2.5f, 3}, 2}, {{4, 2.5f, 3}, 3}, {{2.5f, 3, 2.5f}, 4}, {{3, 3, 2.5f}, 5},
    {{1.5f, 2, 4}, 6}, {{6, 2, 2}, 7}, {{3, 3, 3}, 8},
};

}  // namespace

// From every direction a camera looks down at, no point of the building's box (its sides and top)
// is left in view: the house's front faces cover all of it.
TEST(HouseMesh, CoversTheBuildingsBoxFromEveryViewAbove) {
    for (const Case& c : kCases) {
        const platform::Mesh m = readBack(levelgen::makeHouse(c.size, c.seed, {}));
        const Vec3 h = c.size / 2;
        struct Face { Vec3 centre, normal, across, up; };
        const Face faces[] = {
            {{h.x, h.y, 0}, {1, 0, 0}, {0, 0, h.z}, {0, h.y, 0}},   {{-h.x, h.y, 0}, {-1, 0, 0}, {0, 0, h.z}, {0, h.y, 0}},
            {{0, h.y, h.z}, {0, 0, 1}, {h.x, 0, 0}, {0, h.y, 0}},   {{0, h.y, -h.z}, {0, 0, -1}, {h.x, 0, 0}, {0, h.y, 0}},
            {{0, c.size.y, 0}, {0, 1, 0}, {h.x, 0, 0}, {0, 0, h.z}},
        };
        int uncovered = 0;
        for (const Face& f : faces)
            for (int i = -4; i <= 4; ++i)
                for (int j = -4; j <= 4; ++j) {
                    const Vec3 p = f.centre + f.across * (0.98f * float(i) / 4) + f.up * (0.98f * float(j) / 4);
                    if (p.y < 0.02f) continue;  // at the ground line the island's own top hides it
                    for (float elevation : {15.0f, 35.0f, 50.0f, 70.0f, 89.0f})
                        for (int k = 0; k < 12; ++k) {
                            const float el = elevation * float(M_PI) / 180, az = float(k) * float(M_PI) / 6 + 0.1f;
                            const Vec3 d{std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az)};
                            if (platform::dot(d, f.normal) <= 0.02f) continue;  // the box's face is not seen from there
                            if (!seenInFront(m, p, d) && uncovered++ < 3)
                                ADD_FAILURE() << "size " << c.size.x << "x" << c.size.y << "x" << c.size.z << " seed " << c.seed
                                              << ": box point (" << p.x << ", " << p.y << ", " << p.z << ") shows towards ("
                                              << d.x << ", " << d.y << ", " << d.z << ")";
                        }
                }
        EXPECT_EQ(uncovered, 0);
    }
}

// The walls stand where the box stops the hero (a hand's width at most outside it below the
// eaves, nothing under the ground), and a house stays a few hundred triangles.
TEST(HouseMesh, WallsHugTheBoxAndTheMeshStaysSmall) {
    for (const Case& c : kCases) {
        const levelgen::HouseMesh house = levelgen::makeHouse(c.size, c.seed, {});
        EXPECT_LE(house.triangles.size() / 3, 300u) << "seed " << c.seed;
        for (const Vec3& p : house.positions) {
            EXPECT_GE(p.y, -0.06f);
            if (p.y > c.size.y - 0.5f) continue;  // eaves and roof overhang above heads
            EXPECT_LE(std::fabs(p.x), c.size.x / 2 + 0.1f) << "seed " << c.seed << " at y " << p.y;
            EXPECT_LE(std::fabs(p.z), c.size.z / 2 + 0.1f) << "seed " << c.seed << " at y " << p.y;
        }
    }
    // The seed varies the house; the same seed gives the same one.
    EXPECT_EQ(levelgen::makeHouse({4, 3, 4}, 9, {}).toJson(), levelgen::makeHouse({4, 3, 4}, 9, {}).toJson());
    EXPECT_NE(levelgen::makeHouse({4, 3, 4}, 9, {}).toJson(), levelgen::makeHouse({4, 3, 4}, 10, {}).toJson());
}
