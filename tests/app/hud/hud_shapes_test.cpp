// A drop shadow covers what shows of it and nothing under its face; a translucent face over its
// shadow blends once to the same colour.
#include <gtest/gtest.h>

#include <cmath>

#include "app/hud/hud_shapes.h"

namespace {

using app::ScreenRect;
using app::ShapeMesh;

// The summed alpha-weighted cover of the band at (x, y): 1 inside its solid part, 0 outside.
bool covers(const ShapeMesh& m, float x, float y) {
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const app::ShapeVertex &a = m.vertices[m.indices[k]], &b = m.vertices[m.indices[k + 1]], &c = m.vertices[m.indices[k + 2]];
        const auto side = [&](const app::ShapeVertex& p, const app::ShapeVertex& q) { return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x); };
        const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

double area(const ShapeMesh& m) {
    double s = 0;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const app::ShapeVertex &a = m.vertices[m.indices[k]], &b = m.vertices[m.indices[k + 1]], &c = m.vertices[m.indices[k + 2]];
        s += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return s;
}

TEST(DropBand, CoversTheShadowBesideTheFaceOnly) {
    const ScreenRect face{100, 50, 600, 90};
    for (float rounding : {0.0f, 8.0f, 19.0f}) {
        const ShapeMesh m = app::dropBand(face, rounding, 4);
        EXPECT_TRUE(covers(m, 350, 92)) << rounding;          // under the middle of the bottom edge
        EXPECT_FALSE(covers(m, 350, 88)) << rounding;         // the face itself
        EXPECT_FALSE(covers(m, 350, 60)) << rounding;         // and its upper half
        EXPECT_FALSE(covers(m, 350, 96)) << rounding;         // past the shadow
        EXPECT_FALSE(covers(m, 102, 52)) << rounding;         // beside the top corner: no shadow there
        // A face moved down by 4 uncovers a band 4 high across its width (plus the smoothed rim).
        EXPECT_NEAR(area(m), 500 * 4, 500 * 1.2) << rounding;
    }
    // However tall the face, the band stays that size: the shadow is not drawn under it.
    EXPECT_NEAR(area(app::dropBand({0, 0, 200, 600}, 20, 5)), 200 * 5, 200 * 1.2);
    EXPECT_TRUE(app::dropBand({0, 0, 0, 10}, 4, 3).indices.empty());
    EXPECT_TRUE(app::dropBand({0, 0, 10, 10}, 4, 0).indices.empty());
}

TEST(BlendedOver, OneBlendLooksLikeTwo) {
    const platform::Color top{0.08f, 0.12f, 0.16f, 0.63f}, under{0, 0, 0, 0.27f};
    const platform::Color one = app::blendedOver(top, under);
    for (float scene : {0.0f, 0.4f, 1.0f}) {
        const auto twice = [&](float t, float u) { return t * top.a + (u * under.a + scene * (1 - under.a)) * (1 - top.a); };
        EXPECT_NEAR(one.r * one.a + scene * (1 - one.a), twice(top.r, under.r), 1e-5f);
        EXPECT_NEAR(one.b * one.a + scene * (1 - one.a), twice(top.b, under.b), 1e-5f);
    }
    EXPECT_EQ(app::blendedOver({1, 1, 1, 0}, {0, 0, 0, 0}).a, 0);
}

}  // namespace
