// The sea grid drawn in blocks: only what the view can see, each kind of water in one run.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "app/render/sea_cells.h"

namespace {

using platform::Vec3;

constexpr int kCells = 40;
constexpr float kSize = 400;  // cells of 10 units over [-200, 200]

// Kinds by distance from an island at the origin: foam near it, the shallows, then open water.
int kindAt(float x0, float z0, float, float) {
    const float d = std::max(std::fabs(x0 + 5), std::fabs(z0 + 5));
    return d < 20 ? 0 : d < 50 ? 1 : 2;
}

struct Cell { int i, j; };
Cell cellOf(unsigned firstIndex) { return {int(firstIndex % (kCells + 1)), int(firstIndex / (kCells + 1))}; }
float cellX(const Cell& c) { return -kSize / 2 + float(c.i) * kSize / kCells; }
float cellZ(const Cell& c) { return -kSize / 2 + float(c.j) * kSize / kCells; }

app::Mat4 view(Vec3 eye, Vec3 target) {
    return app::Mat4::perspective(50, 16.0f / 9, 0.5f, 300) * app::Mat4::lookAt(eye, target, Vec3::up());
}

// Every cell the view shows is drawn, far ones are not, and each run holds one kind of cell.
TEST(SeaCells, DrawsTheCellsInViewEachKindInOneRun) {
    app::SeaCells sea;
    sea.split(kCells, kSize, 0, 0, kindAt);
    const app::Mat4 clip = view({0, 40, -60}, {0, 0, 0});
    ASSERT_TRUE(sea.select(app::ViewVolume(clip), -0.2f, 0.2f));
    const auto& idx = sea.indices();
    ASSERT_EQ(idx.size() % 6, 0u);
    std::set<std::pair<int, int>> drawn;
    for (int k = 0; k < app::SeaCells::kKinds; ++k)
        for (int n = sea.runBegin(k); n < sea.runEnd(k); n += 6) {
            const Cell c = cellOf(idx[size_t(n)]);
            EXPECT_EQ(kindAt(cellX(c), cellZ(c), 0, 0), k) << c.i << ", " << c.j;
            EXPECT_TRUE(drawn.insert({c.i, c.j}).second) << "once";
        }
    EXPECT_EQ(sea.runEnd(app::SeaCells::kKinds - 1), int(idx.size()));
    EXPECT_LT(drawn.size(), size_t(kCells * kCells) * 3 / 4) << "what lies behind the eye is left out";
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const Cell c{i, j};
            const Vec3 centre{cellX(c) + 5, 0, cellZ(c) + 5};
            float p[4];
            clip.project(centre, p);
            const bool onScreen = p[3] > 0 && std::fabs(p[0]) < p[3] && std::fabs(p[1]) < p[3] && std::fabs(p[2]) < p[3];
            if (onScreen) {
                EXPECT_TRUE(drawn.count({i, j})) << "a cell on screen is missing: " << i << ", " << j;
            }
            if (centre.z < -120) {
                EXPECT_FALSE(drawn.count({i, j})) << "behind the eye: " << i << ", " << j;
            }
        }
}

// The indices change only when other blocks come into view; seen from high above, all of it draws.
TEST(SeaCells, KeepsItsIndicesWhileTheSameBlocksShow) {
    app::SeaCells sea;
    sea.split(kCells, kSize, 0, 0, kindAt);
    EXPECT_TRUE(sea.select(app::ViewVolume(view({0, 40, -60}, {0, 0, 0})), -0.2f, 0.2f));
    EXPECT_FALSE(sea.select(app::ViewVolume(view({0.1f, 40, -60}, {0.1f, 0, 0})), -0.2f, 0.2f)) << "a hair to the side";
    EXPECT_TRUE(sea.select(app::ViewVolume(view({0, 40, 60}, {0, 0, 0})), -0.2f, 0.2f)) << "turned round";
    const app::Mat4 above = app::Mat4::ortho(-250, 250, -250, 250, 1, 500) * app::Mat4::lookAt({0, 200, 0}, {0, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(sea.select(app::ViewVolume(above), -0.2f, 0.2f));
    EXPECT_EQ(sea.indices().size(), size_t(kCells * kCells * 6));
}

// Far open water draws as fans round each block: fewer triangles, the same sea, and no cracks,
// since every edge inside the grid is met once each way (no vertex in the middle of another's edge).
TEST(SeaCells, FarOpenBlocksDrawAsFansWithoutCracks) {
    const app::Mat4 above = app::Mat4::ortho(-250, 250, -250, 250, 1, 500) * app::Mat4::lookAt({0, 200, 0}, {0, 0, 0}, {0, 0, 1});
    app::SeaCells fine, coarse;
    fine.split(kCells, kSize, 0, 0, kindAt);
    coarse.split(kCells, kSize, 0, 0, kindAt, 8, 60);
    ASSERT_TRUE(fine.select(app::ViewVolume(above), -0.2f, 0.2f));
    ASSERT_TRUE(coarse.select(app::ViewVolume(above), -0.2f, 0.2f));
    const auto& idx = coarse.indices();
    EXPECT_LT(idx.size(), fine.indices().size() * 2 / 3);
    for (int k = 0; k < 2; ++k)  // foam and shallows keep every cell
        EXPECT_EQ(coarse.runEnd(k) - coarse.runBegin(k), fine.runEnd(k) - fine.runBegin(k));

    auto point = [](unsigned v) { return Vec3{-kSize / 2 + float(v % (kCells + 1)) * kSize / kCells, 0, -kSize / 2 + float(v / (kCells + 1)) * kSize / kCells}; };
    std::map<std::pair<unsigned, unsigned>, int> edges;
    double area = 0, turn = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 a = point(idx[t]), b = point(idx[t + 1]), c = point(idx[t + 2]);
        const float cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        if (t == 0) turn = cross;
        EXPECT_GT(cross * turn, 0) << "every triangle turns the same way, with area";
        area += std::fabs(cross) / 2;
        for (int e = 0; e < 3; ++e) ++edges[{idx[t + size_t(e)], idx[t + size_t((e + 1) % 3)]}];
    }
    EXPECT_NEAR(area, double(kSize) * kSize, 1.0);
    for (const auto& [e, n] : edges) {
        EXPECT_EQ(n, 1);
        const Vec3 a = point(e.first), b = point(e.second);
        const bool border = (a.x == b.x && std::fabs(a.x) == kSize / 2) || (a.z == b.z && std::fabs(a.z) == kSize / 2);
        if (!border) {
            EXPECT_EQ(edges.count({e.second, e.first}), 1u) << "a crack at " << a.x << ", " << a.z;
        }
    }
}

}  // namespace
