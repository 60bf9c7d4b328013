// The coarse round solids a small figure piece draws with: the size of the library's own, so a
// piece keeps its shape and place when it gets smaller on screen, with far fewer triangles.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/render/mesh_source.h"
#include "platform/render/mesh_library.h"

namespace {

using platform::Vec3;

struct Bounds { Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f}; };
template <class Points> Bounds boundsOf(const Points& points) {
    Bounds b;
    for (const Vec3& p : points) {
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

TEST(CoarseRoundMesh, SameSizeAsTheLibrarysFewerTriangles) {
    platform::MeshLibrary library("");
    for (const char* name : {"sphere", "capsule", "cylinder", "cone"}) {
        SCOPED_TRACE(name);
        const auto full = library.get(name).value();
        const app::DrawMesh coarse = app::coarseRoundMesh(name, 8);
        ASSERT_FALSE(coarse.indices.empty());
        const Bounds a = boundsOf(full->positions), b = boundsOf(coarse.positions);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR((&a.lo.x)[k], (&b.lo.x)[k], 1e-4f);
            EXPECT_NEAR((&a.hi.x)[k], (&b.hi.x)[k], 1e-4f);
        }
        EXPECT_LE(coarse.indices.size() * 3, full->triangles.size());
    }
    EXPECT_TRUE(app::coarseRoundMesh("cube", 8).indices.empty());
    EXPECT_TRUE(app::coarseRoundMesh("level1/home", 8).indices.empty());
}

}  // namespace
