#include <gtest/gtest.h>
#include <cstdio>
#include "physics_fixture.h"
using namespace physics_test;
TEST(ZZDebug, Fall) {
    World w;
    w.box("ground", {0, -0.5f, 0}, {40, 1, 40});
    auto& cc = w.hero("hero", {0, 1.5f, 0}, 0.4f, 1.8f);
    w.start();
    for (int i = 0; i < 12; ++i) {
        bool h = cc.move({0, -0.0833f, 0});
        printf("y=%.4f hit=%d g=%d\n", cc.transform().position().y, h, cc.isGrounded());
        SweepHit s = w.physics().sweep(cc, cc.transform().position(), cc.transform().position() - Vec3{0, 0.1f, 0});
        printf("   sweep hit=%d f=%.3f n=%.2f\n", s.hit, s.fraction, s.normal.y);
    }
}
